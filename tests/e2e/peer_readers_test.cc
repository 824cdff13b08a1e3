// The files that statisticians have, read by the built morvalix under /x and saved as CSV, and
// the CSV read back by the readers of pandas and R. The files in tests/e2e/fixtures/corpus are
// exports of the programs and layouts people use, a few dozen rows each; each is read and saved
// by a keystroke script, and then one pandas process (peer_readers_check.py) reads every original
// with the options it needs and every saved CSV with the defaults, and one R process
// (peer_readers_check.R) reads every saved CSV with read.csv and with data.table's fread: all of
// them must find the same rows, the same values to the last bit and the names morvalix gave.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/screen_line.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace {

using morvalix::e2e::ScreenLine;
using morvalix::testing::Launch;
using morvalix::testing::ProcessRun;
using morvalix::testing::ReadFile;

const std::string kCorpus = std::string(SOURCE_DIR) + "/tests/e2e/fixtures/corpus/";
const std::string kPython = "/usr/bin/python3";
const std::string kRscript = "/usr/bin/Rscript";

// A column whose name as written is not used.
struct Renaming {
  int column;
  std::string written;
  std::string given;
};

// A file of the corpus and what reading it gives.
struct CorpusFile {
  std::string file;
  std::string pandas_options;      // read_csv's options for the original, as a JSON object
  std::string read_line;           // the summary line of the read
  std::vector<Renaming> renamed;   // the renamed columns, listed in this order after the summary
  std::vector<std::string> names;  // the names of the saved CSV
};

const std::vector<CorpusFile> kFiles = {
    // A spreadsheet's export: a byte-order mark, CR LF, a quoted header of names as people write
    // them (one with a comma, a duplicate ignoring case, an empty cell), quoted quarters, NA, and
    // two rows of empty cells below the data.
    {"spreadsheet_quarterly.csv",
     R"({"encoding": "utf-8-sig"})",
     "READ 62 OBSERVATIONS OF 8 VARIABLES, COMMA SEPARATED, 1 TEXT COLUMN",
     {{2, "real gdp (bn)", "real_gdp_bn_"},
      {3, "Unemployment rate %", "Unemployment_rate_"},
      {5, "INFLATION", "INFLATION_2"},
      {6, "", "V6"},
      {7, "CPI (2015=100)", "CPI_2015_100_"},
      {8, "Current account balance (% of GDP), seasonally adjusted", "Current_account_balance_of_GDP_"}},
     {"Quarter", "real_gdp_bn_", "Unemployment_rate_", "Inflation", "INFLATION_2", "V6", "CPI_2015_100_",
      "Current_account_balance_of_GDP_"}},
    // pandas' to_csv: the unnamed index first, ISO dates, empty cells, 17 significant digits,
    // exponents (1.5e-07, 2.5E+16), and notes quoted with a comma, quotes and a line break.
    {"pandas_daily.csv",
     "{}",
     "READ 40 OBSERVATIONS OF 7 VARIABLES, COMMA SEPARATED, 2 TEXT COLUMNS",
     {{1, "", "V1"}},
     {"V1", "date", "close", "volume", "return", "spread", "note"}},
    // R's write.csv: the row names under "", text quoted, NA bare; countries with commas, quotes
    // and letters beyond ASCII.
    {"r_countries.csv",
     "{}",
     "READ 22 OBSERVATIONS OF 6 VARIABLES, COMMA SEPARATED, 2 TEXT COLUMNS",
     {{1, "", "V1"}},
     {"V1", "country", "region", "pop_millions", "gdp_per_capita", "life_exp"}},
    // gretl's CSV: the months under obs (1990:01), NA.
    {"gretl_monthly.csv",
     "{}",
     "READ 72 OBSERVATIONS OF 4 VARIABLES, COMMA SEPARATED, 1 TEXT COLUMN",
     {},
     {"obs", "UNRATE", "IP_INDEX", "dlCPI"}},
    // A European spreadsheet's: semicolons, decimal commas (7,21E+16 too), CR LF, dates as
    // 31.01.2019, € and ł in the names.
    {"euro_semicolon.csv",
     R"({"sep": ";", "decimal": ","})",
     "READ 36 OBSERVATIONS OF 6 VARIABLES, SEMICOLON SEPARATED, DECIMAL COMMA, 1 TEXT COLUMN",
     {{2, "Umsatz \u20ac", "Umsatz_"},
      {3, "Przych\u00f3d z\u0142", "Przych\u00f3d_z\u0142"},
      {4, "Wachstum %", "Wachstum_"}},
     {"Datum", "Umsatz_", "Przych\u00f3d_z\u0142", "Wachstum_", "Menge", "Anteil"}},
    // A survey's TSV: every missing form, names that begin with a digit, the reserved n, a name
    // of 42 characters.
    {"survey_missing.tsv",
     R"({"sep": "\t", "keep_default_na": false, "na_values": ["", ".", "N/A", "null", "NaN", "#"]})",
     "READ 50 OBSERVATIONS OF 8 VARIABLES, TAB SEPARATED, 1 TEXT COLUMN",
     {{3, "2019", "X2019"},
      {4, "n", "n_"},
      {5, "household_income_after_taxes_and_transfers", "household_income_after_taxes_an"},
      {6, "1st choice", "1st_choice"}},
     {"id", "2nd_wave", "X2019", "n_", "household_income_after_taxes_an", "1st_choice", "region", "weight"}},
    // Weather stations between pipes, with a CR alone at each line's end.
    {"stations_pipe_cr.txt",
     R"({"sep": "|"})",
     "READ 30 OBSERVATIONS OF 5 VARIABLES, | SEPARATED, 1 TEXT COLUMN",
     {},
     {"station", "year", "temp_mean", "precip_mm", "snow_days"}},
    // Values from 1E-30 to 1E16 and past, subnormals, +.5, 5., -0.0, more digits than a double holds.
    {"extreme_values.csv",
     "{}",
     "READ 30 OBSERVATIONS OF 3 VARIABLES, COMMA SEPARATED, 1 TEXT COLUMN",
     {},
     {"label", "value", "scale"}},
};

// `text` as a JSON string.
std::string Json(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// `text` with each run of bytes beyond ASCII as one "?": how the screen draws the characters
// beyond ASCII of a name is checked in linux_files_test.cc, and here only where they stand.
std::string AsciiShape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
    } else if (out.empty() || out.back() != '?') {
      out += '?';
    }
  }
  return out;
}

class PeerReaders : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.made()); }

  // Runs morvalix /x on the corpus file `file`, copied into the folder, with the script that
  // saves it to `saved`.
  ProcessRun ReadAndSave(const std::string& file, const std::string& saved) {
    std::filesystem::copy_file(kCorpus + file, folder_.Path(file));
    // Input from a file, its name, names in the file, the output's name, no display, SAVE, no again.
    return Run(MORVALIX_BINARY, {"/x"}, "\n" + file + "\n\n" + saved + "\n\nsave\n\n");
  }
  // Runs `program` in the folder; its temporary files go there too (R leaves its own behind when
  // the temporary folder's path holds a blank).
  ProcessRun Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& keys = "") {
    Launch launch;
    launch.program = program;
    launch.folder = folder_.path();
    launch.arguments = arguments;
    launch.input = keys;
    launch.environment = {"TMPDIR=" + folder_.path()};
    return morvalix::testing::RunProcess(launch);
  }

  morvalix::testing::ScratchFolder folder_{"morvalix-peers-"};
};

TEST_F(PeerReaders, EachFileIsSavedAsACsvThatPandasAndRReadToTheSameData) {
  std::string cases = "[";
  std::vector<std::string> r_arguments = {SOURCE_DIR "/tests/e2e/peer_readers_check.R"};
  for (const CorpusFile& c : kFiles) {
    SCOPED_TRACE(c.file);
    const std::string saved = "saved " + c.file + ".csv";
    const ProcessRun run = ReadAndSave(c.file, saved);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // What the read says, from its summary line up to the next question.
    const std::size_t from = run.output.find("\nREAD ");
    const std::size_t to = run.output.find("\nOUTPUT FILE NAME?", from);
    ASSERT_NE(to, std::string::npos) << run.output;
    std::string report = ScreenLine(c.read_line) + "\n";
    for (const Renaming& r : c.renamed)
      report += ScreenLine("COLUMN " + std::to_string(r.column) + " \"" + r.written + "\" IS NAMED " + r.given) + "\n";
    EXPECT_EQ(AsciiShape(run.output.substr(from + 1, to - from)), AsciiShape(report));
    ASSERT_TRUE(folder_.Exists(saved)) << run.output;
    EXPECT_NE(run.output.find(ScreenLine("NEW DATA SAVED IN FILE " + folder_.Path(saved) + ", SIZE ")),
              std::string::npos)
        << run.output;

    std::string names;
    for (const std::string& name : c.names) names += (names.empty() ? "" : ", ") + Json(name);
    cases += std::string(cases.size() > 1 ? ",\n" : "\n") + "{\"original\": " + Json(folder_.Path(c.file)) +
             ", \"read\": " + c.pandas_options + ", \"saved\": " + Json(folder_.Path(saved)) + ", \"names\": [" +
             names + "], \"expected\": " + Json(folder_.Path(saved + ".expected")) + "}";
    r_arguments.push_back(folder_.Path(saved));
    r_arguments.push_back(folder_.Path(saved + ".expected"));
  }
  folder_.Put("cases.json", cases + "\n]\n");

  const ProcessRun pandas = Run(kPython, {SOURCE_DIR "/tests/e2e/peer_readers_check.py", folder_.Path("cases.json")});
  ASSERT_EQ(pandas.exit_code, 0) << "pandas reads another data set (" << kPython
                                 << " with python3-pandas; tools/ensure-deps installs it):\n"
                                 << pandas.output;
  EXPECT_EQ(pandas.output, "");
  const ProcessRun r = Run(kRscript, r_arguments);
  EXPECT_EQ(r.exit_code, 0) << "R reads another data set (" << kRscript
                            << " with r-cran-data.table; tools/ensure-deps installs them):\n"
                            << r.output;
  EXPECT_EQ(r.output, "");
}

// A file with a fault is refused with the line of the fault, the column and the item where they
// are known, and nothing is saved.
TEST_F(PeerReaders, AFileWithAFaultIsRefusedAtItsPlaceAndNothingIsSaved) {
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      // R's countries with one name's quotes lost: its comma makes one field more.
      {"countries_unquoted_comma.csv", "LINE 9 HAS 7 FIELDS, THE NAMES ROW 6"},
      // pandas writes an infinity as inf.
      {"daily_inf.csv", "LINE 14, COLUMN close: ILLEGAL VALUE 'inf'"},
      // A quote that no other closes, in the file of CR line ends.
      {"stations_open_quote.txt", "LINE 18: QUOTE NOT CLOSED '\"Vaasa|1995|-0.30|667.8|122'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ProcessRun run = ReadAndSave(c.file, "saved.csv");
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(
        run.output.find(ScreenLine("ERROR IN FILE " + folder_.Path(c.file)) + "\n" + ScreenLine(c.message) + "\n"),
        std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("READ "), std::string::npos) << run.output;
    EXPECT_FALSE(folder_.Exists("saved.csv")) << ReadFile(folder_.Path("saved.csv"));
  }
}

}  // namespace
