#include "transform/standard_transformations.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace morvalix {
namespace {

constexpr std::string_view kNegative = "NEGATIVE OBSERVATION";
constexpr std::string_view kNearZero = "NEAR ZERO OBSERVATION";
constexpr std::string_view kOverflow = "FLOATING OVERFLOW FOR OBSERVATION";
constexpr std::string_view kUnderflow = "FLOATING UNDERFLOW FOR OBSERVATION";
constexpr std::string_view kNearZeroDeflator = "NEAR ZERO DEFLATOR";

bool Present(const Column& column, int i) { return !column.is_missing(i); }

// The range test on the natural logarithm of a result's magnitude.
std::optional<std::string_view> RangeFailure(Real log_magnitude) {
  if (log_magnitude > RangeLimit) return kOverflow;
  if (log_magnitude < -RangeLimit) return kUnderflow;
  return std::nullopt;
}

// The refusal at observation i with the message `message`, naming x(i).
std::optional<Refusal> At(const std::optional<std::string_view>& message, const Column& x, int i) {
  if (!message) return std::nullopt;
  return Refusal{*message, x.value(i), i};
}

// ROOTS, before its power test.
std::optional<Refusal> NegativePass(const Column& x, int observations) {
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) {
    return At(Present(x, i) && x.value(i) < 0.0 ? std::optional(kNegative) : std::nullopt, x, i);
  });
}

// POWER and ROOTS; `exponent` is negative exactly when the power or the root is.
std::optional<Refusal> PowerPass(Real exponent, const Column& x, int observations) {
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) -> std::optional<Refusal> {
    if (!Present(x, i)) return std::nullopt;
    const Real magnitude = std::fabs(x.value(i));
    if (exponent < 0.0 && magnitude < NearZero) return At(kNearZero, x, i);
    // The range test covers every base that PowerOf does not take as 0, the threshold
    // itself included: a base of exactly 1.0E-30 would otherwise escape both tests.
    if (magnitude < NearZero) return std::nullopt;
    if (LogOrder(magnitude) * std::fabs(exponent) <= OrdersWithinRangeLimit) return std::nullopt;
    return At(RangeFailure(std::log(magnitude) * exponent), x, i);
  });
}

int LastValidObservation(const Column& column, int observations) {
  for (int m = observations; m >= 1; --m)
    if (Present(column, m)) return m;
  return 0;
}

// Each result from the source value at the same observation; missing where that is missing.
template <class Result>
void EachPresent(Column& source, int observations, Result result) {
  for (int i = 1; i <= observations; ++i) {
    if (Present(source, i)) {
      source.set(i, result(source.value(i)));
    } else {
      source.set_missing(i);
    }
  }
}

// Each result from the operand and the source values at the same observation; missing where
// either is missing.
template <class Result>
void EachPresentPair(const Column& operand, Column& source, int observations, Result result) {
  for (int i = 1; i <= observations; ++i) {
    if (Present(source, i) && Present(operand, i)) {
      source.set(i, result(operand.value(i), source.value(i)));
    } else {
      source.set_missing(i);
    }
  }
}

}  // namespace

std::optional<Refusal> LogarithmTest(const Transformation&, const Column&, int observations, const Column& x) {
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) {
    return At(Present(x, i) && x.value(i) <= 0.0 ? std::optional(NonPositiveObservationMessage) : std::nullopt, x, i);
  });
}

std::optional<Refusal> PowerTest(const Transformation& t, const Column&, int observations, const Column& source) {
  return PowerPass(static_cast<Real>(t.IntegerParameter), source, observations);
}

std::optional<Refusal> RootTest(const Transformation& t, const Column&, int observations, const Column& source) {
  // Every negative observation is looked for before any near-zero one.
  if (auto negative = NegativePass(source, observations)) return negative;
  return PowerPass(1.0 / static_cast<Real>(t.IntegerParameter), source, observations);
}

std::optional<Refusal> ScaleTest(const Transformation& t, const Column&, int observations, const Column& x) {
  const Real factor = t.ScaleFactor;
  if (factor == 0.0) return std::nullopt;
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) -> std::optional<Refusal> {
    if (!Present(x, i) || x.value(i) == 0.0) return std::nullopt;
    if (LogOrder(x.value(i)) + LogOrder(factor) <= OrdersWithinRangeLimit) return std::nullopt;
    return At(RangeFailure(std::log(std::fabs(x.value(i))) + std::log(std::fabs(factor))), x, i);
  });
}

std::optional<Refusal> ProductTest(const Transformation&, const Column& y, int observations, const Column& x) {
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) -> std::optional<Refusal> {
    if (!Present(x, i) || !Present(y, i) || x.value(i) == 0.0 || y.value(i) == 0.0) return std::nullopt;
    if (LogOrder(x.value(i)) + LogOrder(y.value(i)) <= OrdersWithinRangeLimit) return std::nullopt;
    return At(RangeFailure(std::log(std::fabs(y.value(i))) + std::log(std::fabs(x.value(i)))), x, i);
  });
}

// From the last observation down, so that the highest failing observation is reported.
std::optional<Refusal> DeflationTest(const Transformation&, const Column& y, int observations, const Column& x) {
  const int last = LastValidObservation(y, observations);
  const Real level = LastValidValue(y, observations);
  const int level_order = LogOrder(level);
  return RunPass(observations, PassOrder::LastToFirst, [&](int i) -> std::optional<Refusal> {
    if (!Present(x, i) || !Present(y, i)) return std::nullopt;
    if (std::fabs(y.value(i)) < DeflatorNearZero) return At(kNearZeroDeflator, y, i);
    if (x.value(i) == 0.0) return std::nullopt;
    // A last deflator value of 0 (where the source is missing, or the test above would have caught
    // it) would set every result to the level 0, and its logarithm has no value: refused as the
    // deflator value that it is, at the observation that holds it.
    if (level == 0.0) return At(kNearZeroDeflator, y, last);
    if (LogOrder(x.value(i)) + level_order + LogOrder(y.value(i)) <= OrdersWithinRangeLimit) return std::nullopt;
    const Real log_magnitude =
        std::log(std::fabs(x.value(i))) + std::log(std::fabs(level)) - std::log(std::fabs(y.value(i)));
    return At(RangeFailure(log_magnitude), x, i);
  });
}

std::optional<Shortfall> DifferenceCount(const Transformation&, int observations, int variables, const Column& source) {
  int count = 0;
  for (int i = 2; i <= observations; ++i)
    if (Present(source, i) && Present(source, i - 1)) ++count;
  if (count < variables + 2) return Shortfall{count, variables + 2, std::nullopt};
  return std::nullopt;
}

std::optional<Shortfall> LagCount(const Transformation& t, int observations, int variables, const Column& source) {
  int count = 0;
  for (int i = 1; i <= observations; ++i)
    if (Present(source, i)) ++count;
  const int lag = t.IntegerParameter;
  if (count - std::abs(lag) < variables + 2) return Shortfall{count, variables + 2 + std::abs(lag), lag};
  return std::nullopt;
}

void ComputeLogarithm(const Transformation&, Column&, int observations, Column& source) {
  EachPresent(source, observations, [](Real value) { return std::log(value); });
}

void ComputeLogarithmInBase(const Transformation& t, Column&, int observations, Column& source) {
  const Real log_base = std::log(static_cast<Real>(t.IntegerParameter));
  EachPresent(source, observations, [log_base](Real value) { return std::log(value) / log_base; });
}

void ComputePower(const Transformation& t, Column&, int observations, Column& source) {
  const Real power = static_cast<Real>(t.IntegerParameter);
  EachPresent(source, observations, [power](Real value) { return PowerOf(value, power); });
}

void ComputeRoot(const Transformation& t, Column&, int observations, Column& source) {
  const Real exponent = 1.0 / static_cast<Real>(t.IntegerParameter);
  EachPresent(source, observations, [exponent](Real value) { return PowerOf(value, exponent); });
}

void ComputeScale(const Transformation& t, Column&, int observations, Column& source) {
  EachPresent(source, observations, [factor = t.ScaleFactor](Real value) { return value * factor; });
}

void ComputeProduct(const Transformation&, Column& operand, int observations, Column& source) {
  EachPresentPair(operand, source, observations, [](Real multiplier, Real value) { return multiplier * value; });
}

void ComputeDeflation(const Transformation&, Column& operand, int observations, Column& source) {
  const Real level = LastValidValue(operand, observations);
  EachPresentPair(operand, source, observations,
                  [level](Real deflator, Real value) { return (level / deflator) * value; });
}

// The inputs come from the copy in `operand`, so a result written into `source` is never read as
// an input.
void ComputeDifferences(const Transformation&, Column& operand, int observations, Column& source) {
  operand = source;
  source.set_missing(1);
  for (int i = 2; i <= observations; ++i) {
    if (Present(operand, i) && Present(operand, i - 1)) {
      source.set(i, operand.value(i) - operand.value(i - 1));
    } else {
      source.set_missing(i);
    }
  }
}

// A positive lag takes each value from that many observations earlier, a negative one (a lead)
// from later; results that receive nothing are missing.
void ComputeLagOrLead(const Transformation& t, Column& operand, int observations, Column& source) {
  const int lag = t.IntegerParameter;
  operand = source;
  for (int j = 1; j <= observations; ++j) source.set_missing(j);
  for (int i = 1; i <= observations; ++i) {
    const int j = i + lag;
    if (j < 1 || j > observations) continue;
    if (Present(operand, i)) source.set(j, operand.value(i));
  }
}

}  // namespace morvalix
