// The promise of the extended mode: every data set that SAVE writes there reads back, in the
// extended mode, to exactly the same names, values (bit for bit) and missing values. Checked on
// random data sets in memory; the seed of a failing run is in the failure's trace, and
// MORVALIX_ROUND_TRIP_SEED runs that seed again.

#include <gtest/gtest.h>

#include <cstdio>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dataio/data_file_text.h"
#include "dataio/data_set_reader.h"
#include "dataio/row_limits.h"
#include "dataio/row_reader.h"
#include "dataio/text_file_reader.h"
#include "support/dialog.h"
#include "support/fakes.h"
#include "dataio/extended_save.h"

namespace morvalix {
namespace {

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

// The characters of names: the letters first (a name begins with one, so every names row holds a
// letter), then the rest.
struct NameAlphabet {
  std::string letters;
  std::string others;
};
const NameAlphabet kAscii{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789"};
// With the national capitals of code page 437 (Ä, Å, Ö) and "_".
const NameAlphabet kNational{"ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8e\x8f\x99", "0123456789_"};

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

  std::string Name() {
    std::string name(1, Pick(alphabet_.letters));
    const std::string all = alphabet_.letters + alphabet_.others;
    const int length = Uniform(1, NameLength);
    while (static_cast<int>(name.size()) < length) name += Pick(all);
    return name;
  }
  char Pick(const std::string& from) {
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
  EXPECT_TRUE(report.BindToFile(fs, kFile));
  EXPECT_EQ(SaveDataSetExtended(report, ws, rows), Flow::Continue);
  EXPECT_TRUE(report.Close());
  return fs.files[std::string(kFile)].content;
}

// Reads `bytes` as a data file with its names in the extended mode, as the program does; the
// screen written is given back in `screen`.
bool ReadExtended(const std::string& bytes, Workspace& ws, std::string& screen) {
  testing::Dialog dialog;
  testing::FakeFileSystem fs;
  fs.Add(std::string(kFile), bytes);
  const auto file = fs.OpenForReading(std::string(kFile));
  WholeDataFile whole = ReadWholeDataFile(dialog.console, *file, static_cast<std::int64_t>(bytes.size()), kFile);
  if (whole.outcome != ReadOutcome::Accepted) {
    screen = dialog.console.Text();
    return false;
  }
  TextInMemory text(std::move(whole.text));
  TextFileReader reader(text, -1, ExtendedLineBytes);
  dialog.io.mode = ExtendedMode;
  RowRecallTexts recall{};
  RowSource source{dialog.io, &reader, kFile, ws, recall};
  const bool read = ReadVariableNames(source) == ReadOutcome::Accepted &&
                    ReadObservations(source) == ReadOutcome::Accepted;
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
