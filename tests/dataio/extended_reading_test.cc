// Reading in the extended mode: rows and combined rows as long as the extended SAVE writes them,
// and every value as the double nearest to its text.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dataio/data_set_reader.h"
#include "dataio/row_limits.h"
#include "dataio/row_reader.h"
#include "reading.h"

namespace morvalix {
namespace {

using testing::FileErrorLine;
using testing::Reading;

std::uint64_t Bits(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// The data file read as the program reads it in the extended mode, or in the standard mode.
struct ModeReading : Reading {
  ModeReading(std::string content, bool extended_mode, std::string_view typing = "")
      : Reading(std::move(content), typing), extended(extended_mode) {
    reader.reset();
    file = fs.OpenForReading(std::string(testing::kDataFile));
    reader.emplace(*file, -1, extended ? ExtendedLineBytes : MaxLineLength);
  }
  RowSource File() {
    io.mode = extended ? ExtendedMode : StandardMode;
    return FromFile();
  }
  RowSource Keyboard() {
    io.mode = extended ? ExtendedMode : StandardMode;
    return FromKeyboard();
  }
  bool extended;
};

// A row of `length` characters: values "1" apart, blanks at the end of it made up to the length.
std::string ValuesRow(std::size_t length) {
  std::string row;
  while (row.size() + 2 <= length) row += "1 ";
  row.resize(length, '1');
  return row;
}

// `rows` continued rows of `length` characters each (the mark included), then one of `last`.
std::string ContinuedRows(int rows, std::size_t length, std::size_t last) {
  std::string text;
  for (int i = 0; i < rows; ++i) text += std::string(length - 1, '1') + "&\r\n";
  return text + std::string(last, '1') + "\r\n";
}

TEST(ExtendedRowLimits, FollowFromTheLongestItemOfTheExtendedSave) {
  EXPECT_EQ(ExtendedMaxItemLength, 328);
  EXPECT_EQ(ExtendedMaxRowLength, 329);
  EXPECT_EQ(ExtendedMaxCombinedLength, 8224);
  EXPECT_EQ(RowLimitsFor(DataFileRows::Dos).row, 132);
  EXPECT_EQ(RowLimitsFor(DataFileRows::Dos).combined, 1023);
  EXPECT_EQ(RowLimitsFor(DataFileRows::AsSaved).row, ExtendedMaxRowLength);
  EXPECT_EQ(RowLimitsFor(DataFileRows::AsSaved).combined, ExtendedMaxCombinedLength);
}

TEST(ExtendedRowLimits, RowsAndCombinedRowsFromTheFile) {
  const std::string row_error = "A ROW MUST NOT EXCEED 329 CHARACTERS, APPLY CONTINUATION MARK (& or * or \\)\n";
  const std::string combined_error = "THE COMBINED ROW EXCEEDS 8224 CHARACTERS\n";
  // 25 rows of 329 characters joined: 24 x 329 (each mark a comma) and the last row.
  const std::size_t joined_before_last = 24 * 329;
  const struct {
    const char* name;
    std::string content;
    bool accepted;
    std::string screen;
  } cases[] = {
      {"a row of 133 characters", ValuesRow(133) + "\r\n", true, ""},
      {"a row of 329 characters", ValuesRow(329) + "\r\n", true, ""},
      {"a row of 330 characters", ValuesRow(330) + "\r\n", false, FileErrorLine(1) + row_error},
      {"a comment row of 330 characters", "!" + std::string(329, 'c') + "\r\n1\r\n", false,
       FileErrorLine(1) + row_error},
      {"a line far longer than any row", std::string(5000, '1') + "\r\n", false, FileErrorLine(1) + row_error},
      {"a combined row of 8224 characters", ContinuedRows(24, 329, 8224 - joined_before_last), true, ""},
      {"a combined row of 8225 characters", ContinuedRows(24, 329, 8225 - joined_before_last), false,
       FileErrorLine(1) + combined_error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModeReading r(c.content, true);
    RowSource source = r.File();
    CombinedRow row;
    const RowOutcome outcome = ReadCombinedRow(source, RowMode::Observations, 1, row);
    EXPECT_EQ(outcome, c.accepted ? RowOutcome::Row : RowOutcome::Error);
    EXPECT_EQ(r.console.Text(), c.screen);
    EXPECT_EQ(r.console.beeps, c.accepted ? 0 : 1);
  }
}

TEST(ExtendedRowLimits, TheStandardModeKeepsItsOwn) {
  ModeReading r(ValuesRow(133) + "\r\n", false);
  RowSource source = r.File();
  CombinedRow row;
  EXPECT_EQ(ReadCombinedRow(source, RowMode::Observations, 1, row), RowOutcome::Error);
  EXPECT_EQ(r.console.Text(),
            FileErrorLine() + "A ROW MUST NOT EXCEED 132 CHARACTERS, APPLY CONTINUATION MARK (& or * or \\)\n");
}

TEST(ExtendedRowLimits, ARowTypedAtTheKeyboardIsLimitedByTheEditor) {
  // The prompt leaves 68 characters: a continued row typed in the extended mode joins as before.
  ModeReading r("", true, "1 2 &\n3\n");
  RowSource source = r.Keyboard();
  CombinedRow row;
  ASSERT_EQ(ReadCombinedRow(source, RowMode::Observations, 1, row), RowOutcome::Row);
  EXPECT_EQ(row.Text(), "1 2,3");
}

// The values of one observation of `variables` values read from `content` in either mode.
struct ObservationRead {
  ReadOutcome outcome;
  std::vector<double> values;
  std::string screen;
};
ObservationRead ReadOneObservation(const std::string& content, int variables, bool extended) {
  ModeReading r(content, extended);
  r.ws->NumberOfVariables = variables;
  RowSource source = r.File();
  ObservationRead read{ReadObservations(source), {}, r.console.Text()};
  for (int v = 1; v <= variables && r.ws->NumberOfObservations >= 1; ++v) read.values.push_back(r.ws->value(v, 1));
  return read;
}

TEST(ExtendedValues, EachValueIsTheNearestDouble) {
  const ObservationRead read = ReadOneObservation("0.3333333333333333 0.1 -0.0000123 0\r\n", 4, true);
  ASSERT_EQ(read.outcome, ReadOutcome::Accepted);
  ASSERT_EQ(read.values.size(), 4u);
  EXPECT_EQ(Bits(read.values[0]), Bits(1.0 / 3.0));
  EXPECT_EQ(Bits(read.values[1]), Bits(0.1));
  EXPECT_EQ(Bits(read.values[2]), Bits(-0.0000123));
  EXPECT_EQ(Bits(read.values[3]), Bits(0.0));
  // The standard mode sums the digits as it always has.
  const ObservationRead standard = ReadOneObservation("0.3333333333333333 0.1 -0.0000123 0\r\n", 4, false);
  ASSERT_EQ(standard.values.size(), 4u);
  EXPECT_NE(Bits(standard.values[0]), Bits(1.0 / 3.0));
}

TEST(ExtendedValues, IntegerPartsAsLongAsTheExtendedSaveWrites) {
  const std::string big = "2" + std::string(38, '0') + ".000";  // 2E38, the difference of two typed values
  const ObservationRead read = ReadOneObservation(big + "\r\n", 1, true);
  ASSERT_EQ(read.outcome, ReadOutcome::Accepted);
  EXPECT_EQ(read.values, std::vector<double>{2e38});
  const ObservationRead standard = ReadOneObservation(big + "\r\n", 1, false);
  EXPECT_EQ(standard.outcome, ReadOutcome::Error);
  EXPECT_EQ(standard.screen, "ILLEGAL REAL VALUE " + big + "\n");
  const std::string too_big = "1" + std::string(309, '0');
  const ObservationRead refused = ReadOneObservation(too_big + "\r\n", 1, true);
  EXPECT_EQ(refused.outcome, ReadOutcome::Error);
  EXPECT_EQ(refused.screen, FileErrorLine(1) + "ILLEGAL REAL VALUE " + too_big + "\n");
}

TEST(ExtendedValues, TheChecksOfTheTextStay) {
  const struct {
    std::string row;
    std::string screen;
  } cases[] = {
      {"1 2E3", FileErrorLine(1) + "ILLEGAL CHARACTER E\n"},
      {"1 -2-", FileErrorLine(1) + "ILLEGAL REAL VALUE -2-\n"},
      {"1 ##", FileErrorLine(1) + "ILLEGAL REAL VALUE ##\n"},
      {"1", FileErrorLine(1) + "EXACTLY 2 VALUES NOW REQUIRED IN AN OBSERVATION\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const ObservationRead read = ReadOneObservation(c.row + "\r\n", 2, true);
    EXPECT_EQ(read.outcome, ReadOutcome::Error);
    EXPECT_EQ(read.screen, c.screen);
  }
}

TEST(ExtendedValues, TypedValuesAreExactToo) {
  ModeReading r("", true, "0.3333333333333333\nEND\n");
  r.ws->NumberOfVariables = 1;
  RowSource source = r.Keyboard();
  ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
  ASSERT_EQ(r.ws->NumberOfObservations, 1);
  EXPECT_EQ(Bits(r.ws->value(1, 1)), Bits(1.0 / 3.0));
}

}  // namespace
}  // namespace morvalix
