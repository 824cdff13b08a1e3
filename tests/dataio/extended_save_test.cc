#include "dataio/extended_save.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "dataio/row_limits.h"
#include "support/dialog.h"
#include "support/fakes.h"
#include "transform/columns.h"

namespace morvalix {
namespace {

using testing::M;
using testing::Obs;

std::unique_ptr<Workspace> DataSet(const std::vector<std::string>& names, const std::vector<std::vector<Obs>>& rows) {
  auto ws = std::make_unique<Workspace>();
  ws->NumberOfVariables = static_cast<int>(names.size());
  ws->NumberOfObservations = static_cast<int>(rows.size());
  for (std::size_t v = 0; v < names.size(); ++v) {
    const int variable = static_cast<int>(v) + 1;
    ws->name(variable) = names[v];
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ws->value(variable, static_cast<int>(i) + 1) = rows[i][v].value_or(0.0);
      ws->missing(variable, static_cast<int>(i) + 1) = rows[i][v] ? 0 : 1;
    }
  }
  return ws;
}

struct Saving : testing::Dialog {
  explicit Saving(int columns = 6, std::string_view typing = "") : Dialog(typing), report(io, columns) {}
  // Saves to /out/new.dat and gives the bytes written there.
  std::string ToFile(const Workspace& ws, const std::vector<std::string>& rows = {}) {
    EXPECT_TRUE(report.BindToFile(fs, "/out/new.dat"));
    EXPECT_EQ(SaveDataSetExtended(report, ws, rows), Flow::Continue);
    EXPECT_TRUE(report.Close());
    return fs.files["/out/new.dat"].content;
  }

  testing::FakeFileSystem fs;
  ReportFile report;
};

// The lines of a saved text, without their CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(SaveDataSetExtended, NamesRowAndExactValues) {
  const auto ws = DataSet({"X", "Y", "LNX"}, {{1, 10, 0}, {M, 20, 3.5}, {0.0000123, 1.0 / 3.0, -0.0}, {5, -2.5, 1e8}});
  Saving s;
  EXPECT_EQ(s.ToFile(*ws),
            "            X            Y          LNX\r\n"
            "        1.000       10.000        0.000\r\n"
            "            #       20.000        3.500\r\n"
            "    0.0000123 0.3333333333333333        0.000\r\n"
            "        5.000       -2.500 100000000.000\r\n");
  EXPECT_EQ(s.console.Text(), "");
}

TEST(SaveDataSetExtended, WhereALineBreaks) {
  const std::size_t limit = MaxRowLength;
  const struct {
    const char* name;
    int on_line;
    std::size_t line_length;
    std::size_t item_length;
    bool last;
    int columns;
    bool starts_line;
  } cases[] = {
      {"the first item of a row", 0, 0, 13, false, 1, false},
      {"an item too long for any line, first on its line", 0, 0, 328, false, 6, false},
      {"after ColumnsPerRow items", 6, 78, 13, false, 6, true},
      {"after one item with one per line", 1, 13, 13, true, 1, true},
      {"room for the item and a mark", 2, 100, 31, false, 15, false},
      {"room for the item but not for a mark", 2, 100, 32, false, 15, true},
      {"the last item needs no room for a mark", 2, 100, 32, true, 15, false},
      {"the last item one past the limit", 2, 100, 33, true, 15, true},
      {"a long item after a short one", 1, 13, 328, true, 15, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.line_length, limit);
    EXPECT_EQ(ExtendedItemStartsLine(c.on_line, c.line_length, c.item_length, c.last, c.columns), c.starts_line);
  }
}

TEST(SaveDataSetExtended, LinesBreakAfterColumnsPerRowItemsOrBeforeTheyPass132Characters) {
  // Items of 19 characters: six of them and a mark make 115, a seventh would make 134.
  const double third = 1.0 / 3.0;
  const struct {
    int variables;
    int columns;
    std::vector<int> items_per_line;
  } cases[] = {
      {7, 15, {6, 1}}, {12, 15, {6, 6}}, {13, 15, {6, 6, 1}}, {7, 4, {4, 3}}, {3, 1, {1, 1, 1}}, {6, 6, {6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.variables) + " variables, " + std::to_string(c.columns) + " per line");
    std::vector<std::string> names;
    std::vector<Obs> row;
    for (int v = 1; v <= c.variables; ++v) {
      names.push_back("V" + std::to_string(v));
      row.push_back(third);
    }
    const auto ws = DataSet(names, {row});
    Saving s(c.columns);
    const std::vector<std::string> lines = Lines(s.ToFile(*ws));
    // The observation's lines follow the names row's, which are shorter items.
    const std::size_t lines_of_values = c.items_per_line.size();
    ASSERT_GE(lines.size(), 1 + lines_of_values);
    const std::size_t first = lines.size() - lines_of_values;
    const std::string item = " 0.3333333333333333";
    for (std::size_t l = 0; l < lines_of_values; ++l) {
      std::string expected;
      for (int k = 0; k < c.items_per_line[l]; ++k) expected += item;
      if (l + 1 < lines_of_values) expected += "&";
      EXPECT_EQ(lines[first + l], expected);
      EXPECT_LE(lines[first + l].size(), static_cast<std::size_t>(MaxRowLength));
    }
  }
}

TEST(SaveDataSetExtended, AnItemTooLongForALineStandsAlone) {
  const auto ws = DataSet({"A", "B", "C"}, {{1, -DBL_MIN, 2}});
  Saving s(15);
  const std::vector<std::string> lines = Lines(s.ToFile(*ws));
  const std::string tiny = " -0." + std::string(307, '0') + "22250738585072014";
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "        1.000&");
  EXPECT_EQ(lines[2], tiny + "&");
  EXPECT_EQ(lines[2].size(), static_cast<std::size_t>(ExtendedMaxRowLength)) << "the longest row there is";
  EXPECT_EQ(lines[3], "        2.000");
}

TEST(SaveDataSetExtended, NamesAreWrittenByteForByteToTheFileAndTheScreen) {
  const auto ws = DataSet({"\xc3\x84\xc3\x85\xc3\x96", "PRICE_A"}, {{1, 2}});
  Saving s;
  EXPECT_EQ(s.ToFile(*ws),
            "          \xc3\x84\xc3\x85\xc3\x96      PRICE_A\r\n"
            "        1.000        2.000\r\n");
  Saving screen;
  screen.report.BindToScreen();
  ASSERT_EQ(SaveDataSetExtended(screen.report, *ws, {}), Flow::Continue);
  EXPECT_EQ(screen.console.Text(),
            "          \xc3\x84\xc3\x85\xc3\x96      PRICE_A\n"
            "        1.000        2.000\n");
}

TEST(SaveDataSetExtended, CommentRowsComeFirstAsGiven) {
  const auto ws = DataSet({"X"}, {{1}});
  Saving s;
  const std::vector<std::string> rows = {"! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from /home/\xc3\xa4sa/data.dat",
                                         "! LNX = LOGAE(X)"};
  EXPECT_EQ(s.ToFile(*ws, rows),
            "! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from /home/\xc3\xa4sa/data.dat\r\n"
            "! LNX = LOGAE(X)\r\n"
            "            X\r\n"
            "        1.000\r\n");
}

TEST(SaveDataSetExtended, ACommentRowCannotBreakTheFile) {
  const auto ws = DataSet({"X"}, {{1}});
  {
    // A line feed would make the rest of the row a names row, a Ctrl+Z would end the text.
    Saving s;
    const std::string file = s.ToFile(*ws, {"! from /tmp/a\nEVIL\r\x1a.dat"});
    EXPECT_EQ(file,
              "! from /tmp/a\xe2\x97\x99"
              "EVIL\xe2\x99\xaa\xe2\x86\x92.dat\r\n"
              "            X\r\n"
              "        1.000\r\n");
  }
  {
    // A row longer than the reader takes goes on as further comment rows.
    Saving s;
    const std::string row = "! from /" + std::string(400, 'd') + "/\xc3\xa4.dat";
    const std::vector<std::string> lines = Lines(s.ToFile(*ws, {row}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], row.substr(0, ExtendedMaxRowLength));
    EXPECT_EQ(lines[1], "!" + std::string(400 - (ExtendedMaxRowLength - 8), 'd') + "/\xc3\xa4.dat");
    EXPECT_EQ(lines[2], "            X");
  }
  {
    // Nor does a row end inside a character of more than one byte.
    Saving s;
    const std::string row = "! " + std::string(ExtendedMaxRowLength - 3, 'd') + "\xc3\xa4.dat";
    const std::vector<std::string> lines = Lines(s.ToFile(*ws, {row}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "! " + std::string(ExtendedMaxRowLength - 3, 'd'));
    EXPECT_EQ(lines[1], "!\xc3\xa4.dat");
  }
}

TEST(SaveDataSetExtended, OnTheScreenACommentRowShowsEveryByteOnItsRow) {
  // The name of the input in the row of the history may hold a line feed; the screen shows its
  // glyph, as it shows every other control byte, and the row goes on.
  const auto ws = DataSet({"X"}, {{1}});
  Saving s;
  s.report.BindToScreen();
  ASSERT_EQ(SaveDataSetExtended(s.report, *ws, std::vector<std::string>{"! from /tmp/a\nEVIL\r\x1a\a.dat"}),
            Flow::Continue);
  EXPECT_EQ(s.console.Rows(),
            (std::vector<std::string>{"! from /tmp/a\nEVIL\r\x1a\a.dat", "            X", "        1.000", ""}));
  EXPECT_EQ(s.console.beeps, 0);
}

TEST(SaveDataSetExtended, ToTheScreenPausesAfterEachScreenful) {
  std::vector<std::vector<Obs>> rows;
  for (int i = 1; i <= 20; ++i) rows.push_back({i});
  const auto ws = DataSet({"X"}, rows);
  Saving s(6, "<Enter>");
  s.report.BindToScreen();
  ASSERT_EQ(SaveDataSetExtended(s.report, *ws, std::vector<std::string>{"! a comment row"}), Flow::Continue);
  const std::vector<std::string> screen = s.console.Rows();
  EXPECT_EQ(screen[0], "! a comment row");
  EXPECT_EQ(screen[1], "            X");
  EXPECT_EQ(screen[17], "       16.000");
  EXPECT_EQ(screen[18], "ENTER TO CONTINUE:");
  EXPECT_EQ(screen[19], "       17.000");
}

TEST(SaveDataSetExtended, AFailedWriteEndsTheSave) {
  std::vector<std::vector<Obs>> rows;
  for (int i = 1; i <= 40; ++i) rows.push_back({i, M});
  const auto ws = DataSet({"X", "Y"}, rows);
  for (const long at : {5L, 100L}) {
    SCOPED_TRACE(at);
    Saving s;
    s.fs.default_fail_write_at = at;
    ASSERT_TRUE(s.report.BindToFile(s.fs, "/out/new.dat"));
    EXPECT_EQ(SaveDataSetExtended(s.report, *ws, std::vector<std::string>{"! a comment row"}), Flow::End);
    EXPECT_EQ(s.console.Text(), "I/O error: Device not ready or is full\n");
    EXPECT_EQ(s.console.beeps, 1);
  }
}

}  // namespace
}  // namespace morvalix
