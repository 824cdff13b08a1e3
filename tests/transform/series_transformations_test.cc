// The series words on worked examples. Every expected result is worked out by hand or written as
// its formula here, never taken from the program.

#include "transform/series_transformations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "columns.h"
#include "support/fakes.h"
#include "transform/transformation.h"

namespace morvalix {
namespace {

using testing::ExpectColumn;
using testing::FakeConsole;
using testing::M;
using testing::MakeColumn;
using testing::Obs;

// A case fills either result or lines. An empty lines is what marks the transformation as
// performed, so a refusal entered without its lines would be run as a success. The length of
// source is the number of observations n, and result lists one entry for each of them, M where the
// outcome is missing.
struct Case {
  const char* name;
  Command command;
  std::int16_t parameter;  // the lag, the base observation or the terms
  // The minimum in the refusals grows with this number: it is variables plus 2, so 1 variable
  // needs 3 valid results and 3 variables need 5.
  int variables;           // in the data set before the new one
  std::vector<Obs> source;
  std::vector<Obs> result;         // when the transformation is performed
  std::vector<std::string> lines;  // the refusal, when it is not
};

// Powers of e turn the logarithms into whole numbers: at lag 1, e * e * e after e gives 3 - 1 = 2.
// The table below reads this constant while it is initialised, so the definition must stay above
// it.
const double e = std::exp(1.0);
// 100 to 115 growing by 1 percent a month.
std::vector<Obs> Monthly() {
  std::vector<Obs> x;
  // Sixteen values leave exactly four results at lag 12, for observations 13 to 16.
  for (int i = 0; i < 16; ++i) x.push_back(100.0 * std::pow(1.01, i));
  return x;
}
// With constant growth the change over 12 steps does not depend on the starting value, so one
// number, about 12.68 percent, serves for all four results.
const double kYearOnYear = 100.0 * (std::pow(1.01, 12) - 1.0);

// A level of 100 with a monthly pattern that sums to 0 over the year: its 2 x 12 average is 100.
std::vector<Obs> Seasonal() {
  // An even number of terms is centred by giving half weight to both ends. Around observation 7
  // the ends are observations 1 and 13, the same month, so the twelve deviations cancel and 100 is
  // left. With 15 values such a window fits only around observations 7, 8 and 9.
  const double pattern[12] = {5, -3, 2, -4, 1, 0, 3, -2, -1, 4, -6, 1};
  std::vector<Obs> x;
  for (int i = 0; i < 15; ++i) x.push_back(100.0 + pattern[i % 12]);
  return x;
}

// What counts as a failure differs by command. In the PCHNG row with bases 5E-11, 0 and -2E-11,
// observations 2, 4 and 6 fail, but the 0 at observation 8 does not count because observation 9 is
// missing and needs no base. LDIFF is stricter and refuses a -1 whose successor is missing. In the
// MOVAV overflow row the windows around observations 2, 3 and 4 all take in a 1E17, so the count
// is 3 although the value shown belongs to observation 2.
const std::vector<Case> kCases = {
    // LDIFF
    {"ldiff lag 1 with gaps", Command::Ldiff, 1, 1, {1, e, e* e* e, M, e* e, e* e}, {M, 1, 2, M, M, 0}, {}},
    {"ldiff lag 4: the first four missing, the last one kept",
     Command::Ldiff,
     4,
     1,
     {100, 110, 121, 133.1, 105, 115.5, 127.05, 139.755},
     {M, M, M, M, std::log(1.05), std::log(1.05), std::log(1.05), std::log(1.05)},
     {}},
    {"ldiff refuses 0 and counts the negative too",
     Command::Ldiff,
     1,
     1,
     {2, 3, 0, 4, -1},
     {},
     {"NON-POSITIVE OBSERVATION 0.000  ( 0.0000000000E+00 )", "AT OBSERVATION 3", "2 OF 5 OBSERVATIONS FAIL THIS CHECK",
      "LDIFF TRANSFORMATION NOT PERFORMED"}},
    {"ldiff refuses a non-positive value that no result takes",
     Command::Ldiff,
     1,
     1,
     {-1, M, 2, 3, 4, 5},
     {},
     {"NON-POSITIVE OBSERVATION -1.000  (-1.0000000000E+00 )", "AT OBSERVATION 1",
      "1 OF 6 OBSERVATIONS FAIL THIS CHECK", "LDIFF TRANSFORMATION NOT PERFORMED"}},
    {"ldiff lag 2 leaves 4 results where 3 variables need 5",
     Command::Ldiff,
     2,
     3,
     {1, 2, 3, 4, 5, 6},
     {},
     {"NOT ENOUGH VALID OBSERVATIONS", "4 OF 6 OBSERVATIONS GIVE A VALID RESULT, AT LEAST 5 NEEDED",
      "LDIFF TRANSFORMATION NOT PERFORMED"}},

    // PCHNG
    {"pchng lag 1 with a gap", Command::Pchng, 1, 1, {100, 110, 99, M, 120, 150}, {M, 10, -10, M, M, 25}, {}},
    {"pchng lag 12 of monthly data",
     Command::Pchng,
     12,
     1,
     Monthly(),
     {M, M, M, M, M, M, M, M, M, M, M, M, kYearOnYear, kYearOnYear, kYearOnYear, kYearOnYear},
     {}},
    {"pchng refuses near-zero bases of computed results only",
     Command::Pchng,
     1,
     1,
     {1, 5E-11, 3, 0, 7, -2E-11, 4, 0, M},
     {},
     {"NEAR ZERO BASE 0.000  ( 5.0000000000E-11 )", "AT OBSERVATION 2", "3 OF 9 OBSERVATIONS FAIL THIS CHECK",
      "PCHNG TRANSFORMATION NOT PERFORMED"}},
    {"pchng: a base of 1E-10 is not near zero, but its change overflows",
     Command::Pchng,
     1,
     1,
     {1E-10, 1E7, 1, 2, 3},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 10000000.000  ( 1.0000000000E+07 )", "AT OBSERVATION 2",
      "1 OF 5 OBSERVATIONS FAIL THIS CHECK", "PCHNG TRANSFORMATION NOT PERFORMED"}},

    // SDIFF
    {"sdiff lag 4 of quarterly data",
     Command::Sdiff,
     4,
     1,
     {10, 20, 30, 40, 12, M, 33, 44, 15},
     {M, M, M, M, 2, M, 3, 4, 3},
     {}},
    {"sdiff 1 is diffe", Command::Sdiff, 1, 1, {1, 3, 6, M, 10, 15, 21}, {M, 2, 3, M, M, 5, 6}, {}},
    {"sdiff: equal values give exact zeros", Command::Sdiff, 1, 1, {5, 5, 5, 5}, {M, 0, 0, 0}, {}},
    {"sdiff with a lag beyond the data",
     Command::Sdiff,
     24,
     1,
     {1, 2, 3, 4, 5},
     {},
     {"NOT ENOUGH VALID OBSERVATIONS", "0 OF 5 OBSERVATIONS GIVE A VALID RESULT, AT LEAST 3 NEEDED",
      "SDIFF TRANSFORMATION NOT PERFORMED"}},
    {"sdiff underflow",
     Command::Sdiff,
     1,
     1,
     {1E-20, 3E-20, 1, 2, 4},
     {},
     {"FLOATING UNDERFLOW FOR OBSERVATION 0.000  ( 3.0000000000E-20 )", "AT OBSERVATION 2",
      "1 OF 5 OBSERVATIONS FAIL THIS CHECK", "SDIFF TRANSFORMATION NOT PERFORMED"}},

    // REBAS
    {"rebas at the first observation", Command::Rebas, 1, 1, {50, 100, M, 25}, {100, 200, M, 50}, {}},
    {"rebas at the last observation", Command::Rebas, 4, 1, {50, 100, M, 25}, {200, 400, M, 100}, {}},
    {"rebas on a negative base", Command::Rebas, 1, 1, {-2, 4, 1}, {100, -200, -50}, {}},
    {"rebas on a missing base",
     Command::Rebas,
     2,
     1,
     {1, M, 3, 4},
     {},
     {"MISSING BASE VALUE", "AT OBSERVATION 2", "1 OF 4 OBSERVATIONS FAIL THIS CHECK",
      "REBAS TRANSFORMATION NOT PERFORMED"}},
    {"rebas on a near-zero base",
     Command::Rebas,
     3,
     1,
     {1, 2, 5E-11, 4},
     {},
     {"NEAR ZERO BASE 0.000  ( 5.0000000000E-11 )", "AT OBSERVATION 3", "1 OF 4 OBSERVATIONS FAIL THIS CHECK",
      "REBAS TRANSFORMATION NOT PERFORMED"}},
    {"rebas overflow",
     Command::Rebas,
     1,
     1,
     {1E-10, 1E16, 1, 1},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 10000000000000000.000  ( 1.0000000000E+16 )", "AT OBSERVATION 2",
      "1 OF 4 OBSERVATIONS FAIL THIS CHECK", "REBAS TRANSFORMATION NOT PERFORMED"}},
    {"rebas underflow at two observations",
     Command::Rebas,
     1,
     1,
     {1E10, 1E-10, 5, 1E-9},
     {},
     {"FLOATING UNDERFLOW FOR OBSERVATION 0.000  ( 1.0000000000E-10 )", "AT OBSERVATION 2",
      "2 OF 4 OBSERVATIONS FAIL THIS CHECK", "REBAS TRANSFORMATION NOT PERFORMED"}},
    {"rebas with 3 valid results where 3 variables need 5",
     Command::Rebas,
     1,
     3,
     {1, M, 3, M, 5, M},
     {},
     {"NOT ENOUGH VALID OBSERVATIONS", "3 OF 6 OBSERVATIONS GIVE A VALID RESULT, AT LEAST 5 NEEDED",
      "REBAS TRANSFORMATION NOT PERFORMED"}},

    // MOVAV
    {"movav of 3 terms with a gap",
     Command::Movav,
     3,
     1,
     {1, 2, 6, 3, M, 4, 5, 9},
     {M, 3, 11.0 / 3, M, M, M, 6, M},
     {}},
    {"movav of 4 terms, centred",
     Command::Movav,
     4,
     1,
     {4, 8, 0, 4, 12, 8, 4, 0},
     {M, M, (4 / 2.0 + 8 + 0 + 4 + 12 / 2.0) / 4, (8 / 2.0 + 0 + 4 + 12 + 8 / 2.0) / 4,
      (0 / 2.0 + 4 + 12 + 8 + 4 / 2.0) / 4, (4 / 2.0 + 12 + 8 + 4 + 0 / 2.0) / 4, M, M},
     {}},
    {"movav of 12 terms removes a monthly pattern",
     Command::Movav,
     12,
     1,
     Seasonal(),
     {M, M, M, M, M, M, 100, 100, 100, M, M, M, M, M, M},
     {}},
    {"movav of 5 terms of a straight line", Command::Movav, 5, 1, {3, 5, 7, 9, 11, 13, 15}, {M, M, 7, 9, 11, M, M}, {}},
    {"movav of 25 terms of 25 observations",
     Command::Movav,
     25,
     1,
     std::vector<Obs>(25, 1.0),
     {},
     {"NOT ENOUGH VALID OBSERVATIONS", "1 OF 25 OBSERVATIONS GIVE A VALID RESULT, AT LEAST 3 NEEDED",
      "MOVAV TRANSFORMATION NOT PERFORMED"}},
    {"movav overflow",
     Command::Movav,
     3,
     1,
     {1E17, 1E17, 1E17, 1, 1},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 100000000000000000.000  ( 1.0000000000E+17 )", "AT OBSERVATION 2",
      "3 OF 5 OBSERVATIONS FAIL THIS CHECK", "MOVAV TRANSFORMATION NOT PERFORMED"}},
};

// Runs the check, then the computation if the check passes, on a fresh console and fresh columns
// for each case, so no case can inherit the rows or results of the one before.
TEST(SeriesTransformations, WorkedExamples) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int observations = static_cast<int>(c.source.size());
    Column source = MakeColumn(c.source);
    // The three sevens differ from every source in the table, so a computation that saved the
    // source here would be noticed below.
    Column operand = MakeColumn({7, 7, 7});
    // The copies must be taken before the check runs, since they are what the later comparisons
    // hold the columns against.
    const Column source_before = source;
    const Column operand_before = operand;
    const Transformation transformation{c.command, c.parameter, -1.0};
    FakeConsole console;

    const bool performed = TransformationCheck(console, transformation, operand, observations, c.variables, source,
                                               /*extended=*/true);

    // These two comparisons stand before the branch so that they cover refusals as well as
    // successes.
    EXPECT_EQ(source.values, source_before.values) << "the check changes nothing";
    EXPECT_EQ(source.missing, source_before.missing) << "the check changes nothing";
    if (!c.lines.empty()) {
      EXPECT_FALSE(performed);
      std::vector<std::string> expected = c.lines;
      // The message ends with a line end, which leaves an empty last row on the console.
      expected.push_back("");
      EXPECT_EQ(console.Rows(), expected);
      EXPECT_EQ(console.beep_rows, std::vector<int>{0}) << "one beep, before the message";
      // A refused case stops here, because its data must not reach the computation.
      continue;
    }
    // ASSERT leaves the whole test, so a case wrongly refused is not computed and the remaining
    // cases are not run either.
    ASSERT_TRUE(performed) << console.Text();
    EXPECT_EQ(console.Text(), "");
    // The result replaces the values of source, which is why the comparison with the expected
    // column follows on the same object.
    TransformationCompute(transformation, operand, observations, source);
    ExpectColumn(source, c.result);
    EXPECT_EQ(operand.values, operand_before.values) << "the series words take no operand";
    // Observations are numbered from 1, so the first slot that must keep its old value and flag is
    // n + 1. ASSERT stops at the first damaged slot instead of reporting hundreds.
    for (int i = observations + 1; i <= ObservationSlots; ++i) {
      ASSERT_EQ(source.value(i), source_before.value(i)) << "slot " << i << " lies beyond n";
      ASSERT_EQ(source.flag(i), source_before.flag(i)) << "slot " << i << " lies beyond n";
    }
  }
}

// Holds IsSeriesCommand to the command table: a row that is both a transformation and limited to
// the extended mode must be recognised, and one that lacks either property must not. A new row of
// that sort fails here until IsSeriesCommand knows it.
TEST(SeriesTransformations, OnlyTheSeriesWords) {
  for (const CommandWord& row : CommandTable) {
    SCOPED_TRACE(std::string(row.word));
    const bool series = row.kind == CommandKind::Transformation && row.mode == CommandMode::ExtendedOnly;
    EXPECT_EQ(IsSeriesCommand(row.command), series);
  }
}

}  // namespace
}  // namespace morvalix
