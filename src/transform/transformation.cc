#include "transform/transformation.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace morvalix {
namespace {

constexpr std::string_view kOverflow = "FLOATING OVERFLOW FOR OBSERVATION";

bool Present(const Column& column, int i) { return !column.is_missing(i); }

int ValidResults(const Column& results, int observations) {
  int count = 0;
  for (int i = 1; i <= observations; ++i)
    if (Present(results, i)) ++count;
  return count;
}

// The series words test each result itself, and refuse it only when it leaves the range: when its
// magnitude lies above exp(RangeLimit), or, for SDIFF, whose results are differences as DIFFE's
// are, only when it is no finite number, so that SDIFF with the lag 1 takes every data set that
// DIFFE takes. A result near 0 is kept as computed: values that cancel leave a rounding residue
// there (the mean of -1.4953, 0, 0, 1.9925 and -0.4972). The refusal names the result, at its own
// observation: it is the result that leaves the range, not the value transformed there (REBAS of
// 1E16 on a base of 1E-10 gives 1E28).
std::optional<Refusal> ResultRangePass(ResultsTest test, const Column& results, int observations) {
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) -> std::optional<Refusal> {
    if (!Present(results, i)) return std::nullopt;
    const Real result = results.value(i);
    const bool beyond = !std::isfinite(result) ||
                        (test == ResultsTest::InRangeNamingResult && result != 0.0 &&
                         LogOrder(result) > OrdersWithinRangeLimit && std::log(std::fabs(result)) > RangeLimit);
    if (!beyond) return std::nullopt;
    return Refusal{kOverflow, result, i};
  });
}

// The standard words: no infinity or NaN may reach the data set. The first result that is not a
// finite number refuses the transformation, naming the value transformed, as their range tests do.
std::optional<Refusal> NonFinitePass(const Column& results, const Column& x, int observations) {
  // Nearly always every value is finite, which one plain look at them tells; only otherwise are
  // the observations gone through one by one.
  bool all_finite = true;
  for (int i = 1; i <= observations; ++i) all_finite &= std::isfinite(results.value(i));
  if (all_finite) return std::nullopt;
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) -> std::optional<Refusal> {
    if (!Present(results, i) || std::isfinite(results.value(i))) return std::nullopt;
    return Refusal{kOverflow, x.value(i), i};
  });
}

}  // namespace

namespace {

// The checks of TransformationCheck, with `compute` giving the results of `source` once the
// value tests pass: a copy it makes, or the column to keep.
template <typename Compute>
bool CheckResults(Console& console, const Transformation& transformation, const Column& operand, int observations,
                  int variables, const Column& source, RefusalDetail detail, Compute compute) {
  const CommandDescriptor& row = Describe(transformation.TransformationCommand);
  const Command command = transformation.TransformationCommand;
  if (row.count != nullptr) {
    if (const auto shortfall = row.count(transformation, observations, variables, source)) {
      ReportShortfall(console, *shortfall, command, observations, detail);
      return false;
    }
  }
  std::optional<Refusal> refusal = row.test != nullptr ? row.test(transformation, operand, observations, source)
                                                       : std::nullopt;
  if (!refusal) {
    const Column& results = compute();
    if (row.results == ResultsTest::FiniteNamingInput) {
      refusal = NonFinitePass(results, source, observations);
    } else {
      // Counted after the value tests, since a missing or near-zero base leaves few valid
      // results and its own message says more.
      const int valid = ValidResults(results, observations);
      if (valid < variables + 2) {
        ReportShortfall(console, Shortfall{valid, variables + 2, std::nullopt}, command, observations, detail);
        return false;
      }
      refusal = ResultRangePass(row.results, results, observations);
    }
  }
  if (refusal) {
    ReportRefusal(console, *refusal, command, observations, detail);
    return false;
  }
  return true;
}

}  // namespace

bool TransformationCheck(Console& console, const Transformation& transformation, const Column& operand,
                         int observations, int variables, const Column& source, RefusalDetail detail) {
  // The results are worked out on copies; the check changes nothing.
  Column results;
  return CheckResults(console, transformation, operand, observations, variables, source, detail, [&]() -> const Column& {
    results = source;
    Column operand_copy = operand;
    Describe(transformation.TransformationCommand).compute(transformation, operand_copy, observations, results);
    return results;
  });
}

bool TransformationResults(Console& console, const Transformation& transformation, Column& operand, int observations,
                           int variables, const Column& source, Column& results, RefusalDetail detail) {
  return CheckResults(console, transformation, operand, observations, variables, source, detail, [&]() -> const Column& {
    results = source;
    Describe(transformation.TransformationCommand).compute(transformation, operand, observations, results);
    return results;
  });
}

void TransformationCompute(const Transformation& transformation, Column& operand, int observations, Column& source) {
  Describe(transformation.TransformationCommand).compute(transformation, operand, observations, source);
}

Real PowerOf(Real base, Real exponent) {
  if (std::fabs(base) < NearZero) return 0.0;
  if (base > 0.0) return std::exp(exponent * std::log(base));
  const Real magnitude = std::exp(exponent * std::log(-base));
  const bool odd = exponent - 2.0 * std::trunc(exponent / 2.0) != 0.0;
  return odd ? -magnitude : magnitude;
}

Real LastValidValue(const Column& column, int observations) {
  for (int m = observations; m >= 1; --m)
    if (Present(column, m)) return column.value(m);
  return -1.0;
}

}  // namespace morvalix
