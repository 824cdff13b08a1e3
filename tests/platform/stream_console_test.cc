/*
 * Feeds scripted keys to a StreamConsole through a fake byte channel and compares the bytes it
 * writes and the key codes it returns with expected ones. The console holds back the row it is on
 * until it has to bring the transcript up to date, and puts out the rest when it is destroyed.
 * Tests that check a finished transcript therefore close the console's scope before they read
 * streams.written. Two randomised tests apply the same steps to the console and to a simple model
 * of the row, and both must produce the same bytes.
 */
#include "platform/stream_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dialogs/interaction.h"
#include "dialogs/line_editor.h"
#include "platform/screen_row.h"
#include "platform/text_encoding.h"
#include "support/fake_terminal.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeByteChannel;
using testing::FakeClock;

// The transcript as a terminal shows it: CR goes back to column 1, LF to the next row, BEL is
// silent; characters overwrite.
std::vector<std::string> Shown(std::string_view transcript) {
  // Starting with one empty row means that a transcript ending in a line feed yields an empty last
  // row: "NAME? abd\n" gives {"NAME? abd", ""}.
  std::vector<std::string> rows(1);
  std::size_t column = 0;
  for (const char c : transcript) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      rows.emplace_back();
      column = 0;
    } else if (c != '\a') {
      std::string& row = rows.back();
      // Bytes are counted as columns, so this fits ASCII transcripts only. After a CR the old
      // characters stay until they are overwritten, so a row that became shorter without blanks
      // written over its rest would show here.
      if (row.size() <= column) row.resize(column + 1, ' ');
      row[column++] = c;
    }
  }
  return rows;
}

// Answers one question of the line editor on a stream console.
std::string Ask(std::string_view keys, std::string_view prompt, std::string_view default_text,
                std::string* answer = nullptr) {
  FakeByteChannel streams;
  streams.Send(keys);
  {
    // The console must be gone before streams.written is returned, since its destructor puts out
    // what is still held back.
    StreamConsole console(streams, true);
    FakeClock clock;
    Interaction io{console, clock, 0.0};
    const std::optional<std::string> result = AskLine(io, prompt, "", default_text);
    // No result and an empty answer both become "", so a caller cannot tell them apart.
    if (answer != nullptr) *answer = result.value_or("");
  }
  return streams.written;
}

TEST(StreamConsole, TypingAtTheEndOfARowIsPlainAppending) {
  EXPECT_EQ(Ask("prices.dat\r", "INPUT FILE NAME? ", ""), "INPUT FILE NAME? prices.dat\n");
}

TEST(StreamConsole, ARowThatChangesIsWrittenAgainFromColumnOne) {
  std::string answer;
  // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
  // the d would become part of it.
  const std::string transcript =
      Ask("abc\x7f"
          "d\r",
          "NAME? ", "", &answer);
  EXPECT_EQ(answer, "abd");
  // Erasing the c changes a shown character, so the row is repeated with a blank over it. That
  // blank now counts as shown, so the d is a change as well and not an append, and the row is
  // written a third time.
  EXPECT_EQ(transcript, "NAME? abc\rNAME? ab \rNAME? abd\n");
  EXPECT_EQ(Shown(transcript), (std::vector<std::string>{"NAME? abd", ""}));
}

TEST(StreamConsole, TranscriptShowsEveryPromptWithItsFinalAnswer) {
  struct Case {
    const char* name;
    const char* keys;
    const char* default_text;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"accepted default", "\r", "prices.dat", "OUT? prices.dat"},
      {"typed in front of the default", "x\r", "ab", "OUT? xab"},
      {"Esc and a new answer", "abcdef\x1bxy\r", "", "OUT? xy"},
      {"recall after Esc", "abc\x1b\x1b[A\r", "", "OUT? abc"},
      {"cursor moved left, then typed", "abc\x1b[D\x1b[DX\r", "", "OUT? aXbc"},
      {"Delete under the cursor", "abc\x1b[H\x1b[3~\r", "", "OUT? bc"},
      {"empty answer", "\r", "", "OUT?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string transcript = Ask(c.keys, "OUT? ", c.default_text);
    EXPECT_EQ(transcript.find('\x1b'), std::string::npos) << "no escape sequence in a transcript";
    std::vector<std::string> rows = Shown(transcript);
    // Blanks left over from erased text are not part of the answer. For a row of blanks only,
    // find_last_not_of gives npos, and adding 1 wraps to 0, so the whole row is erased.
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(rows, (std::vector<std::string>{c.shown, ""}));
  }
}

// The glyphs of the line feed and the carriage return, in UTF-8.
constexpr std::string_view kLineFeedGlyph = "\xe2\x97\x99";
constexpr std::string_view kCarriageReturnGlyph = "\xe2\x99\xaa";

TEST(StreamConsole, TextFromOutsideNeverEndsARow) {
  FakeByteChannel streams;
  {
    StreamConsole console(streams, true);
    console.Write("FILE ");
    console.WriteGlyphs("/tmp/a\nb\rc");
    console.Write(" NOT FOUND\nNEXT\n");
    // WriteLine shows the line feed inside its text as a glyph and adds the one real line end
    // itself.
    WriteLine(console, "NEW DATA SAVED IN FILE o\nx");
  }
  EXPECT_EQ(streams.written, "FILE /tmp/a" + std::string(kLineFeedGlyph) + "b" + std::string(kCarriageReturnGlyph) +
                                 "c NOT FOUND\nNEXT\nNEW DATA SAVED IN FILE o" + std::string(kLineFeedGlyph) + "x\n");
}

TEST(StreamConsole, AnEntryFromOutsideIsEditedOnItsOwnRow) {
  const std::string lf(kLineFeedGlyph);
  // Erasing the b changes the shown row, hence the CR and the covering blank in the second
  // transcript. The c typed behind the default only extends the row, so the third has no CR.
  const struct {
    const char* name;
    const char* keys;
    const char* default_text;
    std::string transcript;
  } cases[] = {
      {"accepted as it stands", "\r", "a\nb", "IN? a" + lf + "b\n"},
      {"its last character erased", "\x1b[F\x7f\r", "a\nb", "IN? a" + lf + "b\rIN? a" + lf + " \n"},
      {"typed behind", "\x1b[Fc\r", "a\n", "IN? a" + lf + "c\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ask(c.keys, "IN? ", c.default_text), c.transcript);
  }
}

TEST(StreamConsole, Utf8TextIsWrittenAsItIsWithItsControlsAsGlyphs) {
  FakeByteChannel streams;
  {
    StreamConsole console(streams, true);
    console.SetTextEncoding(TextEncoding::Utf8);
    console.Write("łódź 日\n");
    // The seven bytes make six cells: the pair C2 9B is one character, while the 9B after it
    // stands alone as a stray byte. The cursor therefore ends on column 7.
    console.WriteGlyphs(std::string("a\nb\x1b\xc2\x9b\x9b", 7));
    EXPECT_EQ(console.Column(), 7);
  }
  EXPECT_EQ(streams.written, "łódź 日\na◙b←¢¢") << "LF, ESC, the C1 control CSI and the byte 155 as glyphs";
}

TEST(StreamConsole, AUtf8EntryIsEditedInItsColumns) {
  // Typed: a wide character, then a letter before it; the row is written again from column 1.
  FakeByteChannel streams;
  streams.Send("\xe6\x97\xa5\x1b[Dx\r");
  std::string answer;
  {
    StreamConsole console(streams, true);
    console.SetTextEncoding(TextEncoding::Utf8);
    FakeClock clock;
    Interaction io{console, clock, 0.0};
    io.mode = ExtendedMode;
    answer = AskLine(io, "? ", "", NoDefault).value_or("");
  }
  EXPECT_EQ(answer, "x\xe6\x97\xa5");
  EXPECT_EQ(streams.written, "? \xe6\x97\xa5\r? x\xe6\x97\xa5\n");
}

TEST(StreamConsole, BeepStandsAtItsPlace) {
  // Tab is no key of the editor: it beeps after "ab" has been shown.
  EXPECT_EQ(Ask("ab\tc\r", "Q? ", ""), "Q? ab\ac\n");
}

TEST(StreamConsole, PlainTextWithoutColoursOrLayout) {
  FakeByteChannel streams;
  {
    StreamConsole console(streams, true);
    console.SetColours(14, 0);
    console.StartScreen("TITLE\nADDRESS\n" + std::string(80, '-'));
    console.SetCursorShape(CursorShape::Insert);
    console.Write("HEAP\n\xc9\xcd\xbb \x01\x1b\n");
    // The row is empty after the line feed, so clearing writes nothing. The second ClearWindow
    // finds "after clear" on the row and ends it with a line feed, because a transcript cannot be
    // erased.
    console.ClearWindow();
    console.Write("after clear");
    console.ClearWindow();
    // The expected text ends without a line feed: destroying the console writes the open row but
    // does not end it.
    console.Write("last");
  }
  EXPECT_EQ(streams.written, "TITLE\nADDRESS\n" + std::string(80, '-') +
                                 "\nHEAP\n\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 "
                                 "\xe2\x98\xba\xe2\x86\x90\nafter clear\nlast");
}

TEST(StreamConsole, ATranscriptHasTheWindowOfAFullScreen) {
  FakeByteChannel streams;
  StreamConsole console(streams, true);
  EXPECT_EQ(console.WindowRows(), 21) << "rows 4 to 24";
  console.StartScreen("A\nB\nC");
  EXPECT_EQ(console.WindowRows(), 21);
}

TEST(StreamConsole, MovingTheCursorBeyondTheTextKeepsTheBlanks) {
  FakeByteChannel streams;
  {
    StreamConsole console(streams, true);
    console.Write("A");
    // Columns count from 1, so columns 2 to 4 are skipped and come out as three blanks.
    console.GoToColumn(5);
    console.Write("B\n");
  }
  EXPECT_EQ(streams.written, "A   B\n");
}

TEST(StreamConsole, EndOfInputIsFinal) {
  FakeByteChannel streams;
  streams.Send("a\x1b");
  StreamConsole console(streams, true);
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_EQ(console.ReadKey(), 27);  // Esc followed by the end of input
  EXPECT_EQ(console.ReadKey(), KeyEndOfInput);
  EXPECT_EQ(console.ReadKey(), KeyEndOfInput);
}

TEST(StreamConsole, FlushKeyboardKeepsTheScriptsKeys) {
  FakeByteChannel streams;
  streams.Send("\x1b[Aab");
  StreamConsole console(streams, true);
  EXPECT_EQ(console.ReadKey(), 0);  // the scan code waits in the console
  // Neither the waiting scan code nor the unread bytes may be dropped, since the keys of a script
  // are answers to questions still to come.
  console.FlushKeyboard();
  EXPECT_EQ(console.ReadKey(), key::Up);
  console.FlushKeyboard();
  EXPECT_EQ(console.ReadKey(), 'a');
  EXPECT_EQ(console.ReadKey(), 'b');
}

TEST(StreamConsole, WritesWhenItMustWaitForAKey) {
  // Two answers: the first typed at once with the start, the second a moment later.
  FakeByteChannel streams;
  // Both keys of the first answer are at hand, so nothing has to be written until the second
  // question waits. That is why the first write holds the whole first row together with the second
  // prompt.
  streams.Send("x\r");
  streams.Send("y\r", 100);
  {
    StreamConsole console(streams, true);
    FakeClock clock;
    Interaction io{console, clock, 0.0};
    EXPECT_EQ(AskLine(io, "A? ", ""), "x");
    EXPECT_EQ(AskLine(io, "B? ", ""), "y");
    console.Write("done\n");
  }
  // Nothing is written while keys are at hand; the second prompt shows before its keys come,
  // and the rest at the end.
  EXPECT_EQ(streams.writes, (std::vector<std::string>{"A? x\nB? ", "y\ndone\n"}));
}

TEST(StreamConsole, KeysAreDecodedAsOnATerminal) {
  FakeByteChannel streams;
  // CR LF counts as one Enter (13), the arrow gives 0 and its scan code 72, the two UTF-8 bytes of
  // ö give the single code 148, and an Esc before a plain letter stays a key of its own.
  streams.Send("\r\n\x1b[A\xc3\xb6\x1bx");
  StreamConsole console(streams, true);
  std::vector<int> codes;
  for (int code = console.ReadKey(); code != KeyEndOfInput; code = console.ReadKey()) {
    codes.push_back(code);
  }
  EXPECT_EQ(codes, (std::vector<int>{13, 0, 72, 148, 27, 'x'}));
  // The stream never waits with a time limit.
  for (const int timeout : streams.timeouts) EXPECT_EQ(timeout, -1);
}

TEST(StreamConsole, AScriptIsNeverLookedAtOutOfTurn) {
  FakeByteChannel streams;
  streams.Send(
      "\x03"
      "a");
  StreamConsole console(streams, true);
  EXPECT_TRUE(console.KeysFromScript());
  // Looking ahead would take keys meant for later questions, so for a script the call reports no
  // interrupt and reads nothing. The Ctrl+C then arrives as an ordinary key in its turn.
  EXPECT_FALSE(console.TakeInterrupt());
  EXPECT_TRUE(streams.timeouts.empty()) << "nothing was read";
  EXPECT_EQ(console.ReadKey(), key::CtrlC);
  EXPECT_EQ(console.ReadKey(), 'a');
}

TEST(StreamConsole, KeysFromAKeyboardAreReadAsTheTerminalConsoleReadsThem) {
  // A lone Esc is the one that nothing follows within 50 ms.
  FakeByteChannel streams;
  streams.Send("\x1b");
  streams.Send("[A", 50);
  streams.Send("\x1b");
  streams.Send("[A", 49);
  // The third argument marks the input as a keyboard, which brings in the time limit after Esc and
  // the look ahead for Ctrl+C.
  StreamConsole console(streams, true, true);
  EXPECT_FALSE(console.KeysFromScript());
  std::vector<int> codes;
  for (int code = console.ReadKey(); code != KeyEndOfInput; code = console.ReadKey()) codes.push_back(code);
  EXPECT_EQ(codes, (std::vector<int>{27, '[', 'A', 0, key::Up}));
  EXPECT_EQ(streams.timeouts.at(0), -1);
  EXPECT_EQ(streams.timeouts.at(1), 50);

  // While the program waits for a file, Ctrl+C is found among the keys typed meanwhile.
  FakeByteChannel typed;
  typed.Send("x\x03y");
  StreamConsole keyboard(typed, true, true);
  // The search consumes the x and the Ctrl+C but leaves what was typed after it, so a second call
  // finds no interrupt and y is still delivered.
  EXPECT_TRUE(keyboard.TakeInterrupt());
  EXPECT_FALSE(keyboard.TakeInterrupt());
  EXPECT_EQ(keyboard.ReadKey(), 'y');
}

// The transcript made by the plain rule: every character put on the row by itself, and at every
// Sync the row that shows compared whole with the row that the transcript shows.
class CharacterByCharacterTranscript {
 public:
  CharacterByCharacterTranscript(TextEncoding encoding, bool utf8) : encoding_(encoding), utf8_(utf8) {}

  // With line_ends set this models Write, where a line feed ends the row; without it, WriteGlyphs,
  // where a line feed is a cell like others.
  void Write(std::string_view text, bool line_ends) {
    for (std::size_t at = 0; at < text.size();) {
      if (line_ends && text[at] == '\n') {
        EndRow();
        ++at;
        continue;
      }
      std::string cell;
      // The width has to be taken before the next statement moves `at` past the character.
      const int columns = CharacterColumns(text, at, encoding_);
      at += AppendScreenText(cell, text, at, encoding_, utf8_);
      // A character that would pass column 80 starts the next row: at column 80 a width of 2 gives
      // 81 and wraps, a width of 1 still fits. A mark of no width never wraps, so it stays with
      // the character before it even when the row is full.
      if (columns > 0 && cursor_ + columns - 1 > 80) EndRow();
      PutCell(row_, cursor_, cell, columns);
      cursor_ += columns;
    }
  }
  void GoToColumn(int column) { cursor_ = std::max(1, column); }
  void Beep() {
    // Text that precedes the beep must be in the transcript before the BEL.
    Sync();
    out += '\a';
  }
  void ClearWindow() {
    // Target() counts blanks up to the cursor, so a cursor moved right on an empty row is enough
    // to end that row.
    if (!Target().empty()) EndRow();
    row_.clear();
    shown_.clear();
    cursor_ = 1;
  }
  // Three cases: a row that only grew gets its new cells appended; a row that lost nothing but
  // blanks at its end writes nothing; otherwise the row is repeated after a CR. With "abc" shown
  // and "ab" wanted, the last case writes CR, "ab" and one blank.
  void Sync() {
    ScreenCells target = Target();
    const auto starts_with = [](const ScreenCells& whole, const ScreenCells& start) {
      return whole.size() >= start.size() && std::equal(start.begin(), start.end(), whole.begin());
    };
    if (starts_with(target, shown_)) {
      AppendCells(out, target, shown_.size(), target.size());
      shown_ = target;
      return;
    }
    // shown_ keeps its longer form here, because those blanks are still in the transcript and
    // later text has to be compared with them.
    if (starts_with(shown_, target) && std::all_of(shown_.begin() + static_cast<std::ptrdiff_t>(target.size()),
                                                   shown_.end(), [](const ScreenCell& cell) { return cell.IsBlank(); }))
      return;
    out += '\r';
    AppendCells(out, target, 0, target.size());
    if (shown_.size() > target.size()) {
      // A CR erases nothing, so each surplus cell is covered with a blank, and shown_ then records
      // the row at its full old length.
      out.append(shown_.size() - target.size(), ' ');
      target.resize(shown_.size());
    }
    shown_ = target;
  }

  std::string out;

 private:
  void EndRow() {
    // The row must be brought up to date before the line feed, as it cannot be changed afterwards.
    Sync();
    out += '\n';
    row_.clear();
    shown_.clear();
    cursor_ = 1;
  }
  // The row up to the cursor or to its last character that is not blank, blanks beyond its end.
  ScreenCells Target() const {
    std::size_t end = row_.size();
    while (end > 0 && row_[end - 1].IsBlank()) --end;
    ScreenCells target(row_.begin(), row_.begin() + static_cast<std::ptrdiff_t>(end));
    // This only ever lengthens the row. It keeps blanks in front of the cursor, such as the one
    // that ends a prompt: "Q? " with the cursor on column 4 stays three cells long, though its
    // last character that is not blank is the second.
    target.resize(std::max(end, static_cast<std::size_t>(cursor_ - 1)));
    return target;
  }

  // encoding_ says how the bytes of the input are read, utf8_ how the cells are written out.
  TextEncoding encoding_;
  bool utf8_;
  // row_ is the row as the program wants it, shown_ the row as the transcript has it; they may
  // differ between two calls of Sync.
  ScreenCells row_;
  ScreenCells shown_;
  // Counted from 1; it stands at 81 after a full row, until the next character with a width wraps.
  int cursor_ = 1;
};

// A text of what the program writes: runs of letters and blanks long enough to pass column 80,
// line ends, control bytes, and (in UTF-8) wide characters, marks of no width, C1 controls and
// bytes that start no character.
std::string RandomText(std::mt19937& random) {
  static constexpr std::string_view kPieces[] = {
      "\n",       "\r",       "\x01",     "\x1b", "\t",   "\x7f",         "\xc9\xcd",         "\xe6\x97\xa5",
      "\xcc\x81", "\xc5\x82", "\xc2\x9b", "\x9b", "\xff", "\xe2\x95\x90", "\xf0\x9f\x98\x80", "\xe0\xb8\xb1",
      " ",
  };
  std::string text;
  const int pieces = std::uniform_int_distribution<int>(0, 6)(random);
  for (int i = 0; i < pieces; ++i) {
    // The three picks beyond the table make runs of printable characters: the first of them up to
    // 90 long, enough to pass column 80, the other two up to 6.
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) + 2)(random);
    if (pick < std::size(kPieces)) {
      text += kPieces[pick];
      continue;
    }
    const std::size_t length =
        std::uniform_int_distribution<std::size_t>(1, pick == std::size(kPieces) ? 90 : 6)(random);
    for (std::size_t j = 0; j < length; ++j)
      text += static_cast<char>(std::uniform_int_distribution<int>(32, 126)(random));
  }
  return text;
}

TEST(StreamConsole, TheTranscriptIsThatOfEveryCharacterPutByItself) {
  std::mt19937 random(7031);
  for (int trial = 0; trial < 3000; ++trial) {
    // Four trials in a row cover each pairing of text encoding and output form once.
    const TextEncoding encoding = trial % 2 == 0 ? TextEncoding::Utf8 : TextEncoding::Cp437;
    const bool utf8 = trial % 4 < 2;
    CharacterByCharacterTranscript plain(encoding, utf8);
    FakeByteChannel streams;
    // A trial has at most 30 steps and a step reads at most one key, so the input never runs out.
    streams.Send(std::string(100, 'k'));
    std::string steps;
    {
      StreamConsole console(streams, utf8);
      console.SetTextEncoding(encoding);
      const int count = std::uniform_int_distribution<int>(1, 30)(random);
      for (int step = 0; step < count; ++step) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind < 4) {
          const std::string text = RandomText(random);
          const bool line_ends = kind < 2;
          if (line_ends) {
            console.Write(text);
          } else {
            console.WriteGlyphs(text);
          }
          plain.Write(text, line_ends);
          steps += (line_ends ? " Write " : " WriteGlyphs ") + ::testing::PrintToString(text);
        } else if (kind < 6) {
          // Most often a step back over what was just written, as the line editor does.
          const int column = kind == 4 ? std::uniform_int_distribution<int>(0, 85)(random)
                                       : console.Column() - std::uniform_int_distribution<int>(0, 4)(random);
          // The column may be zero, negative or beyond 80. The model raises it to at least 1 and
          // sets no upper limit, and the console has to agree.
          console.GoToColumn(column);
          plain.GoToColumn(column);
          steps += " GoToColumn " + std::to_string(column);
        } else if (kind < 8) {
          console.ReadKey();
          // Reading a key is the point where the console settles its row, even if the bytes go out
          // later. Only the joined output is compared, not how it was split into writes.
          plain.Sync();
          steps += " ReadKey";
        } else if (kind == 8) {
          console.Beep();
          plain.Beep();
          steps += " Beep";
        } else {
          console.ClearWindow();
          plain.ClearWindow();
          steps += " ClearWindow";
        }
      }
    }
    // Matches the open row that the console wrote when its scope ended.
    plain.Sync();
    // Printing both strings escapes their control bytes, so a failure can be read, and the list of
    // steps shows how to repeat it.
    ASSERT_EQ(::testing::PrintToString(streams.written), ::testing::PrintToString(plain.out))
        << "trial " << trial << ":" << steps;
  }
}

// As the line editor writes: a prompt, then its entry written again from the entry's column after
// every key, grown at its end, changed inside, or cut, now and then with a character that is not
// printable ASCII, and the row written over with blanks.
TEST(StreamConsole, AnEntryWrittenAgainOnEveryKeyIsThatOfEveryCharacterPutByItself) {
  std::mt19937 random(4127);
  static constexpr std::string_view kOther[] = {"\xc3\xa4", "\xe6\x97\xa5", "\xcc\x81", "\x01"};
  for (int trial = 0; trial < 1000; ++trial) {
    const TextEncoding encoding = trial % 2 == 0 ? TextEncoding::Utf8 : TextEncoding::Cp437;
    const bool utf8 = trial % 4 < 2;
    CharacterByCharacterTranscript plain(encoding, utf8);
    FakeByteChannel streams;
    streams.Send(std::string(100, 'k'));
    std::string steps;
    {
      StreamConsole console(streams, utf8);
      console.SetTextEncoding(encoding);
      const std::string prompt(std::uniform_int_distribution<std::size_t>(0, 40)(random), 'P');
      const int start = static_cast<int>(prompt.size()) + 1;
      console.Write(prompt);
      plain.Write(prompt, true);
      std::string entry;
      const int keys = std::uniform_int_distribution<int>(1, 40)(random);
      for (int key = 0; key < keys; ++key) {
        // Kinds 0 to 11 append, 12 and 13 change a character, 14 and 15 cut the last one. Kinds 18
        // and 19, and 12 to 15 on an empty entry, write the same entry again.
        const int kind = std::uniform_int_distribution<int>(0, 19)(random);
        if (kind < 12) {
          entry += static_cast<char>(std::uniform_int_distribution<int>(32, 126)(random));
        } else if (kind < 14 && !entry.empty()) {
          // This and pop_back work on bytes, so they can split a multi-byte character and leave
          // stray bytes in the entry.
          entry[std::uniform_int_distribution<std::size_t>(0, entry.size() - 1)(random)] = 'x';
        } else if (kind < 16 && !entry.empty()) {
          // Nothing blanks the cell given up: after "abc" is cut to "ab", the row still shows the
          // c until blanks are written over it.
          entry.pop_back();
        } else if (kind == 16) {
          entry += kOther[std::uniform_int_distribution<std::size_t>(0, std::size(kOther) - 1)(random)];
        } else if (kind == 17) {
          // The row blanked to its end, as the editor's redraw does.
          console.GoToColumn(1);
          plain.GoToColumn(1);
          console.Write(std::string(79, ' '));
          plain.Write(std::string(79, ' '), true);
          console.GoToColumn(1);
          plain.GoToColumn(1);
          console.Write(prompt);
          plain.Write(prompt, true);
        }
        console.GoToColumn(start);
        plain.GoToColumn(start);
        console.WriteGlyphs(entry);
        plain.Write(entry, false);
        steps += " " + ::testing::PrintToString(entry);
        // Kinds divisible by 3 skip the sync, so several edits can pile up and be compared with
        // the shown row at once.
        if (kind % 3 != 0) {
          console.ReadKey();
          plain.Sync();
        }
      }
      // One trial in three ends its row; the others leave it open for the destructor to write.
      if (trial % 3 == 0) {
        console.Write("\n");
        plain.Write("\n", true);
      }
    }
    plain.Sync();
    ASSERT_EQ(::testing::PrintToString(streams.written), ::testing::PrintToString(plain.out))
        << "trial " << trial << ":" << steps;
  }
}

}  // namespace
}  // namespace morvalix
