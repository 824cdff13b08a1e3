/*
 * Checks how ReportLines passes lines on to a report, either a file of the fake file system or the
 * screen. For a file the lines gather in a block that goes out when the next line no longer fits,
 * and Finish writes the rest, so a test must call Finish and then close the report before it looks
 * at the content. For the screen the lines appear at once, with the pauses that the shared
 * LineCounter brings about. The sizes of the single writes are compared as well as the text.
 */
#include "dataio/report_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/bound_report.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

// The whole console text after a failed write; comparing for equality also proves that it came
// only once.
const std::string kWriteFailure = "I/O error: Device not ready or is full\n";

struct Lines : testing::Dialog {
  explicit Lines(std::string_view typing = "") : Dialog(typing), report(io, 6) {}
  void ToFile() { ASSERT_TRUE(testing::BindReport(report, fs, "/out/lines.txt")); }
  // Adds `count` lines of `length` characters, each made of its number; the text they make in a file.
  std::string AddNumbered(ReportLines& lines, int count, std::size_t length, Flow& last) {
    // Stops at the first Flow other than Continue, which it leaves in `last`. The padding goes in
    // front, so number 7 at length 4 becomes "...7"; `length` must be no less than the digits of
    // `count`, as the subtraction is unsigned. The returned text has the line ends of a file, not
    // those of the screen.
    std::string expected;
    last = Flow::Continue;
    for (int i = 1; i <= count && last == Flow::Continue; ++i) {
      std::string line = std::to_string(i);
      line.insert(0, length - line.size(), '.');
      last = lines.Add(line);
      expected += line + "\r\n";
    }
    return expected;
  }

  // Declared before the report, so it is destroyed after it.
  testing::FakeFileSystem fs;
  ReportFile report;
  LineCounter counter;
};

TEST(ReportLines, AFileGetsItsLinesInBlocksOfAtMostTheBlockSize) {
  const struct {
    const char* name;
    int count;
    // Without the line end, which adds two bytes in a file: a length of ReportBlockBytes / 64 - 2
    // makes a line of one 64th of a block.
    std::size_t length;
  } cases[] = {
      {"no line", 0, 10},
      {"one line", 1, 40},
      {"lines of a saved data set", 2000, 103},
      {"lines that fill a block exactly", 2 * 64, ReportBlockBytes / 64 - 2},
      {"a line longer than a block", 3, ReportBlockBytes + 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lines t;
    t.ToFile();
    ReportLines lines(t.report, t.counter);
    Flow last{};
    const std::string expected = t.AddNumbered(lines, c.count, c.length, last);
    EXPECT_EQ(last, Flow::Continue);
    if (expected.size() <= ReportBlockBytes) {
      EXPECT_TRUE(t.fs.write_sizes.empty()) << "what fits a block waits for Finish";
    }
    ASSERT_EQ(lines.Finish(), Flow::Continue);
    ASSERT_TRUE(t.report.Close());
    EXPECT_EQ(t.fs.files["/out/lines.txt"].content, expected);
    std::size_t total = 0;
    for (std::size_t i = 0; i < t.fs.write_sizes.size(); ++i) {
      const std::size_t size = t.fs.write_sizes[i];
      total += size;
      // A line that is itself longer than a block has to go out in a write above the limit, so
      // that case is left out.
      if (c.length + 2 <= ReportBlockBytes) {
        EXPECT_LE(size, ReportBlockBytes) << "write " << i;
      }
      // Every block but the last was written only when the next line no longer fitted.
      if (i + 1 < t.fs.write_sizes.size()) {
        EXPECT_GT(size + c.length + 2, ReportBlockBytes) << "write " << i;
      }
    }
    EXPECT_EQ(total, expected.size());
    // The total divided by the block size, rounded up. One write more is allowed, because a block
    // may end short of its full size when the next line does not fit. For lines longer than a
    // block the limit is one write a line.
    const std::size_t fewest = (expected.size() + ReportBlockBytes - 1) / ReportBlockBytes;
    EXPECT_LE(t.fs.write_sizes.size(),
              c.length + 2 > ReportBlockBytes ? static_cast<std::size_t>(c.count) : fewest + 1);
    EXPECT_EQ(t.console.Text(), "");
  }
}

TEST(ReportLines, TheScreenGetsEachLineAtOnceWithItsPauses) {
  Lines t("<Enter>");
  ReportLines lines(t.report, t.counter);
  Flow last{};
  t.AddNumbered(lines, 20, 4, last);
  EXPECT_EQ(last, Flow::Continue);
  const std::vector<std::string> rows = t.console.Rows();
  ASSERT_GE(rows.size(), 20u);
  EXPECT_EQ(rows[0], "...1");
  EXPECT_EQ(rows[17], "..18");
  EXPECT_EQ(rows[18], "ENTER TO CONTINUE:");
  EXPECT_EQ(rows[19], "..19");
  EXPECT_EQ(lines.Finish(), Flow::Continue);
  EXPECT_EQ(t.console.Text().find('\r'), std::string::npos);
}

TEST(ReportLines, SeveralLinesAtOnceGoOutAsOneByOne) {
  // Groups of lines of every size, some larger than what is left of a block or than a block, to a
  // file and to the screen: the same writes of the same bytes, the same pauses.
  for (const bool to_file : {true, false}) {
    SCOPED_TRACE(to_file ? "file" : "screen");
    std::string enters;
    // More than are needed: 20 groups of at most 15 lines make 300 lines, or 16 pauses at 18 lines
    // a page.
    for (int i = 0; i < 100; ++i) enters += "<Enter>";
    Lines one_by_one(enters);
    Lines at_once(enters);
    if (to_file) {
      one_by_one.ToFile();
      at_once.ToFile();
    }
    ReportLines single(one_by_one.report, one_by_one.counter);
    ReportLines grouped(at_once.report, at_once.counter);
    const std::string line_end(one_by_one.report.LineEnd());
    // A fixed start gives the same groups in every run.
    std::uint64_t state = 7;
    for (int group = 0; group < (to_file ? 400 : 20); ++group) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      // The top four bits give 0 to 15 lines, so an empty group can reach AddLines too.
      const int count = static_cast<int>(state >> 60);
      std::string lines;
      for (int i = 0; i < count; ++i) {
        std::string line = std::to_string(group) + "." + std::to_string(i);
        // The shift moves on by 4 bits a line and starts again after 12 lines. Lengths stay below
        // 700 except in groups 0, 37, 74 and so on, where the factor 40 allows up to 27960
        // characters.
        line.append(static_cast<std::size_t>((state >> (4 * i % 48)) % 700) * (group % 37 == 0 ? 40 : 1), 'x');
        ASSERT_EQ(single.Add(line), Flow::Continue);
        lines += line + line_end;
      }
      ASSERT_EQ(grouped.AddLines(lines), Flow::Continue);
    }
    ASSERT_EQ(single.Finish(), Flow::Continue);
    ASSERT_EQ(grouped.Finish(), Flow::Continue);
    EXPECT_EQ(at_once.console.Text(), one_by_one.console.Text());
    if (to_file) {
      ASSERT_TRUE(one_by_one.report.Close());
      ASSERT_TRUE(at_once.report.Close());
      EXPECT_EQ(at_once.fs.files["/out/lines.txt"].content, one_by_one.fs.files["/out/lines.txt"].content);
      EXPECT_EQ(at_once.fs.write_sizes, one_by_one.fs.write_sizes);
      // Guards the comparison above against passing with too few blocks to show a difference.
      EXPECT_GT(one_by_one.fs.write_sizes.size(), 10u);
    }
  }
}

TEST(ReportLines, AFailedBlockWriteIsReportedOnce) {
  const struct {
    const char* name;
    // The byte position in the file at which writing fails. The 1000 lines of 42 bytes run past it
    // while lines are still being added; three lines make 126 bytes, which pass position 100 but
    // wait in the block until Finish.
    long fail_at;
    int count;
    bool fails_in_add;
  } cases[] = {
      {"the first block", 100, 1000, true},
      {"a later block", static_cast<long>(ReportBlockBytes) + 5, 1000, true},
      {"the last block, at Finish", 100, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lines t;
    t.fs.default_fail_write_at = c.fail_at;
    t.ToFile();
    ReportLines lines(t.report, t.counter);
    Flow last{};
    t.AddNumbered(lines, c.count, 40, last);
    EXPECT_EQ(last, c.fails_in_add ? Flow::End : Flow::Continue);
    if (!c.fails_in_add) {
      EXPECT_EQ(lines.Finish(), Flow::End);
    }
    EXPECT_EQ(t.console.Text(), kWriteFailure);
    EXPECT_EQ(t.console.beeps, 1);
    EXPECT_FALSE(t.report.Close());
    EXPECT_EQ(t.fs.files.count("/out/lines.txt"), 0u) << "no file cut short is put in place";
  }
}

}  // namespace
}  // namespace morvalix
