// The series words on worked examples. Every expected result is worked out by hand or written as
// its formula here, never taken from the program.

#include "transform/series_transformations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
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

// One worked example, ending in one of two ways: lines is empty and result holds the expected
// column, or lines holds the refusal and result stays empty. WorkedExamples picks its branch by
// lines alone, so a refusal case without lines would be treated as one that is performed.
struct Case {
  const char* name;
  Command command;
  std::int16_t parameter;  // the lag, the base observation or the terms
  // Sets how many valid results are required. In the table 1 variable needs at least 3 and 3
  // variables need 5, that is, two more than the variables.
  int variables;           // in the data set before the new one
  std::vector<Obs> source;
  std::vector<Obs> result;         // when the transformation is performed
  std::vector<std::string> lines;  // the refusal, when it is not
};

// Powers of e make the logarithmic differences whole numbers: in the first LDIFF case the source
// goes from e to e * e * e, so the result is 3 - 1 = 2. Constants of one file are initialised in
// the order of their definitions, so this one and kYearOnYear must stay above kCases, which reads
// them while it is being built.
const double e = std::exp(1.0);
// 100 to 115 growing by 1 percent a month.
std::vector<Obs> Monthly() {
  // With 16 values and a lag of 12, only observations 13 to 16 have a value 12 places before them,
  // so the PCHNG case expects twelve missing results and then four.
  std::vector<Obs> x;
  for (int i = 0; i < 16; ++i) x.push_back(100.0 * std::pow(1.01, i));
  return x;
}
// The percentage change over 12 steps of constant growth is the same wherever it starts, about
// 12.68, which is why one constant serves for all four results.
const double kYearOnYear = 100.0 * (std::pow(1.01, 12) - 1.0);

// A level of 100 with a monthly pattern that sums to 0 over the year: its 2 x 12 average is 100.
std::vector<Obs> Seasonal() {
  // A centred average of 12 terms spans 13 observations with the two ends at half weight. Both
  // ends fall on the same month, so each month weighs 1 in total and the pattern cancels. Of the
  // 15 values only 7, 8 and 9 have six neighbours on either side, hence three results of 100. A
  // changed pattern must still sum to 0.
  const double pattern[12] = {5, -3, 2, -4, 1, 0, 3, -2, -1, 4, -6, 1};
  std::vector<Obs> x;
  for (int i = 0; i < 15; ++i) x.push_back(100.0 + pattern[i % 12]);
  return x;
}

// The refusals depend on a few limits. A base of 5E-11 is near zero while 1E-10 is not. For PCHNG,
// REBAS and MOVAV a result beyond exp(37), about 1.17E16, is an overflow: 100 * 1E7 / 1E-10 gives
// 1E19. SDIFF is refused only when the difference leaves the range of a double. A near-zero base
// counts only if a result would be computed from it: in the PCHNG case the bases at 2, 4 and 6
// count, but not the 0 at 8, because observation 9 is missing.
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
     {"FLOATING OVERFLOW FOR OBSERVATION 10000000000000000000.000  ( 1.0000000000E+19 )", "AT OBSERVATION 2",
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
    {"sdiff: a difference beyond exp(37) is kept, as DIFFE keeps it",
     Command::Sdiff,
     1,
     1,
     {0, 1E17, 3E17, 3E17},
     {M, 1E17, 2E17, 0},
     {}},
    {"sdiff: a difference beyond the doubles is refused, and named",
     Command::Sdiff,
     1,
     1,
     {1E308, -1E308, 1, 2, 3},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION -INF  (-INF )", "AT OBSERVATION 2", "1 OF 5 OBSERVATIONS FAIL THIS CHECK",
      "SDIFF TRANSFORMATION NOT PERFORMED"}},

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
     {"FLOATING OVERFLOW FOR OBSERVATION 10000000000000000000000000000.000  ( 1.0000000000E+28 )", "AT OBSERVATION 2",
      "1 OF 4 OBSERVATIONS FAIL THIS CHECK", "REBAS TRANSFORMATION NOT PERFORMED"}},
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
    {"movav names the average that overflows, not the value at its centre",
     Command::Movav,
     3,
     1,
     {3E17, 0, 0, 1, 1},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 100000000000000000.000  ( 1.0000000000E+17 )", "AT OBSERVATION 2",
      "1 OF 5 OBSERVATIONS FAIL THIS CHECK", "MOVAV TRANSFORMATION NOT PERFORMED"}},
};

// Runs every case through the two steps in the order they require: the check, which may refuse and
// must leave the data alone, and only after its consent the computation, which overwrites the
// source with the result.
TEST(SeriesTransformations, WorkedExamples) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int observations = static_cast<int>(c.source.size());
    // MakeColumn fills the slots after the last observation with a tiny negative value that is
    // flagged present, so a check that reads past n meets a value it would refuse, and the case
    // fails.
    Column source = MakeColumn(c.source);
    // The series words need no second column. The sevens only give it recognisable contents, which
    // are compared with the copy below to show that nothing was written there.
    Column operand = MakeColumn({7, 7, 7});
    // The computation works in place, so copies have to be taken now: they are the reference for
    // the check, for the operand and for the slots beyond n.
    const Column source_before = source;
    const Column operand_before = operand;
    const Transformation transformation{c.command, c.parameter, -1.0};
    FakeConsole console;

    const bool performed = TransformationCheck(console, transformation, operand, observations, c.variables, source,
                                               RefusalDetail::ValueAndPlace);

    EXPECT_EQ(source.values, source_before.values) << "the check changes nothing";
    EXPECT_EQ(source.missing, source_before.missing) << "the check changes nothing";
    if (!c.lines.empty()) {
      EXPECT_FALSE(performed);
      std::vector<std::string> expected = c.lines;
      // The last line of a refusal ends in a line break, so the console's rows close with an empty
      // one, which the cases do not list.
      expected.push_back("");
      EXPECT_EQ(console.Rows(), expected);
      EXPECT_EQ(console.beep_rows, std::vector<int>{0}) << "one beep, before the message";
      // A refused case has no expected result, and the computation relies on the check having
      // passed, so it is not run here.
      continue;
    }
    ASSERT_TRUE(performed) << console.Text();
    EXPECT_EQ(console.Text(), "");
    TransformationCompute(transformation, operand, observations, source);
    ExpectColumn(source, c.result);
    EXPECT_EQ(operand.values, operand_before.values) << "the series words take no operand";
    // The result may occupy observations 1 to n only. Value and flag are both compared with the
    // copy, exactly, so that even a rewrite of the same value with another flag would be noticed.
    for (int i = observations + 1; i <= ObservationSlots; ++i) {
      ASSERT_EQ(source.value(i), source_before.value(i)) << "slot " << i << " lies beyond n";
      ASSERT_EQ(source.flag(i), source_before.flag(i)) << "slot " << i << " lies beyond n";
    }
  }
}

// A result below exp(-37) in magnitude is no fault of the data: values that cancel leave a
// rounding residue, which is kept exactly as computed, never refused and never set to 0.
TEST(SeriesTransformations, AResultNearZeroIsKeptAsComputed) {
  // Because the results are compared exactly, the expressions are written in a definite order of
  // operations: the terms of an average are added from first to last and then divided, and REBAS
  // multiplies by 100 before it divides by the base. Another order could round differently in the
  // last digit.
  const struct {
    const char* name;
    Command command;
    std::int16_t parameter;
    std::vector<Obs> source;
    std::vector<Obs> result;  // compared exactly
    int residue;              // an observation whose result lies below exp(-37)
  } cases[] = {
      {"movav: the mean of -1.4953, 0, 0, 1.9925 and -0.4972",
       Command::Movav,
       5,
       {-1.4953, 0, 0, 1.9925, -0.4972, 0, 0},
       {M, M, (-1.4953 + 0.0 + 0.0 + 1.9925 + -0.4972) / 5, (0.0 + 0.0 + 1.9925 + -0.4972 + 0.0) / 5,
        (0.0 + 1.9925 + -0.4972 + 0.0 + 0.0) / 5, M, M},
       3},
      {"sdiff: 0.1 + 0.2 after 0.3",
       Command::Sdiff,
       1,
       {0.3, 0.1 + 0.2, 0.3, 0.3},
       {M, (0.1 + 0.2) - 0.3, 0.3 - (0.1 + 0.2), 0},
       2},
      {"sdiff of values near 0", Command::Sdiff, 1, {1E-20, 3E-20, 1, 2, 4}, {M, 3E-20 - 1E-20, 1 - 3E-20, 1, 2}, 2},
      {"rebas of values far below the base",
       Command::Rebas,
       1,
       {1E10, 1E-10, 5, 1E-9},
       {100, 100 * 1E-10 / 1E10, 100 * 5 / 1E10, 100 * 1E-9 / 1E10},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int observations = static_cast<int>(c.source.size());
    Column source = MakeColumn(c.source);
    Column operand = MakeColumn({7, 7, 7});
    const Transformation transformation{c.command, c.parameter, -1.0};
    FakeConsole console;
    // A refusal is recorded as a failure and the loop moves on, so the remaining cases still run.
    // An ASSERT would leave the whole test at the first one.
    if (!TransformationCheck(console, transformation, operand, observations, 1, source, RefusalDetail::ValueAndPlace)) {
      ADD_FAILURE() << console.Text();
      continue;
    }
    TransformationCompute(transformation, operand, observations, source);
    for (int i = 1; i <= observations; ++i) {
      SCOPED_TRACE("observation " + std::to_string(i));
      const Obs& want = c.result[static_cast<std::size_t>(i - 1)];
      ASSERT_EQ(source.is_missing(i), !want.has_value());
      if (want) {
        // ExpectColumn would not do here: its tolerance is 1E-12 for values up to 1, so it would
        // accept 0 in place of a residue of about 5.6E-17.
        EXPECT_EQ(source.value(i), *want);
      }
    }
    // Makes sure the case really contains what it is for. In the second case (0.1 + 0.2) - 0.3
    // leaves about 5.6E-17, above 0 and below exp(-37), about 8.5E-17. If a change of the data
    // made the residue vanish or grow, the comparisons above could still pass without testing
    // anything of the kind.
    const double residue = std::fabs(source.value(c.residue));
    EXPECT_GT(residue, 0.0);
    EXPECT_LT(residue, std::exp(-RangeLimit));
  }
}

// A data set of random values, the same ones on every run: whole and decimal numbers, repeats and
// near repeats whose differences are 0 or a rounding residue, values beyond exp(37) and near the
// largest double, values near 0 and any double at all; and now and then a missing one.
class RandomDataSets {
 public:
  // Builds the next data set in the sequence. The engine carries on from call to call, so the
  // contents depend on all the calls before: adding, removing or reordering a draw changes every
  // later set, and with it the counts that the test checks at its end.
  Column Next(int observations) {
    std::vector<Obs> x;
    for (int i = 0; i < observations; ++i) {
      // The value that the repeats and near repeats start from: the previous observation, or 1 at
      // the start and after a missing one.
      const double before = x.empty() || !x.back() ? 1.0 : *x.back();
      // On average one observation in eight is missing, which leaves gaps yet still enough
      // neighbouring pairs for differences.
      if (Below(8) == 0) {
        x.push_back(M);
        continue;
      }
      // The number of labels sets the weight of each kind out of sixteen: three for whole numbers,
      // three for decimals, two each for repeats, adjacent doubles and large values, and one for
      // each of the others.
      switch (Below(16)) {
        case 0:
        case 1:
        case 2:
          // Whole numbers from -100 to 100; differences between them are exact.
          x.push_back(static_cast<double>(Below(201)) - 100.0);
          break;
        case 3:
        case 4:
        case 5:
          x.push_back((static_cast<double>(Below(40001)) - 20000.0) / 10000.0);  // -1.4953 and its kind
          break;
        case 6:
        case 7:
          x.push_back(before);
          break;
        case 8:
        case 9:
          // Moves to the adjacent double, towards 0 or away from it. Twice the value lies farther
          // from 0 for either sign, so the second direction also works for negative numbers. From
          // 0 both targets are 0, and the value stays.
          x.push_back(std::nextafter(before, Below(2) == 0 ? 0.0 : 2.0 * before));
          break;
        case 10:
          // Adds 0 to 4 tenths. Since 0.1 has no exact binary form, such sums leave rounding
          // residues when they are subtracted again.
          x.push_back(before + 0.1 * static_cast<double>(Below(5)));
          break;
        case 11:
        case 12:
          // Magnitudes from 1E16 to just under 2E20, nearly all of them beyond exp(37), about
          // 1.17E16.
          x.push_back(Sign() * (1.0 + Unit()) * std::pow(10.0, 16 + static_cast<int>(Below(5))));
          break;
        case 13:
          // Only one draw in four gives a value of at least half the largest double; the others
          // repeat the previous value. Two such values of opposite sign can differ by more than a
          // double holds, and a single overflow refuses the whole data set, so they have to stay
          // rare.
          x.push_back(Below(4) == 0 ? Sign() * std::numeric_limits<double>::max() * (0.5 + Unit() / 2) : before);
          break;
        case 14:
          x.push_back(Sign() * Unit() * 1E-20);
          break;
        default:
          x.push_back(AnyFiniteDouble());
          break;
      }
    }
    return MakeColumn(x);
  }

 private:
  // Gives 0 to n - 1; n must not be 0. The remainder is taken directly because the standard leaves
  // the algorithms of its distributions to each library, whereas the engine's output is fixed.
  std::uint64_t Below(std::uint64_t n) { return random_() % n; }
  // The upper 53 bits, scaled by 2 to the power -53, give a number from 0 to just below 1. A
  // double has 53 significant bits, so the conversion is exact and 1 itself cannot come out.
  double Unit() { return static_cast<double>(random_() >> 11) * 0x1p-53; }
  double Sign() { return Below(2) == 0 ? 1.0 : -1.0; }
  double AnyFiniteDouble() {
    for (;;) {
      // Any 64 bits are taken as a double, which makes tiny and huge exponents as likely as
      // ordinary ones. Infinities and NaNs, one pattern in 2048, are drawn again.
      const double value = std::bit_cast<double>(random_());
      if (std::isfinite(value)) return value;
    }
  }

  std::mt19937_64 random_{20261222};  // the engine's numbers are the same on every system
};

// SDIFF with the lag 1 is DIFFE: it takes every data set that DIFFE takes, refuses those that DIFFE
// refuses, and gives the same values, bit for bit.
// Beyond 25 terms the averages come from a sum that runs along the series; each must still be the
// mean of its span, to the rounding of a sum term by term, on a series longer than the standard
// columns, with missing values and with values of very different size.
TEST(SeriesTransformations, AMovingAverageOfManyTermsIsTheMeanOfItsSpan) {
  const int observations = 3000;
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Column x(observations);
  for (int i = 1; i <= observations; ++i) {
    // Ten observations in every 500 are 1E12 times larger. As they enter and leave the span, a
    // plain running sum would lose the low digits of the small values and carry that error into
    // all later averages.
    const double size = i % 500 < 10 ? 1E12 : 1.0;  // bursts of large values amid small ones
    if (unit(random) < 0.002) {
      // The value is written after the flag so that it is in the slot whatever set_missing leaves
      // there. An average that overlooked the flag would be wrong by far more than the tolerance.
      x.set_missing(i);
      x.value(i) = 5E15;  // a missing value's slot may hold anything
    } else {
      x.set(i, (unit(random) - 0.3) * size);
    }
  }
  for (const int terms : {26, 27, 120, 365, 2999, 3000}) {
    SCOPED_TRACE("terms " + std::to_string(terms));
    // The computation overwrites its column, while x must stay as it was: it is the source for the
    // means worked out below and for the next number of terms.
    Column r = x;
    Column operand(0);
    // Called without the check, since the subject is the arithmetic. With 3000 terms no span fits
    // at all, and the loop then expects every result to be missing.
    TransformationCompute(Transformation{Command::Movav, terms, -1.0}, operand, observations, r);
    // An even number of terms has no middle observation, so the span is one longer and its two
    // ends count half. For 26 terms half is 13: 25 full values and two halves over 27 observations
    // weigh 26 in all. For 27 terms half is 13 too, and all 27 values count fully.
    const bool even = terms % 2 == 0;
    const int half = even ? terms / 2 : (terms - 1) / 2;
    int results = 0;
    for (int i = 1; i <= observations; ++i) {
      long double sum = 0, magnitude = 0;
      bool complete = i - half >= 1 && i + half <= observations;
      // Adds the span term by term, as the reference. The loop stops after the first missing
      // observation; the sum then contains that slot's value, but it is not used, because complete
      // is false.
      for (int j = i - half; complete && j <= i + half; ++j) {
        complete = !x.is_missing(j);
        const long double term = even && (j == i - half || j == i + half) ? x.value(j) / 2.0L : x.value(j);
        sum += term;
        magnitude += std::fabs(term);
      }
      ASSERT_EQ(r.is_missing(i), !complete) << "observation " << i;
      if (!complete) continue;
      ++results;
      const long double mean = sum / terms;
      // The bound scales with the mean magnitude of the terms and not with the mean itself,
      // because positive and negative terms may cancel to almost nothing while their rounding
      // errors remain. The small constant keeps the bound above 0 when all terms are 0.
      ASSERT_LE(std::fabs(r.value(i) - mean), 1E-15L * magnitude / terms + 1E-300L) << "observation " << i;
    }
    // Guards against a comparison that never took place. With 2999 terms only observations 1500
    // and 1501 can be centres, and one missing value inside the span removes them; with 3000 there
    // is no centre at all, so neither is required to give results.
    if (terms < 2999) {
      EXPECT_GT(results, 0);
    }
  }
}

TEST(SeriesTransformations, SdiffWithTheLag1IsDiffe) {
  RandomDataSets data_sets;
  int transformed = 0;
  int near_zero = 0;  // results below exp(-37) among the data sets transformed
  int beyond = 0;     // results beyond exp(37)
  for (int set = 1; set <= 2000; ++set) {
    SCOPED_TRACE("data set " + std::to_string(set));
    // Lengths run from 3 to 42 and the variables from 1 to 4, so some sets are refused merely for
    // being short. Set 2 has 5 observations and 3 variables: it needs 5 valid results, but lag 1
    // gives at most 4.
    const int observations = 3 + set % 40;
    const int variables = 1 + set % 4;
    const Column source = data_sets.Next(observations);
    const Column operand = MakeColumn({7, 7, 7});
    FakeConsole diffe_console;
    FakeConsole sdiff_console;
    const Transformation diffe{Command::Diffe, -1, -1.0};
    const Transformation sdiff{Command::Sdiff, 1, -1.0};
    const bool by_diffe = TransformationCheck(diffe_console, diffe, operand, observations, variables, source,
                                              RefusalDetail::ValueAndPlace);
    const bool by_sdiff = TransformationCheck(sdiff_console, sdiff, operand, observations, variables, source,
                                              RefusalDetail::ValueAndPlace);
    // Only the decisions are compared. The texts cannot be equal, since each refusal names its own
    // command; they are printed to show which of the two objected.
    ASSERT_EQ(by_sdiff, by_diffe) << "DIFFE:\n" << diffe_console.Text() << "SDIFF:\n" << sdiff_console.Text();
    if (!by_diffe) continue;
    ++transformed;
    Column diffe_result = source;
    Column diffe_operand = operand;
    TransformationCompute(diffe, diffe_operand, observations, diffe_result);
    Column sdiff_result = source;
    Column sdiff_operand = operand;
    TransformationCompute(sdiff, sdiff_operand, observations, sdiff_result);
    for (int i = 1; i <= observations; ++i) {
      SCOPED_TRACE("observation " + std::to_string(i));
      ASSERT_EQ(sdiff_result.is_missing(i), diffe_result.is_missing(i));
      if (diffe_result.is_missing(i)) continue;
      const double value = diffe_result.value(i);
      // Comparing the bits is stricter than comparing the values: 0 and -0 are equal as doubles
      // but not here.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(sdiff_result.value(i)), std::bit_cast<std::uint64_t>(value));
      if (value != 0.0 && std::fabs(value) < std::exp(-RangeLimit)) ++near_zero;
      if (std::fabs(value) > std::exp(RangeLimit)) ++beyond;
    }
  }
  // The data sets hold what the test is about.
  EXPECT_GT(transformed, 1000);
  // At least one set must have been refused as well, so that agreement is tested for both
  // outcomes.
  EXPECT_LT(transformed, 2000);
  EXPECT_GT(near_zero, 50);
  EXPECT_GT(beyond, 50);
}

// How many doubles lie between `a` and `b`, counted along the number line: 0 for the same value
// (and for 0 and -0), 1 for neighbours.
std::uint64_t UnitsApart(double a, double b) {
  // Maps doubles to integers that rise with the value. The bits of a positive double already do
  // so; those of a negative one rise as it moves away from 0, so they are mirrored. The smallest
  // negative double becomes -1, -0 and 0 both become 0, and the smallest positive becomes 1.
  const auto ordered = [](double v) {
    const auto bits = std::bit_cast<std::int64_t>(v);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
  };
  // The subtraction is unsigned because the distance between a large negative and a large positive
  // double does not fit a signed 64-bit integer. Unsigned arithmetic wraps and still gives the
  // right count: from -1 to 1 it yields 2. The function has no meaning for NaN.
  const auto low = static_cast<std::uint64_t>(std::min(ordered(a), ordered(b)));
  const auto high = static_cast<std::uint64_t>(std::max(ordered(a), ordered(b)));
  return high - low;
}

// LDIFF lag 1 of the pair (before, now) against ln(now / before) to 40 significant digits, worked
// out from the exact binary values of the two doubles with Python's decimal module at 90 digits.
// Subtracting two logarithms loses the digits they share: with values 1E-9 apart in relative
// terms the result is about 1E9 units off; every result here must be within 2 units.
TEST(SeriesTransformations, LdiffIsWithinTwoUnitsInTheLastPlace) {
  // The later value stands first in each row, as in the quotient, although it comes second in the
  // column. The reference is kept as text with more digits than a double holds, so it is rounded
  // only once, when it is read.
  const struct {
    const char* name;
    double now;
    double before;
    const char* exact;  // ln(now / before)
  } cases[] = {
      // Near-equal values, and values either side of a power of 2.
      {"one ulp above 1", 1.0000000000000002, 1.0, "2.2204460492503128343282304546154879259823e-16"},
      {"one ulp below 1", 1.0, 0.9999999999999999, "1.1102230246251566020533898884823721718097e-16"},
      {"a power of two between them", 2.0, 1.9999999999999998, "1.1102230246251566020533898884823721718097e-16"},
      {"one ulp either side of 4", 4.000000000000001, 3.9999999999999996,
       "3.3306690738754694363816203430978600977921e-16"},
      {"relative difference 1E-16", 370000000.00000006, 370000000.0, "1.6109363452808275729469072753652100873174e-16"},
      {"relative difference -1E-15", 12.399999999999988, 12.4, "-1.0027820867582063815347399095082682362093e-15"},
      {"relative difference 1E-14", 105.20000000000105, 105.2, "9.9962286019481272875003425951136236020364e-15"},
      {"relative difference -1E-13", 0.29999999999997, 0.3, "-9.9920072216269084346328195399902101097237e-14"},
      {"relative difference 1E-12", 1234.5678000012347, 1234.5678, "1.0000577187062004160280197040010446863778e-12"},
      {"relative difference -1E-11", 6.999999999929999e-05, 7e-05, "-1.0000022573451570659078891093251413388909e-11"},
      {"relative difference 1E-10", 370000000.037, 370000000.0, "1.0000000128374907609612058705545467947137e-10"},
      {"relative difference -1E-9", 12.399999987600001, 12.4, "-9.9999993998578708765773681161309492849658e-10"},
      {"relative difference 1E-8", 105.200001052, 105.2, "9.9999999668986881054998860102460785563911e-9"},
      {"relative difference -1E-7", 0.29999997, 0.3, "-1.0000000494736474699090641237571309746099e-7"},
      {"relative difference 1E-6", 1234.5690345678001, 1234.5678, "9.9999950009033088668900230792426112411649e-7"},
      {"relative difference -1E-5", 6.99993e-05, 7e-05, "-1.0000050000258459308126109083856810109011e-5"},
      {"relative difference 1E-4", 370037000.0, 370000000.0, "9.9995000333308335333166680951131063482064e-5"},
      {"relative difference -1E-3", 12.3876, 12.4, "-1.0005003335834949260858768690581660993318e-3"},
      {"a monthly log-difference of 3.7E-7", 105.2000389240072, 105.2, "3.6999999998749650517321230784797771906921e-7"},
      {"the first two prices", 12.55, 12.4, "1.2024192966801740003758842152884466395927e-2"},
      {"equal values", 14.45, 14.45, "0"},
      // Ratios about 2 and 1/2, where the exponents of the two values differ, and far apart.
      {"just below a ratio of 2", 5.99, 3.0, "6.9147912345924832496541856048503595079394e-1"},
      {"a ratio of 2", 3.0, 1.5, "6.9314718055994530941723212145817656807550e-1"},
      {"just above a ratio of 2", 3.0000000000000004, 1.5, "6.9314718055994545744696873814570433482493e-1"},
      {"just below a ratio of 1/2", 1.4999999, 3.0, "-6.9314724722661423723070082600214158195965e-1"},
      {"a ratio of 2.1 across two binades", 4.0, 1.9047619047619047, "7.4193734472937736799375775693916978860901e-1"},
      {"a ratio of 3", 3.3, 1.1, "1.0986122886681095568227574035702195854858e+0"},
      {"a ratio of 1E10", 10000000000.0, 1.0, "2.3025850929940456840179914546843642076011e+1"},
      {"a ratio of 1/7E5", 7.0, 4900000.0, "-1.3458835614025541725195310016865000767643e+1"},
      {"1E300 over 1E-300", 1e+300, 1e-300, "1.3815510557964274104382405412306141840593e+3"},
      {"1E-300 over 1E300", 1e-300, 1e+300, "-1.3815510557964274104382405412306141840593e+3"},
      {"the largest over the smallest", 1.7976931348623157e+308, 5e-324,
       "1.4542227848147652590463306883567387796171e+3"},
      {"the smallest over the largest", 5e-324, 1.7976931348623157e+308,
       "-1.4542227848147652590463306883567387796171e+3"},
      // Near and among the subnormals.
      {"the smallest normal and the largest subnormal", 2.2250738585072014e-308, 2.225073858507201e-308,
       "2.2204460492503133273662962177478663083127e-16"},
      {"one ulp above the smallest normal", 2.225073858507202e-308, 2.2250738585072014e-308,
       "2.2204460492503128343282304546154879259823e-16"},
      {"two and one smallest subnormals", 1e-323, 5e-324, "6.9314718055994530941723212145817656807550e-1"},
      {"three and two smallest subnormals", 1.5e-323, 1e-323, "4.0546510810816438197801311546434913657199e-1"},
      {"1001 and 1000 smallest subnormals", 4.946e-321, 4.94e-321, "9.9950033308353316680939892053501146075506e-4"},
      {"near-equal subnormals", 1.000000001e-310, 1e-310, "9.9998886668269719353527977069383947151888e-10"},
      {"a subnormal and a normal", 1e-310, 2.5e-308, "-5.5214609178622493976133851686206671531848e+0"},
      // Near the largest double.
      {"the largest and the next below", 1.7976931348623157e+308, 1.7976931348623155e+308,
       "1.1102230246251567253129063292654941365030e-16"},
      {"1.7E308 and 1.6E308", 1.7e+308, 1.6e+308, "6.0624621816434820567661541583951202587955e-2"},
      {"1E308 and 1E307", 1e+308, 1e+307, "2.3025850929940457089659953238683618906015e+0"},
      {"near-equal huge values", 9.99999999999e+299, 1e+300, "-1.0000188709518090760970756588382031836031e-12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double exact = 0.0;
    const std::string_view text = c.exact;
    // from_chars gives the double nearest to the decimal text and ignores the locale, so the
    // reference itself is at most half a unit off. Any error code ends the test, because a
    // mistyped number would otherwise be compared as 0.
    ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), exact).ec, std::errc{});
    Column x = MakeColumn({c.before, c.now});
    Column scratch;
    // The computation is called directly: two observations yield a single result, which the check
    // would refuse as too few. For the same reason only slot 2 is looked at afterwards.
    ComputeLdiff(Transformation{.TransformationCommand = Command::Ldiff, .IntegerParameter = 1}, scratch, 2, x);
    ASSERT_FALSE(x.is_missing(2));
    // Counting in units suits results from 1E-16 to above 1000 alike, where a fixed tolerance
    // would be too loose for the first or too strict for the last. Seventeen digits are enough to
    // tell any two doubles apart in the message.
    EXPECT_LE(UnitsApart(x.value(2), exact), 2u) << std::setprecision(17) << "ln(" << c.now << " / " << c.before
                                                 << ") gives " << x.value(2) << ", not " << exact;
  }
}

}  // namespace
}  // namespace morvalix
