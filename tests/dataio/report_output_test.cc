/*
 * Checks the writers that send report lines and items to the screen or to a bound file, and the
 * pauses that divide screen output into pages. A LineCounter handed from call to call carries the
 * position on the page, so one counter has to serve a whole listing. Flow::End travels back
 * through the writers when a write fails, a wait is given up or the user ends the program, and the
 * caller must then stop. The tests read the result from the fake console, the fake file system or
 * a fake terminal. The last ones follow a report through binding, writing and closing.
 */
#include "dataio/report_output.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/session_record.h"
#include "platform/terminal_console.h"
#include "support/bound_report.h"
#include "support/dialog.h"
#include "support/fake_terminal.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

// The screen's items one at a time: each item written, and after every sixth the line ended and
// counted; what a line gathered and written at once must show.
Flow WriteScreenItem(Interaction& io, int item, std::string_view text, LineCounter& counter) {
  io.console.Write(text);
  // Items count from 1, so the line ends after items 6, 12 and so on.
  if (item % ScreenItemsPerLine != 0) return Flow::Continue;
  // With no text to show, WriteScreenLine adds only the line end, the count and a pause where one
  // is due.
  std::string end;
  return WriteScreenLine(io, end, counter);
}

using testing::FakeFileSystem;

// A prefix and a number; built without operator+ on a literal, which GCC 12 misreports at -O3 (-Wrestrict).
std::string Numbered(const char* prefix, int i) {
  std::string text(prefix);
  text += std::to_string(i);
  return text;
}

const std::string kWriteFailure = "I/O error: Device not ready or is full\n";

// `columns` is the number of items after which WriteReportItem ends a line. Without a call of
// ToFile the report stays on the screen.
struct Reporting : testing::Dialog {
  explicit Reporting(std::string_view typing = "", int columns = 6) : Dialog(typing), report(io, columns) {}
  // Binds the report to the file /out/report.txt.
  void ToFile() { ASSERT_TRUE(testing::BindReport(report, fs, "/out/report.txt")); }
  // What a successful close has put into /out/report.txt.
  std::string FileText() {
    // Closing comes first because the content is put in place by it, so this is a test's last step
    // with the file. The look-up by count keeps a missing file apart from an empty one, as
    // operator[] would create an entry.
    EXPECT_TRUE(report.Close());
    return fs.files.count("/out/report.txt") ? fs.files["/out/report.txt"].content : "<no file>";
  }
  // Numbers start at L1 in each call, but the page goes on from the counter given.
  Flow Lines(int count, LineCounter& counter) {
    for (int i = 1; i <= count; ++i)
      if (WriteReportLine(report, Numbered("L", i), counter) == Flow::End) return Flow::End;
    return Flow::Continue;
  }

  FakeFileSystem fs;
  ReportFile report;
};

TEST(FieldFormatters, RightAlignField) {
  EXPECT_EQ(RightAlignField("PRICE", 12), "       PRICE");
  EXPECT_EQ(RightAlignField("ABCDEFGHIJKL", 12), "ABCDEFGHIJKL");
  // A text too long is replaced by stars and not cut, so 13 characters in a field of 12 leave
  // nothing that could pass for another name.
  EXPECT_EQ(RightAlignField("ABCDEFGHIJKLM", 12), "************");
  EXPECT_EQ(RightAlignField("#", 12), "           #");
  EXPECT_EQ(RightAlignField("", 3), "   ");
}

TEST(FieldFormatters, NumberFieldOverflow) {
  // The 13 characters do not fit into 12, so the stars keep the shape of the number: 8, the point
  // and 3 decimals. With width 5 and no decimals that leaves 4 stars and the point.
  EXPECT_EQ(NumberFieldOverflow("123456789.500", 12, 3), "********.***");
  EXPECT_EQ(NumberFieldOverflow("12345678.500", 12, 3), "12345678.500");
  EXPECT_EQ(NumberFieldOverflow("      -1.000", 12, 3), "      -1.000");
  EXPECT_EQ(NumberFieldOverflow("123456", 5, 0), "****.");
  EXPECT_EQ(NumberFieldOverflow("1.23456", 3, 5), "***") << "no place for the point";
}

TEST(ReportWriters, ItemsPerLineAndRowEnds) {
  const struct {
    int columns;
    const char* items;
    const char* file;
    int lines;
  } cases[] = {
      {1, "abc", "a\r\nb\r\nc\r\n", 3},
      {6, "abcdefghijklm", "abcdef\r\nghijkl\r\nm\r\n", 3},
      {6, "abcdefghijkl", "abcdef\r\nghijkl\r\n", 2},
      {6, "abc", "abc\r\n", 1},
      {15, "abcdefghijklmnopq", "abcdefghijklmno\r\npq\r\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items + std::string(" with ") + std::to_string(c.columns));
    Reporting r("", c.columns);
    r.ToFile();
    LineCounter counter;
    const std::string items = c.items;
    for (std::size_t i = 0; i < items.size(); ++i)
      ASSERT_EQ(WriteReportItem(r.report, static_cast<int>(i) + 1, items.substr(i, 1), counter), Flow::Continue);
    // Ends the line only if the last item has not done so: 12 items at 6 a line give 2 lines and
    // no empty third, while 13 leave "m" for this call to finish.
    ASSERT_EQ(EndReportRow(r.report, static_cast<int>(items.size()), counter), Flow::Continue);
    EXPECT_EQ(counter.count, c.lines);
    EXPECT_EQ(r.FileText(), c.file);
    EXPECT_EQ(r.console.Text(), "") << "nothing of a file report reaches the screen";
  }
}

TEST(ReportWriters, ScreenLinesEndWithLineFeed) {
  Reporting r("", 2);
  LineCounter counter;
  ASSERT_EQ(WriteReportLine(r.report, "", counter), Flow::Continue);
  // Two items fill a line here, so the third stays open until EndReportRow. With the empty line in
  // front that makes 3 lines counted.
  for (int i = 1; i <= 3; ++i)
    ASSERT_EQ(WriteReportItem(r.report, i, " X" + std::to_string(i), counter), Flow::Continue);
  ASSERT_EQ(EndReportRow(r.report, 3, counter), Flow::Continue);
  EXPECT_EQ(r.console.Text(), "\n X1 X2\n X3\n");
  EXPECT_EQ(counter.count, 3);
  EXPECT_FALSE(r.report.OutputToFile());
}

TEST(ReportWriters, ScreenItemsSixPerLineWhateverColumnsPerRow) {
  testing::Dialog d;
  LineCounter counter;
  const std::string items = "abcdefghijklm";
  for (int i = 1; i <= 13; ++i)
    ASSERT_EQ(WriteScreenItem(d.io, i, items.substr(static_cast<std::size_t>(i - 1), 1), counter), Flow::Continue);
  EXPECT_EQ(d.console.Text(), "abcdef\nghijkl\nm");
  // The 13th item stands on a line not yet ended, which does not count.
  EXPECT_EQ(counter.count, 2);
}

// A line gathered and written at once shows and counts as its items written one by one, the
// pause after a screenful included.
TEST(ReportWriters, AScreenLineIsItsItemsWrittenOneByOne) {
  testing::Dialog by_item("<Enter>");
  testing::Dialog by_line("<Enter>");
  LineCounter item_counter;
  LineCounter line_counter;
  std::string line;
  for (int i = 1; i <= 6 * 20; ++i) {
    const std::string item = " " + std::to_string(i);
    ASSERT_EQ(WriteScreenItem(by_item.io, i, item, item_counter), Flow::Continue);
    line += item;
    if (i % 6 == 0) {
      ASSERT_EQ(WriteScreenLine(by_line.io, line, line_counter), Flow::Continue);
      EXPECT_EQ(line, "") << "the line is left empty for the next one";
    }
  }
  EXPECT_EQ(by_line.console.Text(), by_item.console.Text());
  EXPECT_NE(by_line.console.Text().find("ENTER TO CONTINUE:"), std::string::npos);
  EXPECT_EQ(line_counter.count, item_counter.count);
  EXPECT_EQ(line_counter.full_screen_count, item_counter.full_screen_count);
}

TEST(ScreenfulPause, AfterThe18thAnd36thOf40ScreenLines) {
  // The text before the second Enter shows that whatever is typed at a pause is echoed and
  // otherwise has no effect.
  Reporting r("<Enter>ignored<Enter>");
  LineCounter counter;
  ASSERT_EQ(r.Lines(40, counter), Flow::Continue);
  std::vector<std::string> expected;
  for (int i = 1; i <= 40; ++i) {
    expected.push_back(Numbered("L", i));
    if (i == 18) expected.push_back("ENTER TO CONTINUE:");
    if (i == 36) expected.push_back("ENTER TO CONTINUE: ignored");
  }
  expected.push_back("");
  EXPECT_EQ(r.console.Rows(), expected);
  EXPECT_EQ(r.console.flushes, 2) << "keys typed ahead are discarded before each pause";
  EXPECT_EQ(r.console.KeysLeft(), 0u);
  // The count starts again at each pause: 40 lines less 36.
  EXPECT_EQ(counter.count, 4);
}

TEST(ScreenfulPause, NeverForAFile) {
  // On 15 rows a screen page would hold 11 lines and the count would end at 7. The 4 expected
  // below for both sizes shows that a file counts by 18 lines whatever the window.
  for (const int rows : {25, 15}) {
    SCOPED_TRACE(rows);
    Reporting r("<Enter><Enter>");
    r.console.screen_rows = rows;
    testing::TakenDown record;
    r.io.listener = &record;
    r.ToFile();
    LineCounter counter;
    ASSERT_EQ(r.Lines(40, counter), Flow::Continue);
    EXPECT_EQ(r.console.keys_read, 0);
    EXPECT_EQ(r.console.flushes, 0);
    EXPECT_EQ(r.console.Text(), "");
    EXPECT_EQ(counter.count, 4) << "the count starts again after each screenful all the same";
    EXPECT_TRUE(record.events.empty());
    std::string file;
    for (int i = 1; i <= 40; ++i) file += Numbered("L", i) + "\r\n";
    EXPECT_EQ(r.FileText(), file);
  }
}

// The numbers of the lines after which the pauses came, among lines "L1", "L2", ... on the screen.
std::vector<int> PausesAmongLines(const std::vector<std::string>& rows) {
  std::vector<int> pauses;
  int lines = 0;
  for (const std::string& row : rows) {
    // A prompt row may go on with the answer typed, so only its beginning is compared.
    if (row.rfind("ENTER TO CONTINUE:", 0) == 0) {
      pauses.push_back(lines);
    } else if (row.rfind('L', 0) == 0) {
      ++lines;
    }
  }
  return pauses;
}

TEST(ScreenfulPause, APageHoldsNoMoreLinesThanTheWindowAboveThePrompt) {
  // The window is rows 4 to 24, or to the last row of a smaller screen; on four rows or fewer the
  // whole screen scrolls. A page fills the window but for the prompt's own row, and no more than
  // a full screen's 18 lines; on a single row every line is a page.
  const struct {
    int rows;
    // Above four rows the window has rows - 3 rows, one of them for the prompt: 15 rows leave 11
    // lines, 21 leave 17, and from 22 on the limit of 18 holds. On 4 rows the whole screen less
    // the prompt gives 3.
    int page;
  } cases[] = {{30, 18}, {25, 18}, {24, 18}, {22, 18}, {21, 17}, {15, 11}, {10, 6},
               {6, 2},   {5, 1},   {4, 3},   {3, 2},   {2, 1},   {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    // Enough for the smallest page, where each of the 40 lines brings a pause.
    Reporting r(std::string(40, '\n'));
    r.console.screen_rows = c.rows;
    LineCounter counter;
    ASSERT_EQ(r.Lines(40, counter), Flow::Continue);
    std::vector<int> expected;
    for (int line = c.page; line <= 40; line += c.page) expected.push_back(line);
    EXPECT_EQ(PausesAmongLines(r.console.Rows()), expected);
    EXPECT_EQ(r.console.flushes, static_cast<int>(expected.size()));
  }
}

TEST(ScreenfulPause, TheRecordKeepsTheFullScreensPauses) {
  // The replay of a record runs as a full screen: it pauses after lines 18 and 36 of 40.
  const std::string empty;
  const std::string a = "a";
  const std::string b = "b";
  const struct {
    const char* name;
    int rows;
    const char* typing;
    Flow flow;
    std::vector<std::string> events;
  } cases[] = {
      {"a full screen: the answers as typed", 25, "a\nb\n", Flow::Continue, {a, b}},
      {"a smaller window: empty answers where a full screen pauses", 15, "a\nb\nc\n", Flow::Continue, {empty, empty}},
      {"an abort confirmed at a pause of the smaller window", 15, "a\n<CtrlC><Tab>", Flow::End, {empty, "\x03\t"}},
      {"an abort cancelled there leaves nothing", 15, "<CtrlC>x\n\n", Flow::Continue, {empty, empty}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reporting r(c.typing);
    r.console.screen_rows = c.rows;
    SessionRecord record(RecordPlace{"/home/user/rec.sh", false, ""}, {});
    r.io.listener = &record;
    LineCounter counter;
    EXPECT_EQ(r.Lines(40, counter), c.flow);
    EXPECT_EQ(record.KeyLines(), c.events);
  }
}

TEST(ScreenfulPause, AResizeDuringAPauseIsTakenAtTheNextPage) {
  testing::FakeTerminal terminal;
  // A real TerminalConsole on a fake terminal, since the change of size has to arrive through the
  // terminal's input.
  TerminalConsole console(terminal, {});
  console.StartScreen("A\nB\nC");
  testing::FakeClock clock;
  Interaction io{console, clock, 0.0};
  ReportFile report(io, 6);
  // The resize comes while the first pause waits; each Enter is typed after the pause has begun.
  terminal.SendResize(15);
  for (int i = 0; i < 3; ++i) terminal.Send("\r", 100);
  LineCounter counter;
  for (int i = 1; i <= 50; ++i) ASSERT_EQ(WriteReportLine(report, Numbered("L", i), counter), Flow::Continue);
  // The last line written before each prompt.
  std::vector<std::string> before_prompts;
  const std::string& out = terminal.written;
  for (std::size_t at = out.find("ENTER TO CONTINUE: "); at != std::string::npos;
       at = out.find("ENTER TO CONTINUE: ", at + 1)) {
    // Searches backwards from the prompt for the nearest L, which begins the last line written;
    // its text runs up to the carriage return.
    const std::size_t line = out.rfind('L', at);
    before_prompts.push_back(out.substr(line, out.find('\r', line) - line));
  }
  EXPECT_EQ(before_prompts, (std::vector<std::string>{"L18", "L29", "L40"}))
      << "18 lines on 25 rows, then 11 on 15 rows";
}

TEST(ScreenfulPause, CtrlCThenAnotherKeyContinues) {
  // The "x" cancels the abort and also ends the pause: L19 follows without a second prompt, and
  // the Enter is left for the pause after L36.
  Reporting r("<CtrlC>x<Enter>");
  LineCounter counter;
  ASSERT_EQ(r.Lines(40, counter), Flow::Continue);
  const std::string text = r.console.Text();
  EXPECT_NE(text.find("L18\nENTER TO CONTINUE:\nYou requested program abort\n"
                      "Press TAB to confirm, any other key to cancel\nL19\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("L36\nENTER TO CONTINUE:\nL37\n"), std::string::npos) << "the next pause asks again";
  EXPECT_NE(text.find("L40\n"), std::string::npos);
}

TEST(ScreenfulPause, CtrlCThenTabOrEndOfInputEnds) {
  // Input that runs out counts as a yes to the abort question, and at the pause itself it ends the
  // program without that question.
  for (const char* typing : {"<CtrlC><Tab>", "<CtrlC>", ""}) {
    SCOPED_TRACE(typing);
    Reporting r(typing);
    LineCounter counter;
    EXPECT_EQ(r.Lines(40, counter), Flow::End);
    const std::string text = r.console.Text();
    EXPECT_NE(text.find("DATE: "), std::string::npos) << "the closing line is written";
    EXPECT_EQ(text.find("L19"), std::string::npos) << "nothing is written after the end";
  }
}

TEST(ReportWriteFailure, EveryWriterStopsAtAFailedWrite) {
  const struct {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers.
    Flow (*write)(ReportFile&, LineCounter&);
  } writers[] = {
      {"line", [](ReportFile& f, LineCounter& c) { return WriteReportLine(f, "abcdef", c); }},
      {"item", [](ReportFile& f, LineCounter& c) { return WriteReportItem(f, 1, "abcdef", c); }},
      {"line end of an item", [](ReportFile& f, LineCounter& c) { return WriteReportItem(f, 6, "abcd", c); }},
      {"row end",
       [](ReportFile& f, LineCounter& c) {
         // Item 1 of 6 leaves the line open, so the line end is left to EndReportRow.
         if (WriteReportItem(f, 1, "abcd", c) == Flow::End) return Flow::End;
         return EndReportRow(f, 1, c);
       }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    Reporting r;
    // Six characters run past position 5 by themselves. "abcd" fits, and only its two-byte line
    // end goes beyond, which puts the failure into the step that ends the line.
    r.fs.default_fail_write_at = 5;
    r.ToFile();
    LineCounter counter;
    EXPECT_EQ(w.write(r.report, counter), Flow::End);
    EXPECT_EQ(r.console.beeps, 1);
    EXPECT_EQ(r.console.Text(), kWriteFailure);
    EXPECT_EQ(counter.count, 0) << "a failed line is not counted";
    EXPECT_TRUE(r.report.WriteFailed()) << "so that the caller tells it from the program's end";
  }
}

TEST(ReportWriteFailure, AWaitGivenUpAtTheAbortQuestionIsNoWriteError) {
  // The abort question has written the closing line already: nothing follows it.
  Reporting r;
  // The path has to be a FIFO before the report is bound to it; with `waits` set, the write then
  // comes to ask the hook whether to go on waiting.
  FakeFileSystem::File& fifo = r.fs.Add("/out/report.txt");
  fifo.fifo = true;
  fifo.waits = 1;
  struct GiveUp : WaitHook {
    bool KeepWaiting() override { return false; }
  } give_up;
  r.io.FileWait = &give_up;
  r.ToFile();
  LineCounter counter;
  EXPECT_EQ(WriteReportLine(r.report, "abcdef", counter), Flow::End);
  EXPECT_EQ(r.console.Text(), "");
  EXPECT_EQ(r.console.beeps, 0);
  // Abandoned is what tells a wait given up from a failed write, as the writer returns Flow::End
  // for both.
  EXPECT_EQ(r.report.FileStatus().failed, OutputStep::Abandoned);
}

TEST(ReportBinding, FileScreenAndClose) {
  {
    Reporting r;
    r.fs.refuse_create.insert("/out/report.txt");
    EXPECT_FALSE(testing::BindReport(r.report, r.fs, "/out/report.txt"));
    EXPECT_FALSE(r.report.OutputToFile()) << "a refused file leaves the report on the screen";
    LineCounter counter;
    ASSERT_EQ(WriteReportLine(r.report, "on screen", counter), Flow::Continue);
    EXPECT_EQ(r.console.Text(), "on screen\n");
  }
  {
    Reporting r;
    // The failure comes only at the close, so the result of Close has to be checked even when the
    // writes before it went well.
    r.fs.Add("/out/report.txt").fail_close = true;
    r.ToFile();
    EXPECT_FALSE(r.report.Close());
    EXPECT_FALSE(r.report.OutputToFile()) << "after Close the report is on the screen again";
    EXPECT_TRUE(r.report.Close()) << "the screen has nothing to finish";
  }
}

TEST(ReportBinding, AnOpenedOutputAndWhatBecameOfIt) {
  Reporting r;
  EXPECT_EQ(r.report.FileStatus().target, TargetState::Pending) << "nothing bound yet";
  r.fs.Add("/out/fifo").fifo = true;
  // Bound straight from OpenOutput, without the BindReport helper, so the test sees what Bind
  // itself does.
  r.report.Bind(r.fs.OpenOutput("/out/fifo", nullptr).file);
  ASSERT_TRUE(r.report.OutputToFile());
  LineCounter counter;
  ASSERT_EQ(WriteReportLine(r.report, "abc", counter), Flow::Continue);
  // Three characters and the two bytes of the line end.
  EXPECT_EQ(r.report.FileStatus().bytes_written, 5);
  EXPECT_TRUE(r.report.Close());
  // Read after the close, when the report no longer writes to a file, to show that the status
  // outlives the binding.
  const OutputStatus status = r.report.FileStatus();
  EXPECT_EQ(status.target, TargetState::Replaced) << "kept after the close";
  EXPECT_TRUE(status.direct);
  EXPECT_EQ(status.bytes_written, 5);
  EXPECT_FALSE(r.report.WriteFailed());

  r.report.Bind(nullptr);
  EXPECT_FALSE(r.report.OutputToFile()) << "a null file leaves the report on the screen";
}

}  // namespace
}  // namespace morvalix
