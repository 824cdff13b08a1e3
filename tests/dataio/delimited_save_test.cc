#include "dataio/delimited_save.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dataio/extended_save.h"
#include "dataio/table_reader.h"
#include "support/bound_report.h"
#include "support/dialog.h"
#include "support/fake_file_bytes.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

TEST(DelimiterForName, ByTheEndingInAnyCase) {
  const struct {
    const char* name;
    std::optional<char> delimiter;
  } cases[] = {{"out.csv", ','},   {"/home/a/OUT.CSV", ','}, {"x.Tsv", '\t'}, {"out.dat", std::nullopt},
               {".csv", std::nullopt}, {"csv", std::nullopt}, {"a.csv.gz", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(DelimiterForName(c.name), c.delimiter) << c.name;
}

TEST(DelimitedField, QuotedOnlyWhenItMustBe) {
  const struct {
    const char* field;
    char delimiter;
    const char* written;
  } cases[] = {
      {"plain", ',', "plain"},
      {"a,b", ',', "\"a,b\""},
      {"a,b", '\t', "\"a,b\""},
      {"a;b|c", ',', "\"a;b|c\""},
      {"a.b_c-d#", ',', "a.b_c-d#"},
      {"a\tb", '\t', "\"a\tb\""},
      {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
      {"two\nlines", ',', "\"two\nlines\""},
      {"cr\rhere", ',', "\"cr\rhere\""},
      {" padded", ',', "\" padded\""},
      {"padded ", ',', "\"padded \""},
      {"in side", ',', "\"in side\""},
      {"tab\t", ',', "\"tab\t\""},
      {"", ',', ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DelimitedField(c.field, c.delimiter), c.written) << c.field;
}

TEST(AppendShortestNumber, TheShortestTextThatReadsBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{1.5, "1.5"},     {0.1, "0.1"},         {1E20, "1e+20"},  {1E-300, "1e-300"}, {-0.0, "0"},
               {100, "100"},     {123456789, "123456789"}, {0.0001, "1e-04"}, {DBL_MAX, "1.7976931348623157e+308"},
               {4.9406564584124654E-324, "5e-324"}};
  for (const auto& c : cases) {
    std::string out = "x";
    AppendShortestNumber(out, c.value);
    EXPECT_EQ(out, std::string("x") + c.text);
  }
}

// A data set of random names, numbers of every size, missing values and text columns.
struct RandomDataSet {
  Workspace workspace;
  std::vector<bool> text;
};

std::string RandomText(std::mt19937_64& random, bool line_ends) {
  static const std::vector<std::string> pieces = {"a", "Z", "7", "0", ".", " ", ",", "\t", ";", "\"", "#", "-",
                                                  "\xc3\xa4", "\xe2\x82\xac", "2001-01-01", "1970Q1", "NA x", "'"};
  std::string text;
  const int length = static_cast<int>(random() % 8) + 1;
  for (int k = 0; k < length; ++k) text += pieces[random() % pieces.size()];
  if (line_ends && random() % 5 == 0) text += random() % 2 == 0 ? "\n" : "\r\n";
  // A text item is never empty or blank alone, and never one of the missing forms: those read
  // back as missing values.
  if (text.find_first_not_of(" \t") == std::string::npos) text += "t";
  return "t" + text;
}

double RandomValue(std::mt19937_64& random) {
  switch (random() % 6) {
    case 0:
      return static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000);
    case 1:
      return std::ldexp(static_cast<double>(random() >> 11), -53) * 1000.0;
    case 2: {
      // Any finite double, subnormals among them.
      double x = 0;
      do {
        x = std::bit_cast<double>(random());
      } while (!std::isfinite(x));
      return x;
    }
    case 3:
      return std::pow(10.0, static_cast<double>(static_cast<int>(random() % 47) - 30)) * (random() % 2 ? 1 : -1);
    case 4:
      return 0.1 * static_cast<double>(random() % 100);
    default:
      return random() % 2 == 0 ? 0.0 : -0.0;
  }
}

RandomDataSet MakeDataSet(std::mt19937_64& random, int rows, int columns, bool line_ends) {
  RandomDataSet data;
  Workspace& ws = data.workspace;
  ws.HoldVariables(columns);
  ws.NumberOfVariables = columns;
  ws.NumberOfObservations = rows;
  const auto size = static_cast<std::size_t>(rows);
  for (int v = 1; v <= columns; ++v) {
    ws.name(v) = (v % 3 == 0 ? "Gr\xc3\xb6\xc3\x9f" "e_" : v % 3 == 1 ? "x." : "Price") + std::to_string(v);
    const bool is_text = random() % 4 == 0;
    data.text.push_back(is_text);
    const double missing_share = static_cast<double>(random() % 3) * 0.1;
    TableColumn column;
    if (is_text) {
      column.kind = ColumnKind::Text;
      column.text.missing = MissingMask(size);
      column.text.offsets.push_back(0);
      for (std::size_t i = 0; i < size; ++i) {
        if (std::ldexp(static_cast<double>(random() >> 11), -53) < missing_share) {
          column.text.missing.Set(i);
        } else {
          column.text.bytes += RandomText(random, line_ends);
        }
        column.text.offsets.push_back(column.text.bytes.size());
      }
    } else {
      column.numbers.values.assign(size, 0.0);
      column.numbers.missing = MissingMask(size);
      for (std::size_t i = 0; i < size; ++i) {
        if (std::ldexp(static_cast<double>(random() >> 11), -53) < missing_share) {
          column.numbers.missing.Set(i);
        } else {
          column.numbers.values[i] = RandomValue(random);
        }
      }
    }
    ws.column(v) = Column(std::move(column));
  }
  return data;
}

struct Saving : testing::Dialog {
  Saving() : Dialog(""), report(io, 6) { io.mode = ExtendedMode; }
  testing::FakeFileSystem fs;
  ReportFile report;
};

// The bytes that a save of `ws` to `name` writes: CSV, TSV or the program's own format.
std::string Saved(const Workspace& ws, const std::string& name) {
  Saving s;
  EXPECT_TRUE(testing::BindReport(s.report, s.fs, name));
  const std::optional<char> delimiter = DelimiterForName(name);
  const Flow flow = delimiter ? SaveDataSetDelimited(s.report, ws, *delimiter) : SaveDataSetExtended(s.report, ws, {});
  EXPECT_EQ(flow, Flow::Continue);
  EXPECT_TRUE(s.report.Close());
  return s.fs.files[name].content;
}

void ExpectSameDataSet(const RandomDataSet& data, const TableReadResult& read) {
  const Workspace& ws = data.workspace;
  ASSERT_TRUE(read.ok) << read.error.message;
  EXPECT_TRUE(read.renamings.empty()) << read.renamings.front().written;
  ASSERT_EQ(read.table.rows, ws.NumberOfObservations);
  ASSERT_EQ(read.table.columns.size(), static_cast<std::size_t>(ws.NumberOfVariables));
  for (int v = 1; v <= ws.NumberOfVariables; ++v) {
    SCOPED_TRACE("variable " + ws.name(v));
    const TableColumn& back = read.table.columns[static_cast<std::size_t>(v - 1)];
    const Column& column = ws.column(v);
    EXPECT_EQ(back.name, ws.name(v));
    ASSERT_EQ(back.kind == ColumnKind::Text, data.text[static_cast<std::size_t>(v - 1)]);
    for (int i = 1; i <= ws.NumberOfObservations; ++i) {
      const auto at = static_cast<std::size_t>(i - 1);
      if (back.kind == ColumnKind::Text) {
        ASSERT_EQ(back.text.missing.Test(at), column.is_missing(i)) << "observation " << i;
        if (!column.is_missing(i)) {
          ASSERT_EQ(back.text.Item(at), column.item(i)) << "observation " << i;
        }
      } else {
        ASSERT_EQ(back.numbers.missing.Test(at), column.is_missing(i)) << "observation " << i;
        // Every bit, but that a zero is saved without its sign.
        if (!column.is_missing(i)) {
          const double value = column.value(i) == 0.0 ? 0.0 : column.value(i);
          ASSERT_EQ(std::bit_cast<std::uint64_t>(back.numbers.values[at]), std::bit_cast<std::uint64_t>(value))
              << "observation " << i << ": " << column.value(i);
        }
      }
    }
  }
}

// What a save writes as CSV, as TSV or in the program's own format reads back as the very data
// set that was saved: its names, every bit of every value, the missing values and the text
// columns' items; on data sets beyond the standard mode's 25 variables of 400 observations too.
TEST(SavedDataSetsReadBack, ExactlyInEveryFormat) {
  std::mt19937_64 random(20270104);
  const struct {
    int rows;
    int columns;
  } sizes[] = {{1, 1}, {3, 7}, {401, 25}, {2500, 3}, {40, 300}, {30000, 4}};
  for (const auto& size : sizes) {
    for (const char* name : {"/out/saved.csv", "/out/saved.tsv", "/out/saved.dat"}) {
      SCOPED_TRACE(std::to_string(size.rows) + " x " + std::to_string(size.columns) + " to " + name);
      // Line ends inside text items stand only between the quotes of CSV and TSV.
      const bool line_ends = std::string(name).ends_with("sv");
      const RandomDataSet data = MakeDataSet(random, size.rows, size.columns, line_ends);
      testing::FakeFileBytes bytes(Saved(data.workspace, name));
      ExpectSameDataSet(data, ReadTable(bytes, {}));
    }
  }
}

// A line break or a Ctrl+Z in a text item would end its row of the program's own format: such
// a data set is saved as CSV or TSV only, and the item is named.
TEST(TextTheFormatCannotHold, ALineBreakOrACtrlZInAText) {
  Workspace ws;
  ws.NumberOfVariables = 2;
  ws.NumberOfObservations = 3;
  ws.name(1) = "x";
  ws.name(2) = "label";
  TableColumn label;
  label.kind = ColumnKind::Text;
  label.text.missing = MissingMask(3);
  label.text.bytes = "onetwo\nlinesthree";
  label.text.offsets = {0, 3, 12, 17};
  ws.column(2) = Column(std::move(label));
  EXPECT_EQ(TextTheFormatCannotHold(ws), "VARIABLE label HOLDS A LINE BREAK AT OBSERVATION 2: SAVE AS .csv OR .tsv");
  ws.column(2).text.bytes = "onetwo linesthr\x1a\x1a";
  EXPECT_EQ(TextTheFormatCannotHold(ws), "VARIABLE label HOLDS A CTRL+Z AT OBSERVATION 3: SAVE AS .csv OR .tsv");
  ws.column(2).text.bytes = "onetwo linesthree";
  EXPECT_EQ(TextTheFormatCannotHold(ws), std::nullopt);
}

// The CSV holds one header row and a row for each observation, LF line ends, no comment rows and
// no byte-order mark; a missing value is an empty field.
TEST(SaveDataSetDelimited, TheLayoutOfTheFile) {
  Workspace ws;
  ws.NumberOfVariables = 3;
  ws.NumberOfObservations = 2;
  ws.name(1) = "price";
  ws.name(2) = "Gr\xc3\xb6\xc3\x9f" "e";
  ws.name(3) = "q";
  ws.value(1, 1) = 1.25;
  ws.value(1, 2) = -1E20;
  ws.value(2, 1) = 0.1;
  ws.missing(2, 2) = 1;
  ws.value(3, 1) = 3;
  ws.value(3, 2) = 1E-30;
  ws.InputComments = {"! a comment row"};
  EXPECT_EQ(Saved(ws, "/out/a.csv"),
            "price,Gr\xc3\xb6\xc3\x9f" "e,q\n"
            "1.25,0.1,3\n"
            "-1e+20,,1e-30\n");
  EXPECT_EQ(Saved(ws, "/out/a.tsv"),
            "price\tGr\xc3\xb6\xc3\x9f" "e\tq\n"
            "1.25\t0.1\t3\n"
            "-1e+20\t\t1e-30\n");
}

}  // namespace
}  // namespace morvalix
