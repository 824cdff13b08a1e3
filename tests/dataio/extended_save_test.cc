#include "dataio/extended_save.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dataio/row_limits.h"
#include "dataio/table_input.h"
#include "dosutil/shortest_decimal.h"
#include "support/bound_report.h"
#include "support/dialog.h"
#include "support/fake_file_bytes.h"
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
    EXPECT_TRUE(testing::BindReport(report, fs, "/out/new.dat"));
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
    ASSERT_TRUE(testing::BindReport(s.report, s.fs, "/out/new.dat"));
    EXPECT_EQ(SaveDataSetExtended(s.report, *ws, std::vector<std::string>{"! a comment row"}), Flow::End);
    EXPECT_EQ(s.console.Text(), "I/O error: Device not ready or is full\n");
    EXPECT_EQ(s.console.beeps, 1);
  }
}

// The names row and the rows of a data set as their items make them one by one: the blanks and
// text of each item, lines broken where ExtendedItemStartsLine says, each continued line ending
// in "&".
std::string RowsItemByItem(const Workspace& ws, int columns) {
  std::string rows;
  for (int i = 0; i <= ws.NumberOfObservations; ++i) {
    std::string line;
    int on_line = 0;
    for (int v = 1; v <= ws.NumberOfVariables; ++v) {
      const Column& column = ws.column(v);
      std::string text = "#";
      if (i == 0) {
        text = ws.name(v);
      } else if (!column.is_missing(i)) {
        if (column.is_text()) {
          text = "\"";
          for (const char c : column.item(i)) text += c == '"' ? std::string(2, c) : std::string(1, c);
          text += '"';
        } else {
          text = ShortestDecimalText(column.value(i));
        }
      }
      std::size_t characters = 0;
      for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
      const std::string item =
          std::string(1 + (characters < NumberFieldWidth ? NumberFieldWidth - characters : 0), ' ') + text;
      if (ExtendedItemStartsLine(on_line, line.size(), item.size(), v == ws.NumberOfVariables, columns)) {
        rows += line + "&\r\n";
        line.clear();
        on_line = 0;
      }
      line += item;
      ++on_line;
    }
    rows += line + "\r\n";
  }
  return rows;
}

// A data set of up to 25 variables and 40 observations: numbers of every length, missing values,
// and, with `texts`, text items short and long, some in more than one byte a character.
std::unique_ptr<Workspace> RandomItems(std::mt19937_64& random, bool texts) {
  const std::vector<std::string> pieces = {"a", "\"", " ", "\xc3\xa4", "\xe2\x82\xac", "x1"};
  const double longest = -DBL_MIN;
  auto ws = std::make_unique<Workspace>();
  const int variables = 1 + static_cast<int>(random() % 25);
  const int observations = 1 + static_cast<int>(random() % 40);
  ws->HoldVariables(variables);
  ws->NumberOfVariables = variables;
  ws->NumberOfObservations = observations;
  const auto size = static_cast<std::size_t>(observations);
  // Without texts, most values are short, so that most rows' lines break after ColumnsPerRow
  // items and some only where an item would pass 132 characters.
  const std::uint64_t kinds = texts ? 8 : 32;
  for (int v = 1; v <= variables; ++v) {
    ws->name(v) = "V" + std::to_string(v);
    TableColumn column;
    if (texts && random() % 5 == 0) {
      column.kind = ColumnKind::Text;
      column.text.missing = MissingMask(size);
      column.text.offsets.push_back(0);
      for (std::size_t i = 0; i < size; ++i) {
        if (random() % 8 == 0) {
          column.text.missing.Set(i);
        } else {
          const std::size_t length = random() % 3 == 0 ? 20 + random() % 200 : 1 + random() % 6;
          for (std::size_t c = 0; c < length; ++c) column.text.bytes += pieces[random() % pieces.size()];
        }
        column.text.offsets.push_back(column.text.bytes.size());
      }
    } else {
      column.numbers.values.assign(size, 0.0);
      column.numbers.missing = MissingMask(size);
      for (std::size_t i = 0; i < size; ++i) {
        double& x = column.numbers.values[i];
        switch (random() % kinds) {
          case 0:
            column.numbers.missing.Set(i);
            break;
          case 1:
            x = std::bit_cast<double>(random());
            if (!std::isfinite(x)) x = longest;
            break;
          case 3:
            x = static_cast<double>(random() % 100000000000000000ULL) * 1e-9;
            break;
          case 4:
          case 5:
            x = (random() % 2 ? -1.0 : 1.0) * std::pow(10.0, static_cast<double>(random() % 4000) / 100.0 - 20.0);
            break;
          default:
            // Three decimals at most, up to 12 digits before the point.
            x = static_cast<double>(static_cast<std::int64_t>(random() % 2000000000000001) - 1000000000000000) /
                std::pow(10.0, static_cast<double>(random() % 7));
            break;
        }
      }
    }
    ws->column(v) = Column(std::move(column));
  }
  return ws;
}

// The file's rows are written in place, a number's text in blocks of fixed size, and a row of
// numbers a line at a time where its lines break after ColumnsPerRow items; they are the rows
// that the items make one by one, whatever the lengths of the items.
TEST(SaveDataSetExtended, TheFileHoldsTheRowsThatTheItemsMake) {
  std::mt19937_64 random(23);
  for (const bool texts : {true, false}) {
    for (int k = 0; k < 200; ++k) {
      SCOPED_TRACE(k);
      const auto ws = RandomItems(random, texts);
      const int columns = 1 + static_cast<int>(random() % 15);
      Saving s(columns);
      ASSERT_EQ(s.ToFile(*ws), RowsItemByItem(*ws, columns)) << (texts ? "with texts" : "numbers alone");
    }
  }
}

// The promise of the extended mode: every data set that SAVE writes there reads back, in the
// extended mode, to exactly the same names, values (bit for bit) and missing values. Checked on
// random data sets in memory; the seed of a failing run is in the failure's trace, and
// MORVALIX_ROUND_TRIP_SEED runs that seed again.

constexpr int kDataSets = 1000;
constexpr std::string_view kFile = "/data/saved.dat";

std::uint64_t Bits(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

std::uint64_t Seed() {
  if (const char* given = std::getenv("MORVALIX_ROUND_TRIP_SEED")) return std::strtoull(given, nullptr, 10);
  return std::random_device{}();
}

// The characters of names, each its UTF-8 text: the letters first (a name begins with one, so
// every names row holds a letter), then the rest.
struct NameAlphabet {
  std::vector<std::string> letters;
  std::vector<std::string> others;
};
std::vector<std::string> Characters(std::string_view ascii) {
  std::vector<std::string> characters;
  for (const char c : ascii) characters.emplace_back(1, c);
  return characters;
}
std::vector<std::string> NationalLetters() {
  std::vector<std::string> letters = Characters("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  for (const char* national : {"\xc3\x84", "\xc3\x85", "\xc3\x96"}) letters.emplace_back(national);
  return letters;
}
const NameAlphabet kAscii{Characters("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), Characters("0123456789")};
// With the national capitals \xc3\x84, \xc3\x85 and \xc3\x96 in UTF-8, as the extended mode holds them, and "_".
const NameAlphabet kNational{NationalLetters(), Characters("0123456789_")};

class RandomDataSets {
 public:
  RandomDataSets(std::uint64_t seed, const NameAlphabet& alphabet) : rng_(seed), alphabet_(alphabet) {}

  // Data set k: every ColumnsPerRow from 1 to 15 in turn; now and then the full 25 x 400.
  void Fill(int k, Workspace& ws, int& columns) {
    columns = 1 + k % 15;
    const bool full = k % 40 == 0;
    ws.NumberOfVariables = full ? MaxVariables : Uniform(1, MaxVariables);
    ws.NumberOfObservations = full ? MaxObservations : Uniform(1, Uniform(0, 3) == 0 ? MaxObservations : 30);
    std::set<std::string> taken;
    for (int v = 1; v <= ws.NumberOfVariables; ++v) {
      std::string name;
      do name = Name();
      while (Reserved(name) || !taken.insert(name).second);
      ws.name(v) = name;
      for (int i = 1; i <= ws.NumberOfObservations; ++i) {
        const bool missing = Uniform(0, 9) == 0;
        ws.missing(v, i) = missing ? 1 : 0;
        ws.value(v, i) = missing ? 0.0 : Value();
      }
    }
  }

  // A few comment rows, now and then one longer than a row may be.
  std::vector<std::string> CommentRows() {
    std::vector<std::string> rows;
    const int count = Uniform(0, 2);
    for (int r = 0; r < count; ++r)
      rows.push_back("! comment " + std::string(static_cast<std::size_t>(Uniform(0, 1) ? 20 : 400), 'c'));
    return rows;
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  // A name of 1 to NameLength characters.
  std::string Name() {
    std::string name = Pick(alphabet_.letters);
    std::vector<std::string> all = alphabet_.letters;
    all.insert(all.end(), alphabet_.others.begin(), alphabet_.others.end());
    const int length = Uniform(1, NameLength);
    for (int k = 1; k < length; ++k) name += Pick(all);
    return name;
  }
  const std::string& Pick(const std::vector<std::string>& from) {
    return from[static_cast<std::size_t>(Uniform(0, static_cast<int>(from.size()) - 1))];
  }

  static bool Reserved(const std::string& name) {
    return name == "END" || name == "LOPPU" || name == "N" || name.starts_with("REGRESSED") ||
           name.starts_with("RESIDUAL");
  }

  // Mostly values from 1E-30 to 1E16 in size with all their digits, of either sign; some with a
  // few decimals as typed data has, some zeros, and now and then any finite double at all, so
  // that the longest items meet the row limits.
  double Value() {
    const int kind = Uniform(0, 99);
    const double sign = Uniform(0, 1) ? -1.0 : 1.0;
    if (kind < 3) return 0.0;
    if (kind < 20) return sign * Uniform(0, 99999999) / 1000.0;
    if (kind < 22) {
      std::uint64_t bits = 0;
      double x = NAN;
      while (!std::isfinite(x) || x == 0.0) {
        bits = std::uniform_int_distribution<std::uint64_t>()(rng_);
        std::memcpy(&x, &bits, sizeof x);
      }
      return x;
    }
    return sign * std::pow(10.0, std::uniform_real_distribution<double>(-30.0, 16.0)(rng_));
  }

  std::mt19937_64 rng_;
  const NameAlphabet& alphabet_;
};

// Saves `ws` in the extended mode with `columns` items per line and gives the bytes of the file.
std::string SaveExtended(const Workspace& ws, int columns, const std::vector<std::string>& rows) {
  testing::Dialog dialog;
  testing::FakeFileSystem fs;
  ReportFile report(dialog.io, columns);
  EXPECT_TRUE(testing::BindReport(report, fs, std::string(kFile)));
  EXPECT_EQ(SaveDataSetExtended(report, ws, rows), Flow::Continue);
  EXPECT_TRUE(report.Close());
  return fs.files[std::string(kFile)].content;
}

// Reads `bytes` as a data file with its names in the extended mode, as the program does: through
// the table reader into the data set. The screen written is given back in `screen`.
bool ReadExtended(const std::string& bytes, Workspace& ws, std::string& screen) {
  testing::Dialog dialog;
  dialog.io.mode = ExtendedMode;
  testing::FakeFileBytes file(bytes);
  testing::FakeMemoryGauge memory(std::int64_t{1} << 30);
  TableInput input{dialog.io, file, kFile, ws, memory, true, {}};
  const bool read = ReadDataTable(input) == ReadOutcome::Accepted;
  screen = dialog.console.Text();
  return read;
}

// The first difference between the data set saved and the one read back; empty when they are the same.
std::string Difference(const Workspace& saved, const Workspace& read) {
  if (read.NumberOfVariables != saved.NumberOfVariables) return "number of variables";
  if (read.NumberOfObservations != saved.NumberOfObservations) return "number of observations";
  for (int v = 1; v <= saved.NumberOfVariables; ++v) {
    if (read.name(v) != saved.name(v)) return "name of variable " + std::to_string(v) + ", " + saved.name(v);
    for (int i = 1; i <= saved.NumberOfObservations; ++i) {
      const std::string where = "variable " + std::to_string(v) + ", observation " + std::to_string(i);
      if (read.missing(v, i) != saved.missing(v, i)) return "missing flag of " + where;
      // Zero is written and read without a sign: -0 comes back as 0, the same number.
      const bool same = Bits(read.value(v, i)) == Bits(saved.value(v, i)) ||
                        (read.value(v, i) == 0.0 && saved.value(v, i) == 0.0);
      if (saved.missing(v, i) == 0 && !same) {
        char text[80];
        std::snprintf(text, sizeof text, " (%.17g saved, %.17g read)", saved.value(v, i), read.value(v, i));
        return "value of " + where + text;
      }
    }
  }
  return "";
}

void ExpectRoundTrips(const NameAlphabet& alphabet) {
  const std::uint64_t seed = Seed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (MORVALIX_ROUND_TRIP_SEED=" + std::to_string(seed) +
               " runs it again)");
  RandomDataSets random(seed, alphabet);
  const auto saved = std::make_unique<Workspace>();
  for (int k = 0; k < kDataSets; ++k) {
    int columns = 1;
    random.Fill(k, *saved, columns);
    const std::vector<std::string> rows = random.CommentRows();
    const std::string bytes = SaveExtended(*saved, columns, rows);
    const auto read = std::make_unique<Workspace>();
    std::string screen;
    const bool accepted = ReadExtended(bytes, *read, screen);
    const std::string difference = accepted ? Difference(*saved, *read) : "";
    if (!accepted || !difference.empty()) {
      ADD_FAILURE() << "data set " << k << " (" << saved->NumberOfVariables << " x " << saved->NumberOfObservations
                    << ", " << columns << " per line) "
                    << (accepted ? "read back with a different " + difference : "was refused: " + screen);
      return;
    }
  }
}

TEST(ExtendedRoundTrip, EverySavedDataSetReadsBackExactly) { ExpectRoundTrips(kAscii); }

TEST(ExtendedRoundTrip, TheLongestRowsThereAreReadBack) {
  // 25 values of the longest text, one per line with its mark: the longest rows and combined rows.
  const auto saved = std::make_unique<Workspace>();
  saved->NumberOfVariables = MaxVariables;
  saved->NumberOfObservations = 3;
  for (int v = 1; v <= MaxVariables; ++v) {
    saved->name(v) = "LONGEST" + std::to_string(v);
    // Observation 2 is the smallest normal double, negative, whose text is the longest; the others are its neighbours.
    for (int i = 1; i <= 3; ++i) saved->value(v, i) = i == 2 ? -DBL_MIN : -DBL_MIN * (1.0 + (i + v) * 1e-15);
  }
  const std::string bytes = SaveExtended(*saved, 15, {});
  const std::string longest = " -0." + std::string(307, '0') + "22250738585072014";
  std::string observation;
  for (int v = 1; v < MaxVariables; ++v) observation += longest + "&\r\n";
  observation += longest + "\r\n";
  ASSERT_NE(bytes.find(observation), std::string::npos);
  EXPECT_EQ(observation.size() - 2 * MaxVariables, static_cast<std::size_t>(ExtendedMaxCombinedLength))
      << "the marks become commas: a combined row of the longest length";
  const auto read = std::make_unique<Workspace>();
  std::string screen;
  ASSERT_TRUE(ReadExtended(bytes, *read, screen)) << screen;
  EXPECT_EQ(Difference(*saved, *read), "");
}

TEST(ExtendedRoundTrip, NamesWithTheNationalLettersAndUnderscores) { ExpectRoundTrips(kNational); }

}  // namespace
}  // namespace morvalix
