#include "transform/transformation.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "transform/series_transformations.h"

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

// LOGAE and LOGAR.
std::optional<Refusal> NonPositivePass(const Column& x, int observations) {
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) {
    return At(Present(x, i) && x.value(i) <= 0.0 ? std::optional(NonPositiveObservationMessage) : std::nullopt, x, i);
  });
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
    if (magnitude >= NearZero) return At(RangeFailure(std::log(magnitude) * exponent), x, i);
    return std::nullopt;
  });
}

std::optional<Refusal> ScalePass(Real factor, const Column& x, int observations) {
  if (factor == 0.0) return std::nullopt;
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) -> std::optional<Refusal> {
    if (!Present(x, i) || x.value(i) == 0.0) return std::nullopt;
    return At(RangeFailure(std::log(std::fabs(x.value(i))) + std::log(std::fabs(factor))), x, i);
  });
}

std::optional<Refusal> ProductPass(const Column& y, const Column& x, int observations) {
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) -> std::optional<Refusal> {
    if (!Present(x, i) || !Present(y, i) || x.value(i) == 0.0 || y.value(i) == 0.0) return std::nullopt;
    return At(RangeFailure(std::log(std::fabs(y.value(i))) + std::log(std::fabs(x.value(i)))), x, i);
  });
}

int LastValidObservation(const Column& column, int observations) {
  for (int m = observations; m >= 1; --m)
    if (Present(column, m)) return m;
  return 0;
}

// From the last observation down, so that the highest failing observation is reported.
std::optional<Refusal> DeflationPass(const Column& y, const Column& x, int observations) {
  const int last = LastValidObservation(y, observations);
  const Real level = LastValidValue(y, observations);
  return RunPass(observations, PassOrder::LastToFirst, [&](int i) -> std::optional<Refusal> {
    if (!Present(x, i) || !Present(y, i)) return std::nullopt;
    if (std::fabs(y.value(i)) < DeflatorNearZero) return At(kNearZeroDeflator, y, i);
    if (x.value(i) == 0.0) return std::nullopt;
    // A last deflator value of 0 (where the source is missing, or the test above would have caught
    // it) would set every result to the level 0, and its logarithm has no value: refused as the
    // deflator value that it is, at the observation that holds it.
    if (level == 0.0) return At(kNearZeroDeflator, y, last);
    const Real log_magnitude =
        std::log(std::fabs(x.value(i))) + std::log(std::fabs(level)) - std::log(std::fabs(y.value(i)));
    return At(RangeFailure(log_magnitude), x, i);
  });
}

std::optional<Refusal> ValueRefusal(const Transformation& transformation, const Column& operand, int observations,
                                    const Column& source) {
  const int parameter = transformation.IntegerParameter;
  switch (transformation.command) {
    case Command::Logae:
    case Command::Logar:
      return NonPositivePass(source, observations);
    case Command::Power:
      return PowerPass(static_cast<Real>(parameter), source, observations);
    case Command::Roots:
      // Every negative observation is looked for before any near-zero one.
      if (auto negative = NegativePass(source, observations)) return negative;
      return PowerPass(1.0 / static_cast<Real>(parameter), source, observations);
    case Command::Scale:
      return ScalePass(transformation.ScaleFactor, source, observations);
    case Command::Multi:
      return ProductPass(operand, source, observations);
    case Command::Defla:
      return DeflationPass(operand, source, observations);
    case Command::Ldiff:
    case Command::Pchng:
    case Command::Sdiff:
    case Command::Rebas:
    case Command::Movav:
      return SeriesValueRefusal(transformation.command, parameter, observations, source);
    case Command::Diffe:
    case Command::Lagld:
    case Command::Save:
    case Command::Break:
    case Command::Undo:
      return std::nullopt;
  }
  return std::nullopt;
}

// DIFFE counts its valid differences, LAGLD its valid observations less the size of the lag;
// both need two more than there are variables. The series words count their valid results once
// they are computed.
std::optional<Shortfall> CountShortfall(const Transformation& transformation, int observations, int variables,
                                        const Column& source) {
  const int needed = variables + 2;
  int count = 0;
  if (transformation.command == Command::Diffe) {
    for (int i = 2; i <= observations; ++i)
      if (Present(source, i) && Present(source, i - 1)) ++count;
    if (count < needed) return Shortfall{count, needed, std::nullopt};
  } else if (transformation.command == Command::Lagld) {
    for (int i = 1; i <= observations; ++i)
      if (Present(source, i)) ++count;
    const int lag = transformation.IntegerParameter;
    if (count - std::abs(lag) < needed) return Shortfall{count, needed + std::abs(lag), lag};
  }
  return std::nullopt;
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

// The inputs come from the copy in `operand`, so a result written into `source` is never read as
// an input.
void Differences(Column& operand, int observations, Column& source) {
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
void LagOrLead(int lag, Column& operand, int observations, Column& source) {
  operand = source;
  for (int j = 1; j <= observations; ++j) source.set_missing(j);
  for (int i = 1; i <= observations; ++i) {
    const int j = i + lag;
    if (j < 1 || j > observations) continue;
    if (Present(operand, i)) source.set(j, operand.value(i));
  }
}

void Compute(const Transformation& transformation, Column& operand, int observations, Column& source) {
  const int parameter = transformation.IntegerParameter;
  switch (transformation.command) {
    case Command::Logae:
      return EachPresent(source, observations, [](Real value) { return std::log(value); });
    case Command::Logar: {
      const Real log_base = std::log(static_cast<Real>(parameter));
      return EachPresent(source, observations, [log_base](Real value) { return std::log(value) / log_base; });
    }
    case Command::Power:
      return EachPresent(source, observations,
                         [parameter](Real value) { return PowerOf(value, static_cast<Real>(parameter)); });
    case Command::Roots:
      return EachPresent(source, observations,
                         [parameter](Real value) { return PowerOf(value, 1.0 / static_cast<Real>(parameter)); });
    case Command::Scale:
      return EachPresent(source, observations,
                         [factor = transformation.ScaleFactor](Real value) { return value * factor; });
    case Command::Multi:
      return EachPresentPair(operand, source, observations,
                             [](Real multiplier, Real value) { return multiplier * value; });
    case Command::Defla: {
      const Real level = LastValidValue(operand, observations);
      return EachPresentPair(operand, source, observations,
                             [level](Real deflator, Real value) { return (level / deflator) * value; });
    }
    case Command::Diffe:
      return Differences(operand, observations, source);
    case Command::Lagld:
      return LagOrLead(parameter, operand, observations, source);
    case Command::Ldiff:
    case Command::Pchng:
    case Command::Sdiff:
    case Command::Rebas:
    case Command::Movav:
      return SeriesCompute(transformation.command, parameter, observations, source);
    case Command::Save:
    case Command::Break:
    case Command::Undo:
      return;
  }
}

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
std::optional<Refusal> SeriesRangePass(Command command, const Column& results, int observations) {
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) -> std::optional<Refusal> {
    if (!Present(results, i)) return std::nullopt;
    const Real result = results.value(i);
    const bool beyond = !std::isfinite(result) ||
                        (command != Command::Sdiff && result != 0.0 && std::log(std::fabs(result)) > RangeLimit);
    if (!beyond) return std::nullopt;
    return Refusal{kOverflow, result, i};
  });
}

// The standard words: no infinity or NaN may reach the data set. The first result that is not a
// finite number refuses the transformation, naming the value transformed, as their range tests do.
std::optional<Refusal> NonFinitePass(const Column& results, const Column& x, int observations) {
  return RunPass(observations, PassOrder::FirstToLast, [&](int i) {
    return At(Present(results, i) && !std::isfinite(results.value(i)) ? std::optional(kOverflow) : std::nullopt, x, i);
  });
}

}  // namespace

bool TransformationCheck(Console& console, const Transformation& transformation, const Column& operand,
                         int observations, int variables, const Column& source, bool extended) {
  const Command command = transformation.command;
  if (const auto shortfall = CountShortfall(transformation, observations, variables, source)) {
    ReportShortfall(console, *shortfall, command, observations, extended);
    return false;
  }
  std::optional<Refusal> refusal = ValueRefusal(transformation, operand, observations, source);
  if (!refusal) {
    // The results are worked out on copies; the check changes nothing.
    Column results = source;
    Column operand_copy = operand;
    Compute(transformation, operand_copy, observations, results);
    // A series word counts its valid results after its value tests, since a missing or
    // near-zero base leaves few valid results and its own message says more.
    if (IsSeriesCommand(command)) {
      const int valid = ValidResults(results, observations);
      if (valid < variables + 2) {
        ReportShortfall(console, Shortfall{valid, variables + 2, std::nullopt}, command, observations, extended);
        return false;
      }
      refusal = SeriesRangePass(command, results, observations);
    } else {
      refusal = NonFinitePass(results, source, observations);
    }
  }
  if (refusal) {
    ReportRefusal(console, *refusal, command, observations, extended);
    return false;
  }
  return true;
}

void TransformationCompute(const Transformation& transformation, Column& operand, int observations, Column& source) {
  Compute(transformation, operand, observations, source);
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
