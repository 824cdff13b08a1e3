#include "platform/terminal_console.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/banners.h"
#include "dialogs/screen_colours.h"
#include "support/fake_terminal.h"

namespace morvalix {
namespace {

using testing::FakeTerminal;

// The first value chooses UTF-8 output, the second the cursor shapes of the Linux console. The
// colours option keeps its default, under which SGR sequences are sent.
constexpr TerminalConsoleOptions kUtf8{true, false};

std::string Dashes() { return std::string(80, '-'); }

TEST(TerminalConsole, StartScreenWritesTheBannerAndSetsTheWindowInOneWrite) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  console.SetColours(14, 0);
  console.StartScreen("TITLE\nADDRESS\n" + Dashes());
  EXPECT_TRUE(terminal.written.empty());  // nothing goes out before a key is awaited
  terminal.Send("x");
  EXPECT_EQ(console.ReadKey(), 'x');
  ASSERT_EQ(terminal.writes.size(), 1u);
  // The colours come first, so a terminal that erases with the current background clears to the
  // right one. Setting the scroll region moves the cursor home, which is why the move to row 4
  // follows it.
  EXPECT_EQ(terminal.written,
            "\x1b[93;40m"
            "\x1b[?25h\x1b[H\x1b[2J"
            "\x1b[1;1H\x1b[2KTITLE"
            "\x1b[2;1H\x1b[2KADDRESS"
            "\x1b[3;1H\x1b[2K" +
                Dashes() + "\x1b[4;24r\x1b[4;1H");
}

TEST(TerminalConsole, WindowEndsAtTheLastRowOfASmallScreen) {
  // The last row is the smaller of 24 and the height of the screen: 50 rows still give 24, while
  // 20 rows give 20.
  const std::vector<std::pair<int, std::string>> cases = {
      {24, "\x1b[4;24r"}, {25, "\x1b[4;24r"}, {50, "\x1b[4;24r"}, {20, "\x1b[4;20r"}};
  for (const auto& [rows, region] : cases) {
    SCOPED_TRACE(rows);
    FakeTerminal terminal;
    terminal.rows = rows;
    {
      TerminalConsole console(terminal, kUtf8);
      console.StartScreen("A\nB\nC");
    }
    EXPECT_NE(terminal.written.find(region), std::string::npos) << terminal.written;
  }
}

TEST(TerminalConsole, PaletteColoursBecomeSgr) {
  // The PC order has blue as 1 and red as 4, ANSI has them the other way round, so {1, 4} gives
  // 34;41. Colours from 8 up use the bright codes, which start at 90 for text and 100 for the
  // background: 9 is 8 plus blue, hence 104.
  const std::vector<std::pair<std::pair<int, int>, std::string>> cases = {
      {{14, 0}, "\x1b[93;40m"},  // normal text: yellow on black
      {{11, 0}, "\x1b[96;40m"},  // help: light cyan
      {{7, 0}, "\x1b[37;40m"},   // menu: light grey
      {{0, 2}, "\x1b[30;42m"},   // highlighted key: black on green
      {{1, 4}, "\x1b[34;41m"},   // blue on red: PC order turned into ANSI order
      {{12, 6}, "\x1b[91;43m"},  // light red on brown
      {{15, 9}, "\x1b[97;104m"},
  };
  for (const auto& [colours, sgr] : cases) {
    // The leading Esc is left out, so a failure message does not change the colours of the
    // terminal that shows it.
    SCOPED_TRACE(sgr.substr(1));
    FakeTerminal terminal;
    {
      TerminalConsole console(terminal, kUtf8);
      console.SetColours(colours.first, colours.second);
    }
    EXPECT_EQ(terminal.written, sgr);
  }
}

TEST(TerminalConsole, CursorShapesInBothForms) {
  for (const bool linux_console : {false, true}) {
    SCOPED_TRACE(linux_console ? "TERM=linux" : "DECSCUSR");
    FakeTerminal terminal;
    {
      TerminalConsole console(terminal, {true, linux_console});
      console.SetCursorShape(CursorShape::Insert);
      console.SetCursorShape(CursorShape::Overwrite);
      console.SetCursorShape(CursorShape::Default);
    }
    // The Linux console takes its own sequence ending in c, other terminals take DECSCUSR, where 2
    // is a steady block, 4 a steady underline and 0 the default shape.
    EXPECT_EQ(terminal.written, linux_console ? "\x1b[?6c\x1b[?2c\x1b[?0c" : "\x1b[2 q\x1b[4 q\x1b[0 q");
  }
}

TEST(TerminalConsole, TextIsShownAsCodePage437Glyphs) {
  FakeTerminal terminal;
  {
    TerminalConsole console(terminal, kUtf8);
    // Control bytes from outside are glyphs, never sent raw; "\n" ends the row.
    console.Write(std::string("a\x01\x07\x1b\x7f\x0d\x00z\n", 9));
    console.Write("\xc9\xcd\xbb\x84\x8e\xe1\xff");
  }
  // The first text was built with its length, 9, because it holds a zero byte, where a C string
  // would end; that byte shows as a blank. The \x0d becomes a note glyph and does not move the
  // cursor, and \xff becomes a no-break space.
  EXPECT_EQ(terminal.written,
            "a\xe2\x98\xba\xe2\x80\xa2\xe2\x86\x90\xe2\x8c\x82\xe2\x99\xaa z\r\n"
            "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\xc3\xa4\xc3\x84\xc3\x9f\xc2\xa0");
}

TEST(TerminalConsole, Utf8TextIsWrittenAsItIsAndNothingInItSteersTheTerminal) {
  const struct {
    const char* name;
    std::string text;
    std::string written;
    int columns;  // that the text takes
  } cases[] = {
      {"ASCII", "abc", "abc", 3},
      {"two, three and four bytes", "\xc5\x82\xe2\x82\xac\xf0\x9f\x98\x80", "\xc5\x82\xe2\x82\xac\xf0\x9f\x98\x80", 4},
      {"a wide character takes two columns", "\xe6\x97\xa5x", "\xe6\x97\xa5x", 3},
      {"a combining mark takes none", "e\xcc\x81x", "e\xcc\x81x", 2},
      {"control characters are glyphs", std::string("a\x1b[2J\x07\x7f\x00", 8),
       "a\xe2\x86\x90[2J\xe2\x80\xa2\xe2\x8c\x82 ", 8},
      {"a C1 control is a glyph, never sent",
       "\xc2\x9b"
       "1m",
       "\xc2\xa2"
       "1m",
       3},
      {"stray bytes are the glyphs of code page 437", "\x9b\x84\xff", "\xc2\xa2\xc3\xa4\xc2\xa0", 3},
      {"a sequence cut off",
       "\xe2\x82"
       "a",
       "\xce\x93\xc3\xa9"
       "a",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal terminal;
    {
      TerminalConsole console(terminal, kUtf8);
      console.SetTextEncoding(TextEncoding::Utf8);
      console.WriteGlyphs(c.text);
      EXPECT_EQ(console.Column(), 1 + c.columns);
    }
    EXPECT_EQ(terminal.written, c.written);
  }

  FakeTerminal plain;
  {
    TerminalConsole console(plain, {false, false});
    console.SetTextEncoding(TextEncoding::Utf8);
    console.Write("\xe2\x95\x94\xe2\x95\x90 \xc5\x82\xe2\x82\xac \xe6\x97\xa5 e\xcc\x81");
  }
  EXPECT_EQ(plain.written, "+= ?? ?? e") << "in another locale: ASCII stand-ins, a \"?\" for each column";
}

TEST(TerminalConsole, AWideCharacterThatPassesTheRowStartsTheNext) {
  FakeTerminal terminal;
  {
    TerminalConsole console(terminal, kUtf8);
    console.SetTextEncoding(TextEncoding::Utf8);
    console.Write(std::string(79, 'x') + "\xe6\x97\xa5");
    EXPECT_EQ(console.Column(), 3);
  }
  EXPECT_EQ(terminal.written, std::string(79, 'x') + "\r\n\xe6\x97\xa5");
}

TEST(TerminalConsole, TextFromOutsideNeverEndsARow) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  console.SetColours(14, 0);
  console.StartScreen("A\nB\nC");
  console.Write("IN? ");
  console.WriteGlyphs("a\nb\r");
  EXPECT_EQ(console.Column(), 9) << "every byte took a column of the row";
  terminal.Send("x");
  (void)console.ReadKey();
  EXPECT_TRUE(
      terminal.TakeWritten().ends_with("\x1b[4;1HIN? a\xe2\x97\x99"
                                       "b\xe2\x99\xaa"));
  // After a stop the row comes back whole, as one row.
  terminal.SendResume();
  terminal.Send("y");
  (void)console.ReadKey();
  const std::string redrawn = terminal.TakeWritten();
  EXPECT_NE(redrawn.find("\x1b[4;1H\x1b[JIN? a\xe2\x97\x99"
                         "b\xe2\x99\xaa\x1b[9G"),
            std::string::npos)
      << redrawn;
  // A message line that shows a name ends with the program's own line end only.
  console.Write("\n");
  WriteLine(console, "FILE a\nb NOT FOUND");
  terminal.Send("z");
  (void)console.ReadKey();
  EXPECT_EQ(terminal.TakeWritten(),
            "\r\nFILE a\xe2\x97\x99"
            "b NOT FOUND\r\n");
}

TEST(TerminalConsole, AsciiFallbackWithoutUtf8) {
  FakeTerminal terminal;
  {
    TerminalConsole console(terminal, {false, false});
    // Box characters fall back to +, =, - and |, and the others here to a question mark. Each byte
    // gives exactly one character, so the columns still line up.
    console.Write("\xc9\xcd\xbb\xba\xb3\xc4\xc5\x84\x01\xb1");
  }
  EXPECT_EQ(terminal.written, "+=+||-+???");
}

TEST(TerminalConsole, ColumnsAndTheWindow) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  console.Write("PROMPT? ");
  // Columns count from 1, so eight characters leave the cursor on 9. The count is kept in the
  // console and is right even before the text has been sent.
  EXPECT_EQ(console.Column(), 9);
  console.GoToColumn(3);
  EXPECT_EQ(console.Column(), 3);
  console.ClearWindow();
  EXPECT_EQ(console.Column(), 1);
  console.Beep();
  terminal.Send("k");
  (void)console.ReadKey();
  EXPECT_EQ(terminal.written, "PROMPT? \x1b[3G\x1b[4;1H\x1b[J\a");
}

TEST(TerminalConsole, RowsWrapAfterEightyColumns) {
  FakeTerminal terminal;
  {
    TerminalConsole console(terminal, kUtf8);
    // The console ends the full row itself with CR LF instead of leaving it to the terminal's
    // wrapping, so its column count also holds on a screen wider than 80 columns.
    console.Write(std::string(81, 'x'));
    EXPECT_EQ(console.Column(), 2);
  }
  EXPECT_EQ(terminal.written, std::string(80, 'x') + "\r\nx");
}

TEST(TerminalConsole, RestoreUndoesEveryChangeInReverseOrder) {
  FakeTerminal terminal;
  {
    TerminalConsole console(terminal, kUtf8);
    // The first change of each kind fixes the order of the undo. The banner brings in attributes,
    // cursor and scroll region, the shape comes after them, and the later SetColours adds nothing
    // because its undo is already in the plan.
    ShowStartBanner(console);
    console.SetCursorShape(CursorShape::Insert);
    console.SetColours(HelpColour, BackColour);
    console.Write("half a row");
  }
  // ESC 7 and ESC 8 save and restore the cursor around the reset of the scroll region, which would
  // send it home. The literals are split there because 7 and 8 would otherwise be read as digits
  // of the hex escape.
  EXPECT_EQ(terminal.plan.Bytes(),
            "\r\n"      // the started row is ended
            "\x1b[0 q"  // default cursor shape
            "\x1b"
            "7\x1b[r\x1b"
            "8"          // full scroll region, cursor kept
            "\x1b[?25h"  // visible cursor
            "\x1b[0m");  // attributes off
}

TEST(TerminalConsole, RestoreEndsNoRowThatHoldsNothing) {
  FakeTerminal terminal;
  {
    TerminalConsole console(terminal, kUtf8);
    // The line feed finishes the row, and no colour, shape or window was set, so there is nothing
    // to end and nothing to undo.
    console.Write("closing line\n");
  }
  EXPECT_EQ(terminal.plan.Bytes(), "");
}

TEST(TerminalConsole, LoneEscAfterFiftyMilliseconds) {
  struct Timing {
    const char* name;
    int delay_ms;
    std::vector<int> codes;
  };
  // A byte that is due exactly at the limit of 50 ms is already late. Its bracket and letter then
  // arrive as ordinary characters, where 0 and 72 would have stood for Up.
  const std::vector<Timing> cases = {
      {"bracket after 49 ms continues the sequence", 49, {0, 72}},
      {"bracket after 50 ms comes after a lone Esc", 50, {27, '[', 'A'}},
  };
  for (const Timing& t : cases) {
    SCOPED_TRACE(t.name);
    FakeTerminal terminal;
    TerminalConsole console(terminal, kUtf8);
    terminal.Send("\x1b");
    terminal.Send("[A", t.delay_ms);
    std::vector<int> codes;
    for (std::size_t i = 0; i < t.codes.size(); ++i) codes.push_back(console.ReadKey());
    EXPECT_EQ(codes, t.codes);
    EXPECT_EQ(terminal.timeouts.front(), -1);  // the first byte is awaited without limit
    EXPECT_EQ(terminal.timeouts.at(1), 50);
  }
}

TEST(TerminalConsole, EscQuicklyFollowedByALetter) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  terminal.Send("\x1b");
  terminal.Send("x", 10);
  // The x comes in time, but no sequence begins with it, so Esc is delivered alone and the x is
  // kept for the next read.
  EXPECT_EQ(console.ReadKey(), 27);
  EXPECT_EQ(console.ReadKey(), 'x');
}

TEST(TerminalConsole, ExtendedKeysComeAsTwoCodes) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  // ESC [ 3 ~ is Delete, given as 0 and then its code. The UTF-8 pair c3 a4 becomes the single
  // code 132 of code page 437.
  terminal.Send("\x1b[3~\xc3\xa4");
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), key::Delete);
  EXPECT_EQ(console.ReadKey(), 132);
}

TEST(TerminalConsole, ResizeSetsTheWindowAgainAndRewritesTheBanner) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  console.SetColours(14, 0);
  console.StartScreen("A\nB\nC");
  // Colours and shape change after the banner is drawn, so the console has to keep the banner's
  // colours apart from those in use.
  console.SetColours(11, 0);
  console.SetCursorShape(CursorShape::Overwrite);
  // This read brings out the output so far, which is then thrown away, so that the comparison
  // below sees the answer to the resize alone.
  terminal.Send("q");
  (void)console.ReadKey();
  (void)terminal.TakeWritten();
  terminal.rows = 22;
  // The request is handled inside the next ReadKey, which redraws and goes on waiting; the caller
  // gets r and no code for the resize.
  terminal.SendRelayout();
  terminal.Send("r");
  EXPECT_EQ(console.ReadKey(), 'r');
  // The cursor is saved before the new scroll region moves it. ESC 8 may bring back saved
  // attributes as well as the position, so the colours in use are sent after it.
  EXPECT_EQ(terminal.TakeWritten(),
            "\x1b"
            "7"            // keep the cursor
            "\x1b[93;40m"  // the banner in its own colours
            "\x1b[4;22r"
            "\x1b[1;1H\x1b[2KA\x1b[2;1H\x1b[2KB\x1b[3;1H\x1b[2KC"
            "\x1b"
            "8"
            "\x1b[96;40m"  // back to the colours in use
            "\x1b[4 q"     // and the cursor shape in use
            "\x1b[?25h");
}

TEST(TerminalConsole, AfterAStopTheWindowStartsAfreshWithTheRowBeingEdited) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  console.SetColours(14, 0);
  console.StartScreen("A\nB\nC");
  console.Write("an earlier row\n");
  // The editor's redraw: blanks over the row, then the prompt and the entry from column 1.
  console.Write(std::string(12, ' '));
  console.GoToColumn(1);
  // Nine characters go over the twelve blanks, so three blanks remain at the end of the row and
  // must appear again in the redraw.
  console.Write(
      "NAME? \x84"
      "bc");
  // The prompt fills columns 1 to 6 and the entry starts on 7, so column 8 is the b.
  console.GoToColumn(8);
  console.SetCursorShape(CursorShape::Overwrite);
  terminal.Send("q");
  (void)console.ReadKey();
  (void)terminal.TakeWritten();
  terminal.SendResume();
  terminal.Send("r");
  EXPECT_EQ(console.ReadKey(), 'r');
  // Unlike after a resize, the cursor is not saved: the window is erased and the current row is
  // rebuilt from the console's own record. The earlier row is not drawn again.
  EXPECT_EQ(terminal.TakeWritten(),
            "\x1b[93;40m"
            "\x1b[4;24r"
            "\x1b[1;1H\x1b[2KA\x1b[2;1H\x1b[2KB\x1b[3;1H\x1b[2KC"
            "\x1b[93;40m"
            "\x1b[4;1H\x1b[J"  // the window erased, from its first row
            "NAME? \xc3\xa4"
            "bc   "    // the row again, as the screen showed it
            "\x1b[8G"  // the cursor back on its column
            "\x1b[4 q"
            "\x1b[?25h");
}

TEST(TerminalConsole, AfterAStopAUtf8RowComesBackAsTheScreenShowedIt) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  console.SetTextEncoding(TextEncoding::Utf8);
  console.StartScreen("A\nB\nC");
  console.Write("NAME? \xe6\x97\xa5\xe6\x9c\xac");
  console.GoToColumn(8);
  console.Write("x");  // over the second column of the first wide character
  console.GoToColumn(10);
  terminal.Send("q");
  (void)console.ReadKey();
  (void)terminal.TakeWritten();
  terminal.SendResume();
  terminal.Send("r");
  (void)console.ReadKey();
  EXPECT_NE(terminal.TakeWritten().find("\x1b[4;1H\x1b[JNAME?  x\xe6\x9c\xac\x1b[10G"), std::string::npos)
      << "the wide character that lost a column is a blank";
}

// True when `bytes` hold an SGR sequence: ESC [, digits and semicolons, m.
bool HasSgr(const std::string& bytes) {
  // From each ESC [ the scan runs over digits and semicolons, and the byte that stops it decides.
  // ESC [4;24r stops at r and does not count, so the search goes on behind it.
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
    // A run that reaches the end of the text is an unfinished sequence and does not count either.
    if (end < bytes.size() && bytes[end] == 'm') return true;
  }
  return false;
}

TEST(TerminalConsole, WithoutColoursTheLayoutCursorAndShapesStay) {
  // A session's worth of screen work, with colours and without (NO_COLOR).
  const auto session = [](TerminalConsoleOptions options) {
    FakeTerminal terminal;
    {
      // The console is gone before the terminal is returned, so the result holds the last output
      // as well as the undo plan.
      TerminalConsole console(terminal, options);
      ShowStartBanner(console);
      console.SetColours(HelpColour, BackColour);
      console.Write("help\n");
      console.SetColours(KeyColour, KeyBackColour);
      console.Write("F1");
      console.SetColours(TextColour, BackColour);
      console.SetCursorShape(CursorShape::Insert);
      console.GoToColumn(10);
      console.ClearWindow();
      terminal.Send("x");
      (void)console.ReadKey();
      // A resize sends the banner's colours and the current ones once more, a second path on which
      // the colours option must hold.
      terminal.SendRelayout();
      terminal.Send("y");
      (void)console.ReadKey();
    }
    return terminal;
  };
  TerminalConsoleOptions plain = kUtf8;
  plain.colours = false;
  const FakeTerminal coloured = session(kUtf8);
  const FakeTerminal uncoloured = session(plain);

  // Every SGR sequence is gone and nothing else: taking the colour SGRs out of the coloured
  // output gives the uncoloured one.
  std::string stripped = coloured.written;
  // These are the three colour pairs that the session puts on the screen.
  for (const std::string sgr : {"\x1b[93;40m", "\x1b[96;40m", "\x1b[30;42m"}) {
    // The search starts over after each removal until no copy is left, as the same pair is sent
    // several times.
    for (std::size_t at = stripped.find(sgr); at != std::string::npos; at = stripped.find(sgr))
      stripped.erase(at, sgr.size());
  }
  EXPECT_EQ(uncoloured.written, stripped);
  EXPECT_FALSE(HasSgr(uncoloured.written)) << uncoloured.written;
  EXPECT_TRUE(HasSgr(coloured.written));
  EXPECT_NE(uncoloured.written.find("\x1b[4;24r"), std::string::npos);  // the window
  EXPECT_NE(uncoloured.written.find("\x1b[10G"), std::string::npos);    // cursor control
  EXPECT_NE(uncoloured.written.find("\x1b[2 q"), std::string::npos);    // the insert cursor
  // The way out restores the shape, the scroll region and the cursor; no attributes to undo.
  EXPECT_EQ(uncoloured.plan.Bytes(),
            "\x1b[0 q\x1b"
            "7\x1b[r\x1b"
            "8\x1b[?25h");
}

TEST(TerminalConsole, FlushKeyboardDiscardsTypedAheadKeys) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  terminal.Send("\x1b[A");  // the 0 is read, the scan code waits
  EXPECT_EQ(console.ReadKey(), 0);
  terminal.Send("abc");
  // Both stores have to be emptied: the scan code waiting in the console and the bytes waiting in
  // the terminal. The z is sent after the discard and is therefore delivered.
  console.FlushKeyboard();
  EXPECT_EQ(terminal.discards, 1);
  terminal.Send("z", 100);
  EXPECT_EQ(console.ReadKey(), 'z');
}

TEST(TerminalConsole, ClosedInputEndsForGood) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  terminal.Send("\x1b");
  // The input ends while the console waits for what may follow Esc. Esc is delivered first, and
  // the end is then reported on each further read.
  EXPECT_EQ(console.ReadKey(), 27);
  EXPECT_EQ(console.ReadKey(), KeyEndOfInput);
  EXPECT_EQ(console.ReadKey(), KeyEndOfInput);
}

TEST(TerminalConsole, TakeInterruptLooksAtTheKeysTypedMeanwhileWithoutWaiting) {
  const struct {
    const char* name;
    const char* typed;
    bool interrupt;
    std::vector<int> left;  // the keys that the next reads deliver
  } cases[] = {
      {"nothing typed", "", false, {}},
      {"Ctrl+C takes the keys before it",
       "ab\x03"
       "cd",
       true,
       {'c', 'd'}},
      {"other keys stay", "x\x1b[A", false, {'x', 0, key::Up}},
      {"after an extended key", "\x1b[3~\x03", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal terminal;
    TerminalConsole console(terminal, kUtf8);
    terminal.Send(c.typed);
    console.Write("SAVING");
    // The typed bytes are decoded into keys during the search. Ctrl+C drops the keys before it,
    // including the two codes of Delete; without one, the keys are kept in their order for the
    // reads below.
    EXPECT_EQ(console.TakeInterrupt(), c.interrupt);
    EXPECT_EQ(terminal.written, "SAVING") << "what the program wrote shows while it waits";
    // A limit of 0 looks without waiting. This is checked before the reads below, which wait for
    // keys and add limits of their own.
    for (const int timeout : terminal.timeouts) EXPECT_EQ(timeout, 0);
    std::vector<int> left;
    for (int code = console.ReadKey(); code != KeyEndOfInput; code = console.ReadKey()) left.push_back(code);
    EXPECT_EQ(left, c.left);
  }
  FakeTerminal terminal;
  // Keys from a terminal count as typed by hand, in contrast to a stream console made without its
  // third argument.
  EXPECT_FALSE(TerminalConsole(terminal, kUtf8).KeysFromScript());
}

// The window: how many rows output scrolls in, from the screen's height, and where the cursor
// goes when a resize changes it.

TEST(TerminalConsole, TheWindowsRowsFollowTheScreensHeight) {
  // Rows 4 to 24, or to the last row; four rows or fewer leave no window: the whole screen scrolls.
  const std::vector<std::pair<int, int>> cases = {{50, 21}, {25, 21}, {24, 21}, {23, 20}, {15, 12},
                                                  {6, 3},   {5, 2},   {4, 4},   {2, 2},   {1, 1}};
  for (const auto& [rows, window] : cases) {
    SCOPED_TRACE(rows);
    FakeTerminal terminal;
    terminal.rows = rows;
    TerminalConsole console(terminal, kUtf8);
    EXPECT_EQ(console.WindowRows(), window) << "before the layout";
    console.StartScreen("A\nB\nC");
    EXPECT_EQ(console.WindowRows(), window);
  }
}

TEST(TerminalConsole, TheWindowsRowsChangeWithAResizeOnceTheKeysAreRead) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  console.StartScreen("A\nB\nC");
  terminal.SendResize(15);
  terminal.Send("x");
  EXPECT_EQ(console.WindowRows(), 21);
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_EQ(console.WindowRows(), 12);
  terminal.SendResize(40);
  EXPECT_FALSE(console.TakeInterrupt());
  EXPECT_EQ(console.WindowRows(), 21) << "a look at the keys serves a resize as well";
}

TEST(TerminalConsole, AResizeThatMakesRoomBelowTheWindowPutsTheRowBeingEditedBackOnItsRow) {
  // A terminal that grows may pull rows down from its history, the cursor with them, even below
  // the window, where nothing would scroll: the row being edited is drawn again where the
  // output has left it, on the last row of the window that it has filled (row 15 of 15), and
  // everything below it erased. A shrink before it moved that row up to the new last row.
  FakeTerminal terminal;
  terminal.rows = 20;
  TerminalConsole console(terminal, kUtf8);
  console.SetColours(14, 0);
  console.StartScreen("A\nB\nC");
  for (int i = 0; i < 30; ++i) console.Write("line\n");
  console.Write("PROMPT? ab");
  console.GoToColumn(10);
  terminal.SendResize(15);
  terminal.Send("x");
  EXPECT_EQ(console.ReadKey(), 'x');
  (void)terminal.TakeWritten();
  terminal.SendResize(30);
  terminal.Send("y");
  EXPECT_EQ(console.ReadKey(), 'y');
  EXPECT_EQ(terminal.TakeWritten(),
            "\x1b[93;40m"
            "\x1b[4;24r"
            "\x1b[1;1H\x1b[2KA\x1b[2;1H\x1b[2KB\x1b[3;1H\x1b[2KC"
            "\x1b[93;40m"
            "\x1b[15;1H\x1b[J"    // the row the output reached, everything below erased
            "PROMPT? ab\x1b[10G"  // the row being edited, the cursor where it was
            "\x1b[0 q"
            "\x1b[?25h");
  EXPECT_EQ(console.WindowRows(), 21);
}

}  // namespace
}  // namespace morvalix
