#include "dataio/save_data_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dataio/line_continuation.h"
#include "dataio/report_lines.h"
#include "dosutil/fixed_point.h"
#include "platform/real_file_system.h"
#include "support/bound_report.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeFileSystem;

using Obs = std::optional<double>;
constexpr std::nullopt_t M = std::nullopt;

// A prefix and a number; built without operator+ on a literal, which GCC 12 misreports at -O3 (-Wrestrict).
std::string Numbered(const char* prefix, int i) {
  std::string text(prefix);
  text += std::to_string(i);
  return text;
}

const std::string kWriteFailure = "I/O error: Device not ready or is full\n";

// A data set of the given names and observation rows, with leftovers of an earlier, larger data
// set in the next column and the next slot.
std::unique_ptr<Workspace> DataSet(const std::vector<std::string>& names, const std::vector<std::vector<Obs>>& rows) {
  auto ws = std::make_unique<Workspace>();
  for (int v = 1; v <= MaxVariables; ++v) {
    ws->name(v) = "OLD" + std::to_string(v);
    for (int i = 1; i <= ObservationSlots; ++i) ws->value(v, i) = 999.0;
  }
  ws->NumberOfVariables = static_cast<int>(names.size());
  ws->NumberOfObservations = static_cast<int>(rows.size());
  for (std::size_t v = 0; v < names.size(); ++v) {
    ws->name(static_cast<int>(v) + 1) = names[v];
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Obs& o = rows[i][v];
      ws->value(static_cast<int>(v) + 1, static_cast<int>(i) + 1) = o.value_or(0.0);
      ws->missing(static_cast<int>(v) + 1, static_cast<int>(i) + 1) = o ? 0 : 1;
    }
  }
  return ws;
}

struct Saving : testing::Dialog {
  explicit Saving(int columns = 6, std::string_view typing = "") : Dialog(typing), report(io, columns) {}
  // Saves to /out/new.dat and gives the bytes written there.
  std::string ToFile(const Workspace& ws) {
    EXPECT_TRUE(testing::BindReport(report, fs, "/out/new.dat"));
    EXPECT_EQ(SaveDataSet(report, ws, NumberFieldWidth, NumberDecimals), Flow::Continue);
    EXPECT_TRUE(report.Close());
    return fs.files["/out/new.dat"].content;
  }

  FakeFileSystem fs;
  ReportFile report;
};

// An item as it stands in a saved file: a blank and the text right-justified in 12 characters.
std::string Item(const std::string& text) { return std::string(text.size() < 12 ? 13 - text.size() : 1, ' ') + text; }

TEST(SaveDataSet, NamesRowAndObservationRows) {
  const auto ws = DataSet({"X", "Y", "LNX"}, {{1, 10, 0}, {M, 20, 3.5}});
  Saving s;
  EXPECT_EQ(s.ToFile(*ws),
            "            X            Y          LNX\r\n"
            "        1.000       10.000        0.000\r\n"
            "            #       20.000        3.500\r\n");
  EXPECT_EQ(s.console.Text(), "");
}

TEST(SaveDataSet, ValuesRoundedWideAndNegative) {
  const auto ws =
      DataSet({"A", "PRICEINDEX", "C"},
              {{2.302585, 123456789.5, -0.5}, {-10000000.0, -9999999.9994, -0.0}, {0.0004, 99999999.9996, 7}});
  Saving s;
  EXPECT_EQ(s.ToFile(*ws),
            "            A   PRICEINDEX            C\r\n"
            "        2.303 123456789.500       -0.500\r\n"
            " -10000000.000 -9999999.999        0.000\r\n"
            "        0.000 100000000.000        7.000\r\n");
}

// The lines of one row of `items` when only the reader's 132 characters break it: a line is
// continued with "&" before an item that would make it (with the "&" it may still need) longer.
std::string BrokenAt132(const std::vector<std::string>& items) {
  std::string text, line;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::size_t mark = k + 1 == items.size() ? 0 : 1;
    if (!line.empty() && line.size() + items[k].size() + mark > 132) {
      text += line + "&\r\n";
      line.clear();
    }
    line += items[k];
  }
  return text + line + "\r\n";
}

TEST(SaveDataSet, FieldsOfEveryWidthOnLinesOfAnyLength) {
  // Fifteen items to a line, of values written whole far beyond the field (1E38 has 39 digits)
  // and of values of the field's width, so that rows run to several hundred characters and are
  // continued where a line would pass 132.
  const std::vector<double> values = {-1e38, 1e20, 4503599627370.4995, 123.456, 9007199254740993.0, -0.0004};
  const std::vector<std::string> texts = {"-100000000000000000000000000000000000000.000",
                                          "100000000000000000000.000",
                                          "4503599627370.499",
                                          "123.456",
                                          "9007199254740992.000",
                                          "-0.000"};
  std::vector<std::string> names;
  std::vector<Obs> row;
  std::vector<std::string> name_items, value_items;
  for (int v = 1; v <= 15; ++v) {
    names.push_back(Numbered("V", v));
    row.push_back(values[static_cast<std::size_t>(v) % values.size()]);
    name_items.push_back(Item(names.back()));
    value_items.push_back(Item(texts[static_cast<std::size_t>(v) % values.size()]));
  }
  const auto ws = DataSet(names, {row, row});
  Saving s(15);
  const std::string values_rows = BrokenAt132(value_items);
  EXPECT_EQ(s.ToFile(*ws), BrokenAt132(name_items) + values_rows + values_rows);
}

TEST(SaveDataSet, ItemsPerLineAndContinuationMarks) {
  const struct {
    int variables;
    int columns;
    std::vector<int> line_ends;  // the items after which a line ends
  } cases[] = {
      {6, 6, {6}}, {7, 6, {6, 7}}, {12, 6, {6, 12}}, {13, 6, {6, 12, 13}}, {3, 1, {1, 2, 3}}, {5, 15, {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.variables) + " variables, " + std::to_string(c.columns) + " per line");
    std::vector<std::string> names;
    std::vector<Obs> row;
    for (int v = 1; v <= c.variables; ++v) {
      names.push_back(Numbered("V", v));
      row.push_back(v);
    }
    const auto ws = DataSet(names, {row});
    std::string names_text, values_text;
    for (int v = 1; v <= c.variables; ++v) {
      names_text += Item(Numbered("V", v));
      values_text += Item(std::to_string(v) + ".000");
      for (int end : c.line_ends) {
        if (end != v) continue;
        const std::string mark = v < c.variables ? "&" : "";
        names_text += mark + "\r\n";
        values_text += mark + "\r\n";
      }
    }
    Saving s(c.columns);
    EXPECT_EQ(s.ToFile(*ws), names_text + values_text);
  }
}

TEST(SaveDataSet, SevenItemsWrittenOut) {
  const auto ws = DataSet({"A", "B", "C", "D", "E", "F", "G"}, {{1, 2, 3, 4, 5, 6, M}});
  Saving s;
  EXPECT_EQ(s.ToFile(*ws),
            "            A            B            C            D            E            F&\r\n"
            "            G\r\n"
            "        1.000        2.000        3.000        4.000        5.000        6.000&\r\n"
            "            #\r\n");
}

// The lines of a saved text, without their CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(SaveDataSet, ALineThatTheNextItemWouldMakeTooLongIsContinuedFirst) {
  // Six values of 23 characters make 138: the sixth goes on a line of its own.
  const std::string wide = " -11000000000000000.000";
  const auto six = DataSet({"A", "B", "C", "D", "E", "F"}, {std::vector<Obs>(6, -11000000000000000.0)});
  Saving s;
  const std::string names = Item("A") + Item("B") + Item("C") + Item("D") + Item("E") + Item("F") + "\r\n";
  EXPECT_EQ(s.ToFile(*six), names + wide + wide + wide + wide + wide + "&\r\n" + wide + "\r\n");

  // With /c15 ten items and the mark fill 131 characters; the group of fifteen still ends a line.
  std::vector<std::string> many;
  std::vector<Obs> row;
  for (int v = 1; v <= 25; ++v) {
    many.push_back(Numbered("V", v));
    row.push_back(v);
  }
  const auto ws = DataSet(many, {row});
  Saving c15(15);
  std::string expected;
  for (int v = 1; v <= 25; ++v) {
    expected += Item(Numbered("V", v));
    if (v == 10 || v == 15) expected += "&\r\n";
  }
  expected += "\r\n";
  const std::string saved = c15.ToFile(*ws);
  EXPECT_EQ(saved.substr(0, expected.size()), expected);
  EXPECT_EQ(Lines(saved).size(), 6u);
}

TEST(SaveDataSet, NoSavedLinePassesTheLongestRowTheReaderTakes) {
  const double values[] = {1.0, -11000000000000000.0, 123456789.5, -1.7e38};
  for (int columns = 1; columns <= 15; ++columns) {
    for (const double value : values) {
      SCOPED_TRACE(std::to_string(columns) + " per line, " + std::to_string(value));
      std::vector<std::string> names;
      for (int v = 1; v <= 25; ++v) names.push_back(Numbered("VARIABLE", v));
      const auto ws = DataSet(names, {std::vector<Obs>(25, value), std::vector<Obs>(25, M)});
      Saving s(columns);
      const std::vector<std::string> lines = Lines(s.ToFile(*ws));
      for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<std::size_t>(MaxSavedLineLength));
      // Every line but each row's last ends in the continuation mark.
      int marks = 0;
      for (const std::string& line : lines) marks += line.back() == '&' ? 1 : 0;
      EXPECT_EQ(marks, static_cast<int>(lines.size()) - 3);
    }
  }
}

// The lines of one row of items as a saved file holds them: `columns` items to a line, and a line
// continued before an item that would make it (with the "&" it may still need) longer than 132.
std::string SavedRow(const std::vector<std::string>& items, int columns) {
  std::string text, line;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const bool last = k + 1 == items.size();
    if (!line.empty() && line.size() + items[k].size() + (last ? 0 : 1) > 132) {
      text += line + "&\r\n";
      line.clear();
    }
    line += items[k];
    if ((k + 1) % static_cast<std::size_t>(columns) == 0 || last) {
      text += line + (last ? "\r\n" : "&\r\n");
      line.clear();
    }
  }
  return text;
}

TEST(SaveDataSet, RandomDataSetsAsEachItemIsWritten) {
  // Data sets of every size and line length, with missing values, values of every magnitude, of
  // the field's width and wider: each row as its items, written one by one, make it.
  std::uint64_t state = 404;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 11;
  };
  for (int set = 0; set < 300; ++set) {
    const int variables = 1 + static_cast<int>(next() % MaxVariables);
    const int observations = static_cast<int>(next() % 140);
    const int columns = 1 + static_cast<int>(next() % 15);
    // Most sets have few values too wide for the field, some none, some many.
    const std::uint64_t wide_in = set % 3 == 0 ? 0 : 1 + next() % 400;
    std::vector<std::string> names;
    std::vector<std::string> name_items;
    for (int v = 1; v <= variables; ++v) {
      names.push_back(Numbered(next() % 5 == 0 ? "VARIABLE" : "V", v));
      name_items.push_back(Item(names.back()));
    }
    std::vector<std::vector<Obs>> rows;
    std::string expected = SavedRow(name_items, columns);
    for (int i = 0; i < observations; ++i) {
      std::vector<Obs> row;
      std::vector<std::string> items;
      for (int v = 0; v < variables; ++v) {
        const std::uint64_t kind = next() % 10;
        Obs value;
        if (kind == 0 && set % 4 != 0) {
          value = M;
        } else if (wide_in != 0 && next() % wide_in == 0) {
          value = (next() % 2 == 0 ? -1.0 : 1.0) * std::pow(10.0, 7 + static_cast<int>(next() % 25)) * 1.5;
        } else if (kind < 5) {
          value = static_cast<double>(next() % 200000000) / std::pow(10.0, static_cast<int>(next() % 9)) - 1000.0;
        } else {
          value = (static_cast<double>(next() % 2000001) - 1000000.0) / 16.0;
        }
        row.push_back(value);
        items.push_back(" " + (value ? FixedPointText(*value, NumberFieldWidth, NumberDecimals)
                                     : std::string(NumberFieldWidth - 1, ' ') + "#"));
      }
      expected += SavedRow(items, columns);
      rows.push_back(row);
    }
    SCOPED_TRACE(std::to_string(variables) + " variables, " + std::to_string(observations) + " observations, " +
                 std::to_string(columns) + " per line, set " + std::to_string(set));
    const auto ws = DataSet(names, rows);
    Saving s(columns);
    ASSERT_EQ(s.ToFile(*ws), expected);
  }
}

std::unique_ptr<Workspace> ThreeBy(int observations) {
  std::vector<std::vector<Obs>> rows;
  for (int i = 1; i <= observations; ++i) rows.push_back({i, M, -i});
  return DataSet({"X", "Y", "Z"}, rows);
}

TEST(SaveDataSet, ToTheScreenPausesAfterEachScreenful) {
  const auto ws = ThreeBy(40);
  Saving s(6, "<Enter><Enter>");
  ASSERT_EQ(SaveDataSet(s.report, *ws, NumberFieldWidth, NumberDecimals), Flow::Continue);
  const std::vector<std::string> rows = s.console.Rows();
  ASSERT_EQ(rows.size(), 41u + 2u + 1u);
  EXPECT_EQ(rows[0], "            X            Y            Z");
  EXPECT_EQ(rows[17], "       17.000            #      -17.000");
  EXPECT_EQ(rows[18], "ENTER TO CONTINUE:");
  EXPECT_EQ(rows[19], "       18.000            #      -18.000");
  EXPECT_EQ(rows[36], "       35.000            #      -35.000");
  EXPECT_EQ(rows[37], "ENTER TO CONTINUE:");
  EXPECT_EQ(rows[42], "       40.000            #      -40.000");
  EXPECT_EQ(s.console.Text().find('\r'), std::string::npos) << "screen lines end with a line feed only";
}

TEST(SaveDataSet, ToAFileNeverPauses) {
  const auto ws = ThreeBy(40);
  Saving s(6, "<Enter><Enter>");
  const std::string file = s.ToFile(*ws);
  EXPECT_EQ(s.console.keys_read, 0);
  EXPECT_EQ(file.size(), 41u * 41u);
}

TEST(SaveDataSet, AbortAtAPauseStopsTheSave) {
  const auto ws = ThreeBy(40);
  Saving s(6, "<CtrlC><Tab>");
  EXPECT_EQ(SaveDataSet(s.report, *ws, NumberFieldWidth, NumberDecimals), Flow::End);
  EXPECT_EQ(s.console.Text().find("18.000"), std::string::npos);
}

TEST(SaveDataSet, AFullDataSetGoesToTheFileInAFewLargeWrites) {
  std::vector<std::string> names;
  for (int v = 1; v <= MaxVariables; ++v) names.push_back(Numbered("V", v));
  std::vector<std::vector<Obs>> rows;
  std::string expected;
  for (int v = 1; v <= MaxVariables; ++v) expected += Item(names[v - 1]) + (v % 6 == 0 ? "&\r\n" : "");
  expected += "\r\n";
  for (int i = 1; i <= MaxObservations; ++i) {
    std::vector<Obs> row;
    for (int v = 1; v <= MaxVariables; ++v) {
      const bool missing = (i + v) % 97 == 0;
      row.push_back(missing ? Obs{} : Obs{i * 1000.0 + v + 0.5});
      expected += Item(missing ? "#" : std::to_string(i * 1000 + v) + ".500") + (v % 6 == 0 ? "&\r\n" : "");
    }
    expected += "\r\n";
    rows.push_back(row);
  }
  const auto ws = DataSet(names, rows);
  Saving s;
  EXPECT_EQ(s.ToFile(*ws), expected);
  EXPECT_LE(s.fs.write_sizes.size(), expected.size() / ReportBlockBytes + 1);
}

TEST(SaveDataSet, AFailedWriteEndsTheSave) {
  const auto ws = ThreeBy(40);
  Saving s;
  s.fs.default_fail_write_at = 100;
  ASSERT_TRUE(testing::BindReport(s.report, s.fs, "/out/new.dat"));
  EXPECT_EQ(SaveDataSet(s.report, *ws, NumberFieldWidth, NumberDecimals), Flow::End);
  EXPECT_EQ(s.console.Text(), kWriteFailure);
  EXPECT_EQ(s.console.beeps, 1);
}

TEST(SaveDataSet, TheFullDeviceEndsWithTheWriteError) {
  struct stat st {};
  if (::stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full here";
  RealFileSystem fs;
  for (int observations : {3, 100}) {
    // A device gets every write at once, so even the first item fails there.
    SCOPED_TRACE(observations);
    const auto ws = ThreeBy(observations);
    Saving s;
    ASSERT_TRUE(testing::BindReport(s.report, fs, "/dev/full"));
    EXPECT_EQ(SaveDataSet(s.report, *ws, NumberFieldWidth, NumberDecimals), Flow::End);
    EXPECT_EQ(s.console.Text(), kWriteFailure);
    EXPECT_EQ(s.console.beeps, 1);
  }
}

}  // namespace
}  // namespace morvalix
