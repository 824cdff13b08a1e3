/*
 * Checks the transformations of a column against values worked out beforehand, with short columns
 * written as lists. A transformation takes two steps: TransformationCheck decides whether it can
 * be performed and writes any refusal to the console, and TransformationCompute then replaces the
 * source column by the result. The large table runs both steps in that order, a second table
 * compares the refusals with and without their place, and a third calls the computation alone to
 * see how it uses the operand column. The remaining tests take the arithmetic beneath: powers, the
 * bound on logarithms and the last valid value of a column.
 */
#include "transform/transformation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "columns.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::ExpectColumn;
using testing::FakeConsole;
using testing::M;
using testing::MakeColumn;
using testing::Obs;

// One transformation with its data and its outcome. A row fills either result or lines, and
// CheckThenCompute takes filled lines as the sign that a refusal is expected.
struct Case {
  const char* name;
  Command command;
  // The base for LOGAR, the exponent for POWER, the root for ROOTS and the lag for LAGLD, where a
  // negative number is a lead. The commands without such a parameter have -1.
  std::int16_t integer;  // IntegerParameter
  // Read by SCALE alone; the other rows hold -1.0.
  double factor;         // ScaleFactor
  // Matters to DIFFE and LAGLD, which need more valid observations when there are more variables.
  // With 3 variables DIFFE passes with 5 valid differences and refuses 4, and a lag of 2 passes
  // with 7 valid values and refuses 6.
  int variables;         // in the data set before the new one
  std::vector<Obs> source;
  // DEFLA multiplies each value by the last valid deflator and divides it by the deflator of its
  // own row. Sources of 10 with deflators 1, 2 and 4 give 10 x 4 / 1 = 40, then 20 and 10; if the
  // last deflator is missing, the 2 before it takes its place and the results are 20, 10 and
  // missing.
  std::vector<Obs> operand;        // empty: the transformed variable itself
  // As long as source. One missing value costs DIFFE two results, its own row and the next, since
  // each difference needs both neighbours.
  std::vector<Obs> result;         // when the transformation is performed
  // The refused value appears twice, with three decimals and with an exponent. A deflator of
  // 1.0E-11 reads 0.000 in the first form, and only the second tells it from 0.
  std::vector<std::string> lines;  // the refusal, when it is not
};

// The zeros of 1.0E308 written in full. The message prints zeros here and not the digits of the
// nearest double. It must be defined before the tables that use it, because objects of one source
// file are initialised in the order of their definitions.
const std::string k308Zeros(308, '0');

// The limits are much narrower than those of a double: SCALE by 1000000 passes 1.0E10, whose
// result is 1.0E16, and refuses 2.0E10 as overflow. A product of 1.0E-17 is refused as underflow,
// while a result of exactly 0 from a zero factor passes. The order of the checks shows in the
// message: ROOTS looks through the whole column for negative values before it looks for values
// near zero, so -4 in row 9 is reported and not the 0 in row 2, and DEFLA goes from the last row
// up to the first.
const Case kCases[] = {
    // LOGAE and LOGAR
    {"logae", Command::Logae, -1, -1.0, 1, {1, 2.718281828459045, M, 10}, {}, {0, 1, M, 2.302585092994046}, {}},
    {"logae refuses 0",
     Command::Logae,
     -1,
     -1.0,
     1,
     {1, 0, 5},
     {},
     {},
     {"NON-POSITIVE OBSERVATION 0.000  ( 0.0000000000E+00 )", "LOGAE TRANSFORMATION NOT PERFORMED"}},
    {"logae: a missing value in place of the 0",
     Command::Logae,
     -1,
     -1.0,
     1,
     {1, M, 5},
     {},
     {0, M, 1.6094379124341003},
     {}},
    {"logae refuses a negative value",
     Command::Logae,
     -1,
     -1.0,
     1,
     {2, -3.25, 0},
     {},
     {},
     {"NON-POSITIVE OBSERVATION -3.250  (-3.2500000000E+00 )", "LOGAE TRANSFORMATION NOT PERFORMED"}},
    {"logar base 10", Command::Logar, 10, -1.0, 1, {1000, 100, 0.1}, {}, {3, 2, -1}, {}},
    {"logar base 2", Command::Logar, 2, -1.0, 1, {8, 1, M}, {}, {3, 0, M}, {}},
    {"logar refuses -1",
     Command::Logar,
     10,
     -1.0,
     1,
     {5, -1},
     {},
     {},
     {"NON-POSITIVE OBSERVATION -1.000  (-1.0000000000E+00 )", "LOGAR TRANSFORMATION NOT PERFORMED"}},

    // POWER
    {"power 2 of 2.0E10 overflows",
     Command::Power,
     2,
     -1.0,
     1,
     {1, 2.0E10},
     {},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 20000000000.000  ( 2.0000000000E+10 )", "POWER TRANSFORMATION NOT PERFORMED"}},
    {"power 2 of 1.0E8 passes", Command::Power, 2, -1.0, 1, {1.0E8, M}, {}, {1.0E16, M}, {}},
    {"power 3 of negatives keeps the sign", Command::Power, 3, -1.0, 1, {-2, 3, M}, {}, {-8, 27, M}, {}},
    {"power -1", Command::Power, -1, -1.0, 1, {-2, 4}, {}, {-0.5, 0.25}, {}},
    {"power -2 of a negative", Command::Power, -2, -1.0, 1, {-2, -0.5}, {}, {0.25, 4}, {}},
    {"power 0", Command::Power, 0, -1.0, 1, {5, -3, 1.0E-31, 0, M}, {}, {1, 1, 0, 0, M}, {}},
    {"power 2 of a base below 1.0E-30 gives 0", Command::Power, 2, -1.0, 1, {1.0E-31, 3}, {}, {0, 9}, {}},
    {"negative power of 0",
     Command::Power,
     -2,
     -1.0,
     1,
     {3, 0},
     {},
     {},
     {"NEAR ZERO OBSERVATION 0.000  ( 0.0000000000E+00 )", "POWER TRANSFORMATION NOT PERFORMED"}},
    {"power underflow",
     Command::Power,
     2,
     -1.0,
     1,
     {1.0E-19},
     {},
     {},
     {"FLOATING UNDERFLOW FOR OBSERVATION 0.000  ( 1.0000000000E-19 )", "POWER TRANSFORMATION NOT PERFORMED"}},
    {"negative power overflow",
     Command::Power,
     -4,
     -1.0,
     1,
     {2, 1.0E-9},
     {},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 0.000  ( 1.0000000000E-09 )", "POWER TRANSFORMATION NOT PERFORMED"}},
    {"a base of exactly 1.0E-30 with a negative power",
     Command::Power,
     -1,
     -1.0,
     1,
     {1.0E-30},
     {},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 0.000  ( 1.0000000000E-30 )", "POWER TRANSFORMATION NOT PERFORMED"}},
    {"a base of exactly 1.0E-30 with a positive power",
     Command::Power,
     2,
     -1.0,
     1,
     {1.0E-30},
     {},
     {},
     {"FLOATING UNDERFLOW FOR OBSERVATION 0.000  ( 1.0000000000E-30 )", "POWER TRANSFORMATION NOT PERFORMED"}},

    // ROOTS
    {"the negative pass comes before the near-zero pass",
     Command::Roots,
     -2,
     -1.0,
     1,
     {1, 0, 3, 5, 6, 7, 8, 9, -4},
     {},
     {},
     {"NEGATIVE OBSERVATION -4.000  (-4.0000000000E+00 )", "ROOTS TRANSFORMATION NOT PERFORMED"}},
    {"negative root of 0",
     Command::Roots,
     -2,
     -1.0,
     1,
     {4, 0, 9},
     {},
     {},
     {"NEAR ZERO OBSERVATION 0.000  ( 0.0000000000E+00 )", "ROOTS TRANSFORMATION NOT PERFORMED"}},
    {"root 2 of 0 gives 0", Command::Roots, 2, -1.0, 1, {4, 0, 9, M}, {}, {2, 0, 3, M}, {}},
    {"negative root", Command::Roots, -2, -1.0, 1, {4, 0.25}, {}, {0.5, 2}, {}},
    {"root 3", Command::Roots, 3, -1.0, 1, {27, 8}, {}, {3, 2}, {}},
    {"root 2 of 1.0E38 overflows",
     Command::Roots,
     2,
     -1.0,
     1,
     {1.0E38},
     {},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 100000000000000000000000000000000000000.000  ( 1.0000000000E+38 )",
      "ROOTS TRANSFORMATION NOT PERFORMED"}},

    // SCALE
    {"scale 1000000 of 2.0E10 overflows",
     Command::Scale,
     -1,
     1000000.0,
     1,
     {2.0E10},
     {},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 20000000000.000  ( 2.0000000000E+10 )", "SCALE TRANSFORMATION NOT PERFORMED"}},
    {"scale 1000000 of 1.0E10 passes", Command::Scale, -1, 1000000.0, 1, {1.0E10}, {}, {1.0E16}, {}},
    {"scale 0 gives zeros", Command::Scale, -1, 0.0, 1, {2.0E10, -3, M}, {}, {0, 0, M}, {}},
    {"scale underflow",
     Command::Scale,
     -1,
     0.000001,
     1,
     {0, 1.0E-12},
     {},
     {},
     {"FLOATING UNDERFLOW FOR OBSERVATION 0.000  ( 1.0000000000E-12 )", "SCALE TRANSFORMATION NOT PERFORMED"}},
    {"negative scale", Command::Scale, -1, -2.0, 1, {1.5, M, -4}, {}, {-3, M, 8}, {}},

    // MULTI
    {"multi", Command::Multi, -1, -1.0, 1, {2, M, 3, 0, 1.0E30}, {5, 1, M, 7, 0}, {10, M, M, 0, 0}, {}},
    {"multi overflow",
     Command::Multi,
     -1,
     -1.0,
     1,
     {1, 1.0E10},
     {1, 1.0E7},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 10000000000.000  ( 1.0000000000E+10 )", "MULTI TRANSFORMATION NOT PERFORMED"}},
    {"multi underflow",
     Command::Multi,
     -1,
     -1.0,
     1,
     {1.0E-10},
     {1.0E-7},
     {},
     {"FLOATING UNDERFLOW FOR OBSERVATION 0.000  ( 1.0000000000E-10 )", "MULTI TRANSFORMATION NOT PERFORMED"}},

    // DEFLA
    {"defla to the last deflator value", Command::Defla, -1, -1.0, 1, {10, 10, 10}, {1, 2, 4}, {40, 20, 10}, {}},
    {"defla: the last valid deflator value", Command::Defla, -1, -1.0, 1, {10, 10, 10}, {1, 2, M}, {20, 10, M}, {}},
    {"near zero deflator",
     Command::Defla,
     -1,
     -1.0,
     1,
     {10, 10, 10},
     {1, 0.00000000001, 4},
     {},
     {"NEAR ZERO DEFLATOR 0.000  ( 1.0000000000E-11 )", "DEFLA TRANSFORMATION NOT PERFORMED"}},
    {"the highest near zero deflator is reported",
     Command::Defla,
     -1,
     -1.0,
     1,
     {10, 10, 10, 10, 10},
     {1, 1.0E-11, 5, 2.0E-11, 4},
     {},
     {"NEAR ZERO DEFLATOR 0.000  ( 2.0000000000E-11 )", "DEFLA TRANSFORMATION NOT PERFORMED"}},
    {"defla runs from the last observation down",
     Command::Defla,
     -1,
     -1.0,
     1,
     {10, 10, 1.0E17},
     {1.0E-11, 1, 2},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 100000000000000000.000  ( 1.0000000000E+17 )",
      "DEFLA TRANSFORMATION NOT PERFORMED"}},
    {"a near zero deflator where the source is missing",
     Command::Defla,
     -1,
     -1.0,
     1,
     {10, M, 10},
     {1, 1.0E-11, 4},
     {40, M, 10},
     {}},
    {"a last deflator value of 0 where the source is missing",
     Command::Defla,
     -1,
     -1.0,
     1,
     {10, 10, M},
     {1, 2, 0},
     {},
     {"NEAR ZERO DEFLATOR 0.000  ( 0.0000000000E+00 )", "DEFLA TRANSFORMATION NOT PERFORMED"}},
    {"a last deflator value of 0 and only zeros to deflate",
     Command::Defla,
     -1,
     -1.0,
     1,
     {0, 0, M},
     {1, 2, 0},
     {0, 0, M},
     {}},
    {"no valid deflator: no valid result", Command::Defla, -1, -1.0, 1, {1, 2, 3}, {M, M, M}, {M, M, M}, {}},
    {"defla overflow",
     Command::Defla,
     -1,
     -1.0,
     1,
     {1.0E10, 1},
     {1.0E-9, 1.0E6},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 10000000000.000  ( 1.0000000000E+10 )", "DEFLA TRANSFORMATION NOT PERFORMED"}},
    {"defla underflow",
     Command::Defla,
     -1,
     -1.0,
     1,
     {1.0E-10, 1},
     {1.0E9, 1.0E-5},
     {},
     {"FLOATING UNDERFLOW FOR OBSERVATION 0.000  ( 1.0000000000E-10 )", "DEFLA TRANSFORMATION NOT PERFORMED"}},

    // DIFFE
    {"diffe", Command::Diffe, -1, -1.0, 1, {1, 3, 6, M, 10, 15, 21}, {}, {M, 2, 3, M, M, 5, 6}, {}},
    {"diffe with 3 variables and 5 differences",
     Command::Diffe,
     -1,
     -1.0,
     3,
     {1, 2, 4, 7, 11, 16},
     {},
     {M, 1, 2, 3, 4, 5},
     {}},
    {"diffe with 3 variables and 4 differences",
     Command::Diffe,
     -1,
     -1.0,
     3,
     {1, 2, 4, 7, 11, M, 16},
     {},
     {},
     {"NOT ENOUGH VALID OBSERVATIONS", "DIFFE TRANSFORMATION NOT PERFORMED"}},
    {"a difference beyond the range",
     Command::Diffe,
     -1,
     -1.0,
     1,
     {1.0E308, -1.0E308, 1, 2, 3},
     {},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION -1" + k308Zeros + ".000  (-1.0000000000E+308 )",
      "DIFFE TRANSFORMATION NOT PERFORMED"}},

    // LAGLD
    {"lag 2 with 3 variables and 7 valid values",
     Command::Lagld,
     2,
     -1.0,
     3,
     {1, 2, 3, 4, 5, 6, 7},
     {},
     {M, M, 1, 2, 3, 4, 5},
     {}},
    {"lag 2 with 3 variables and 6 valid values",
     Command::Lagld,
     2,
     -1.0,
     3,
     {1, 2, 3, M, 5, 6, 7},
     {},
     {},
     {"NOT ENOUGH VALID OBSERVATIONS", "LAGLD TRANSFORMATION NOT PERFORMED"}},
    {"lead 2 with 3 variables", Command::Lagld, -2, -1.0, 3, {1, 2, 3, 4, 5, 6, 7}, {}, {3, 4, 5, 6, 7, M, M}, {}},
    {"lead 2 with 3 variables and 6 valid values",
     Command::Lagld,
     -2,
     -1.0,
     3,
     {1, 2, 3, 4, 5, 6, M},
     {},
     {},
     {"NOT ENOUGH VALID OBSERVATIONS", "LAGLD TRANSFORMATION NOT PERFORMED"}},
    {"lag 1 carries missing values", Command::Lagld, 1, -1.0, 1, {1, M, 3, 4, 5}, {}, {M, 1, M, 3, 4}, {}},
    {"lag 0", Command::Lagld, 0, -1.0, 1, {1, 2, 3, M}, {}, {1, 2, 3, M}, {}},

    // Parameters that the dialogs never pass still let no infinity or NaN through.
    {"logar base 1",
     Command::Logar,
     1,
     -1.0,
     1,
     {1, 2},
     {},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 1.000  ( 1.0000000000E+00 )", "LOGAR TRANSFORMATION NOT PERFORMED"}},
    {"root 0 of 1",
     Command::Roots,
     0,
     -1.0,
     1,
     {1, 0.5},
     {},
     {},
     {"FLOATING UNDERFLOW FOR OBSERVATION 0.500  ( 5.0000000000E-01 )", "ROOTS TRANSFORMATION NOT PERFORMED"}},
    {"root 0 of 1 alone",
     Command::Roots,
     0,
     -1.0,
     1,
     {1, 1},
     {},
     {},
     {"FLOATING OVERFLOW FOR OBSERVATION 1.000  ( 1.0000000000E+00 )", "ROOTS TRANSFORMATION NOT PERFORMED"}},
};

// Takes each row of the table through the check and, if that passes, through the computation on
// the same columns.
TEST(Transformation, CheckThenCompute) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int observations = static_cast<int>(c.source.size());
    Column source = MakeColumn(c.source);
    // An empty operand becomes a second column with the values of the source. It has to be a
    // column of its own, because DIFFE and LAGLD write to the operand while they compute.
    Column operand = MakeColumn(c.operand.empty() ? c.source : c.operand);
    // Kept because the computation overwrites source, and the slots after the last observation are
    // compared with this copy at the end.
    const Column source_before = source;
    const Transformation transformation{c.command, c.integer, c.factor};
    FakeConsole console;

    // RefusalDetail::Value asks for the refusal without its place; the test after this one covers
    // the longer form.
    const bool performed =
        TransformationCheck(console, transformation, operand, observations, c.variables, source, RefusalDetail::Value);

    if (!c.lines.empty()) {
      EXPECT_FALSE(performed);
      std::vector<std::string> expected = c.lines;
      // The last message ends its line, which leaves an empty row below it.
      expected.push_back("");
      EXPECT_EQ(console.Rows(), expected);
      EXPECT_EQ(console.beeps, 1);
      EXPECT_EQ(console.beep_rows, std::vector<int>{0}) << "the beep comes before the message";
      // A refused transformation is never computed, and such a row has no result to compare.
      continue;
    }
    // On an unexpected refusal the console text says which check failed.
    ASSERT_TRUE(performed) << console.Text();
    // A check that passes is silent: no text and no beep.
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(console.beeps, 0);
    TransformationCompute(transformation, operand, observations, source);
    ExpectColumn(source, c.result);
    // Observations count from 1, so the first slot beyond the data is observations + 1. Both the
    // value and the flag of each such slot must be as before. The assertions end the test at the
    // first slot that changed instead of reporting every one.
    for (int i = observations + 1; i <= ObservationSlots; ++i) {
      ASSERT_EQ(source.value(i), source_before.value(i)) << "slot " << i << " lies beyond n";
      ASSERT_EQ(source.flag(i), source_before.flag(i)) << "slot " << i << " lies beyond n";
    }
  }
}

// The extended mode adds where a refusal stands before its last line; without it the refusal is
// the same less those lines.
TEST(Transformation, ExtendedRefusalsSayWhere) {
  const struct {
    const char* name;
    Command command;
    std::int16_t integer;
    double factor;
    int variables;
    std::vector<Obs> source;
    std::vector<Obs> operand;        // empty: the transformed variable itself
    // Also the expected text of the extended run, once the lines of where are put in.
    std::vector<std::string> lines;  // the refusal without the extended mode
    // The count takes in the rows that fail with the same message, out of all rows, missing ones
    // included. For POWER 2.0E10 and 3.0E10 overflow and 1.0E-19 underflows, so 2 of 4 are
    // counted. When the last deflator is 0, the place is row 3, where the 0 stands, while the 2 of
    // 3 are the rows whose 10 cannot be deflated by it. DIFFE and LAGLD, when short of data, have
    // no single place and give the number found and the number needed.
    std::vector<std::string> where;  // the lines the extended mode adds before the last
  } cases[] = {
      {"logae counts every non-positive value",
       Command::Logae,
       -1,
       -1.0,
       1,
       {1, 0, 5, -2},
       {},
       {"NON-POSITIVE OBSERVATION 0.000  ( 0.0000000000E+00 )", "LOGAE TRANSFORMATION NOT PERFORMED"},
       {"AT OBSERVATION 2", "2 OF 4 OBSERVATIONS FAIL THIS CHECK"}},
      {"roots: the negative pass, although a 0 comes first",
       Command::Roots,
       -2,
       -1.0,
       1,
       {1, 0, 3, 5, 6, 7, 8, 9, -4},
       {},
       {"NEGATIVE OBSERVATION -4.000  (-4.0000000000E+00 )", "ROOTS TRANSFORMATION NOT PERFORMED"},
       {"AT OBSERVATION 9", "1 OF 9 OBSERVATIONS FAIL THIS CHECK"}},
      {"power counts only the failures with the same message",
       Command::Power,
       2,
       -1.0,
       1,
       {2.0E10, 1.0E-19, 3.0E10, 5},
       {},
       {"FLOATING OVERFLOW FOR OBSERVATION 20000000000.000  ( 2.0000000000E+10 )",
        "POWER TRANSFORMATION NOT PERFORMED"},
       {"AT OBSERVATION 1", "2 OF 4 OBSERVATIONS FAIL THIS CHECK"}},
      {"scale underflow",
       Command::Scale,
       -1,
       0.000001,
       1,
       {0, 1.0E-12, M, 4},
       {},
       {"FLOATING UNDERFLOW FOR OBSERVATION 0.000  ( 1.0000000000E-12 )", "SCALE TRANSFORMATION NOT PERFORMED"},
       {"AT OBSERVATION 2", "1 OF 4 OBSERVATIONS FAIL THIS CHECK"}},
      {"defla names the highest near-zero deflator",
       Command::Defla,
       -1,
       -1.0,
       1,
       {10, 10, 10, 10, 10},
       {1, 1.0E-11, 5, 2.0E-11, 4},
       {"NEAR ZERO DEFLATOR 0.000  ( 2.0000000000E-11 )", "DEFLA TRANSFORMATION NOT PERFORMED"},
       {"AT OBSERVATION 4", "2 OF 5 OBSERVATIONS FAIL THIS CHECK"}},
      {"defla: a last deflator value of 0 stands where it is",
       Command::Defla,
       -1,
       -1.0,
       1,
       {10, 10, M},
       {1, 2, 0},
       {"NEAR ZERO DEFLATOR 0.000  ( 0.0000000000E+00 )", "DEFLA TRANSFORMATION NOT PERFORMED"},
       {"AT OBSERVATION 3", "2 OF 3 OBSERVATIONS FAIL THIS CHECK"}},
      {"diffe short of valid differences",
       Command::Diffe,
       -1,
       -1.0,
       3,
       {1, 2, 4, 7, 11, M, 16},
       {},
       {"NOT ENOUGH VALID OBSERVATIONS", "DIFFE TRANSFORMATION NOT PERFORMED"},
       {"4 OF 7 OBSERVATIONS GIVE A VALID RESULT, AT LEAST 5 NEEDED"}},
      {"lagld short of valid observations for its lag",
       Command::Lagld,
       2,
       -1.0,
       3,
       {1, 2, 3, M, 5, 6, 7},
       {},
       {"NOT ENOUGH VALID OBSERVATIONS", "LAGLD TRANSFORMATION NOT PERFORMED"},
       {"6 OF 7 OBSERVATIONS ARE VALID, AT LEAST 7 NEEDED FOR A LAG OF 2"}},
      {"lagld short of valid observations for its lead",
       Command::Lagld,
       -2,
       -1.0,
       3,
       {1, 2, 3, 4, 5, 6, M},
       {},
       {"NOT ENOUGH VALID OBSERVATIONS", "LAGLD TRANSFORMATION NOT PERFORMED"},
       {"6 OF 7 OBSERVATIONS ARE VALID, AT LEAST 7 NEEDED FOR A LEAD OF 2"}},
      {"a difference that is not a finite number",
       Command::Diffe,
       -1,
       -1.0,
       1,
       {1.0E308, -1.0E308, 1, 2, 3},
       {},
       {"FLOATING OVERFLOW FOR OBSERVATION -1" + k308Zeros + ".000  (-1.0000000000E+308 )",
        "DIFFE TRANSFORMATION NOT PERFORMED"},
       {"AT OBSERVATION 2", "1 OF 5 OBSERVATIONS FAIL THIS CHECK"}},
      {"rebas on a missing base has no value line",
       Command::Rebas,
       2,
       -1.0,
       1,
       {1, M, 3, 4},
       {},
       {"MISSING BASE VALUE", "REBAS TRANSFORMATION NOT PERFORMED"},
       {"AT OBSERVATION 2", "1 OF 4 OBSERVATIONS FAIL THIS CHECK"}},
      {"pchng names the base",
       Command::Pchng,
       2,
       -1.0,
       1,
       {4, 1.0E-12, 5, 6, 7},
       {},
       {"NEAR ZERO BASE 0.000  ( 1.0000000000E-12 )", "PCHNG TRANSFORMATION NOT PERFORMED"},
       {"AT OBSERVATION 2", "1 OF 5 OBSERVATIONS FAIL THIS CHECK"}},
  };
  for (const auto& c : cases) {
    // The same data in both forms, so the two refusals can differ only in the added lines.
    for (const bool extended : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (extended ? ", extended" : ""));
      const int observations = static_cast<int>(c.source.size());
      // Both columns can be const, as the check only reads them.
      const Column source = MakeColumn(c.source);
      const Column operand = MakeColumn(c.operand.empty() ? c.source : c.operand);
      FakeConsole console;
      EXPECT_FALSE(TransformationCheck(console, {c.command, c.integer, c.factor}, operand, observations, c.variables,
                                       source, extended ? RefusalDetail::ValueAndPlace : RefusalDetail::Value));
      std::vector<std::string> expected = c.lines;
      // One before the end is the place of the NOT PERFORMED line, so the added lines go between
      // the value and that line. This must happen before the empty row is appended, or they would
      // land below it.
      if (extended) expected.insert(expected.end() - 1, c.where.begin(), c.where.end());
      expected.push_back("");
      EXPECT_EQ(console.Rows(), expected);
      // One beep, given before the first line, however many lines follow.
      EXPECT_EQ(console.beep_rows, std::vector<int>{0});
    }
  }
}

// The computation is called without the check, so even a lag as long as the column can be tried;
// it leaves only missing values.
TEST(Transformation, DifferencesAndLagsComputeFromACopy) {
  const struct {
    Command command;
    std::int16_t integer;
    std::vector<Obs> source;
    std::vector<Obs> result;
  } cases[] = {
      {Command::Diffe, -1, {1, 3, 6, M, 10}, {M, 2, 3, M, M}},
      {Command::Lagld, 1, {1, 2, 3}, {M, 1, 2}},
      {Command::Lagld, -1, {1, 2, 3}, {2, 3, M}},
      {Command::Lagld, 3, {1, 2, 3}, {M, M, M}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(WordOf(c.command)) + " " + std::to_string(c.integer));
    Column source = MakeColumn(c.source);
    // The sevens must not reach any result: for these two commands the operand is only room for
    // the copy.
    Column operand = MakeColumn({7, 7, 7});
    TransformationCompute({c.command, c.integer, -1.0}, operand, static_cast<int>(c.source.size()), source);
    ExpectColumn(source, c.result);
    // The operand now holds the old source. A row needs neighbours as they were before: for 1, 3,
    // 6 the third difference is 6 - 3 = 3, but taken from a column already overwritten it would be
    // 6 - 2 = 4.
    ExpectColumn(operand, c.source);
  }
}

// An odd whole exponent keeps the sign of a negative base and an even one drops it, so -2 gives -8
// for 3 and 4 for 2. A base whose size is below 1.0E-30 gives 0 whatever the exponent, even for 0,
// where other bases give 1.
TEST(Transformation, PowerOf) {
  const struct {
    double x;
    double e;
    double result;
  } cases[] = {
      {2, 3, 8},       {-2, 3, -8},           {-2, -1, -0.5}, {-2, 2, 4},
      {-2, -2, 0.25},  {-3, -3, -1.0 / 27},   {5, 0, 1},      {-5, 0, 1},
      {1.0E-31, 0, 0}, {-1.0E-31, -3, 0},     {0, -2, 0},     {4, 0.5, 2},
      {4, -0.5, 0.5},  {1.0E-30, 1, 1.0E-30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " ^ " + std::to_string(c.e));
    // The tolerance grows with results larger than 1, to 8e-12 for a result of 8, and stays at
    // 1e-12 below that.
    EXPECT_NEAR(PowerOf(c.x, c.e), c.result, 1e-12 * std::max(1.0, std::fabs(c.result)));
  }
}

// The range tests leave out the logarithms of terms whose orders keep them within the limit; that
// is only sound when the order bounds the logarithm of every value it is read from.
TEST(Transformation, LogOrderBoundsTheLogarithm) {
  // Chosen where a bound is most easily missed by one: next to 1 and 2, where the binary exponent
  // changes, at both ends of the normal doubles and at the range limit itself.
  std::vector<double> values = {1.0, 2.0, 0.5, std::nextafter(2.0, 0.0), std::nextafter(1.0, 0.0),
                                std::nextafter(1.0, 2.0), DBL_MAX, DBL_MIN, std::exp(RangeLimit),
                                std::exp(-RangeLimit), 1.0E-30, 1.0E30, 1.0E-10};
  // A fixed start makes each run try the same values. It must not be 0, since shifts and exclusive
  // ors would then yield 0 forever.
  std::uint64_t state = 88172645463325252ULL;
  for (int k = 0; k < 200000; ++k) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The mask clears the sign bit, and the other bits are taken as a double, so the values spread
    // over the whole range of exponents instead of crowding near one size.
    const double value = std::bit_cast<double>(state & 0x7fffffffffffffffULL);
    // Infinities, NaNs and numbers below DBL_MIN have no bounded order; the loop at the end of
    // this test covers them.
    if (std::isfinite(value) && value >= DBL_MIN) values.push_back(value);
  }
  for (const double value : values) {
    SCOPED_TRACE(value);
    const int order = LogOrder(value);
    // The order counts factors of two: for 0.5 the logarithm has the size of ln 2, so its order
    // must be at least 1. The assertion stops at the first value that breaks the bound.
    ASSERT_LE(std::fabs(std::log(value)), order * std::log(2.0));
    // The order depends on the size alone, so a negative value has the order of its opposite.
    EXPECT_EQ(LogOrder(-value), order);
  }
  // The logarithm of a product is at most the sum of the orders times ln 2, so a sum up to
  // OrdersWithinRangeLimit stays inside the limit. The 0.5 is a margin for rounding in the
  // logarithms.
  EXPECT_LE(OrdersWithinRangeLimit * std::log(2.0), RangeLimit - 0.5);
  // For these values UnboundedLogOrder is returned instead of a bound, for both zeros and for the
  // subnormal numbers as well.
  for (const double unbounded : {0.0, -0.0, DBL_MIN / 2, std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(LogOrder(unbounded), UnboundedLogOrder) << unbounded;
}

// Searches only the first n rows: with n = 2 the 7 in row 3 is passed over and 5 is the answer.
TEST(Transformation, LastValidValue) {
  EXPECT_EQ(LastValidValue(MakeColumn({1, 2, M}), 3), 2.0);
  EXPECT_EQ(LastValidValue(MakeColumn({1, 2, 4}), 3), 4.0);
  EXPECT_EQ(LastValidValue(MakeColumn({5, M, 7}), 2), 5.0) << "nothing beyond n counts";
  // With no valid value in the column the result is -1.0.
  EXPECT_EQ(LastValidValue(MakeColumn({M, M}), 2), -1.0);
}

}  // namespace
}  // namespace morvalix
