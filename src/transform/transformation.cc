#include "transform/transformation.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "dosutil/fixed_point.h"
#include "dosutil/number_text.h"

namespace morvalix {
namespace {

constexpr std::string_view kNonPositive = "NON-POSITIVE OBSERVATION";
constexpr std::string_view kNegative = "NEGATIVE OBSERVATION";
constexpr std::string_view kNearZero = "NEAR ZERO OBSERVATION";
constexpr std::string_view kOverflow = "FLOATING OVERFLOW FOR OBSERVATION";
constexpr std::string_view kUnderflow = "FLOATING UNDERFLOW FOR OBSERVATION";
constexpr std::string_view kNearZeroDeflator = "NEAR ZERO DEFLATOR";
constexpr std::string_view kNotEnough = "NOT ENOUGH VALID OBSERVATIONS";
constexpr std::string_view kNotPerformed = " TRANSFORMATION NOT PERFORMED";

constexpr int kMessageDecimals = 3;

// The observation at which a check fails, and the value its message reports.
struct Failure {
  std::string_view message;
  Real value;
};

bool Present(const Column& column, int i) { return !column.is_missing(i); }

void SetResult(Column& column, int i, Real value) {
  column.value(i) = value;
  column.flag(i) = 0;
}

void SetMissing(Column& column, int i) {
  column.value(i) = 0.0;
  column.flag(i) = 1;
}

// The range test on the natural logarithm of a result's magnitude.
std::optional<std::string_view> RangeFailure(Real log_magnitude) {
  if (log_magnitude > RangeLimit) return kOverflow;
  if (log_magnitude < -RangeLimit) return kUnderflow;
  return std::nullopt;
}

// LOGAE and LOGAR.
std::optional<Failure> FirstNonPositive(const Column& source, int observations) {
  for (int i = 1; i <= observations; ++i)
    if (Present(source, i) && source.value(i) <= 0.0) return Failure{kNonPositive, source.value(i)};
  return std::nullopt;
}

// ROOTS, before its power test.
std::optional<Failure> FirstNegative(const Column& source, int observations) {
  for (int i = 1; i <= observations; ++i)
    if (Present(source, i) && source.value(i) < 0.0) return Failure{kNegative, source.value(i)};
  return std::nullopt;
}

// POWER and ROOTS; `exponent` is negative exactly when the power or the root is.
std::optional<Failure> FirstPowerFailure(Real exponent, const Column& source, int observations) {
  for (int i = 1; i <= observations; ++i) {
    if (!Present(source, i)) continue;
    const Real magnitude = std::fabs(source.value(i));
    if (exponent < 0.0 && magnitude < NearZero) return Failure{kNearZero, source.value(i)};
    // The range test covers every base that PowerOf does not take as 0, the threshold
    // itself included: a base of exactly 1.0E-30 would otherwise escape both tests.
    if (magnitude >= NearZero)
      if (const auto message = RangeFailure(std::log(magnitude) * exponent)) return Failure{*message, source.value(i)};
  }
  return std::nullopt;
}

std::optional<Failure> FirstScaleFailure(Real factor, const Column& source, int observations) {
  if (factor == 0.0) return std::nullopt;
  for (int i = 1; i <= observations; ++i) {
    if (!Present(source, i) || source.value(i) == 0.0) continue;
    if (const auto message = RangeFailure(std::log(std::fabs(source.value(i))) + std::log(std::fabs(factor))))
      return Failure{*message, source.value(i)};
  }
  return std::nullopt;
}

std::optional<Failure> FirstProductFailure(const Column& operand, const Column& source, int observations) {
  for (int i = 1; i <= observations; ++i) {
    if (!Present(source, i) || !Present(operand, i) || source.value(i) == 0.0 || operand.value(i) == 0.0) continue;
    const Real log_magnitude = std::log(std::fabs(operand.value(i))) + std::log(std::fabs(source.value(i)));
    if (const auto message = RangeFailure(log_magnitude)) return Failure{*message, source.value(i)};
  }
  return std::nullopt;
}

// From the last observation down, so that the highest failing observation is reported.
std::optional<Failure> FirstDeflationFailure(const Column& operand, const Column& source, int observations) {
  const Real level = LastValidValue(operand, observations);
  for (int i = observations; i >= 1; --i) {
    if (!Present(source, i) || !Present(operand, i)) continue;
    if (std::fabs(operand.value(i)) < DeflatorNearZero) return Failure{kNearZeroDeflator, operand.value(i)};
    if (source.value(i) == 0.0) continue;
    // A last deflator value of 0 (where the source is missing, or the test above would have caught
    // it) would set every result to the level 0, and its logarithm has no value: refused as the
    // deflator value that it is.
    if (level == 0.0) return Failure{kNearZeroDeflator, level};
    const Real log_magnitude = std::log(std::fabs(source.value(i))) + std::log(std::fabs(level)) -
                               std::log(std::fabs(operand.value(i)));
    if (const auto message = RangeFailure(log_magnitude)) return Failure{*message, source.value(i)};
  }
  return std::nullopt;
}

std::optional<Failure> FirstObservationFailure(const Transformation& transformation, const Column& operand,
                                               int observations, const Column& source) {
  const int parameter = transformation.IntegerParameter;
  switch (transformation.command) {
    case Command::Logae:
    case Command::Logar:
      return FirstNonPositive(source, observations);
    case Command::Power:
      return FirstPowerFailure(static_cast<Real>(parameter), source, observations);
    case Command::Roots:
      // Every negative observation is looked for before any near-zero one.
      if (const auto negative = FirstNegative(source, observations)) return negative;
      return FirstPowerFailure(1.0 / static_cast<Real>(parameter), source, observations);
    case Command::Scale:
      return FirstScaleFailure(transformation.ScaleFactor, source, observations);
    case Command::Multi:
      return FirstProductFailure(operand, source, observations);
    case Command::Defla:
      return FirstDeflationFailure(operand, source, observations);
    case Command::Diffe:
    case Command::Lagld:
    case Command::Save:
    case Command::Break:
      return std::nullopt;
  }
  return std::nullopt;
}

// DIFFE and LAGLD need two valid results more than there are variables; the other commands make
// no such test.
bool EnoughValidObservations(const Transformation& transformation, int observations, int variables,
                             const Column& source) {
  int count = 0;
  switch (transformation.command) {
    case Command::Diffe:
      for (int i = 2; i <= observations; ++i)
        if (Present(source, i) && Present(source, i - 1)) ++count;
      break;
    case Command::Lagld:
      for (int i = 1; i <= observations; ++i)
        if (Present(source, i)) ++count;
      count -= std::abs(transformation.IntegerParameter);
      break;
    case Command::Logae:
    case Command::Logar:
    case Command::Power:
    case Command::Roots:
    case Command::Scale:
    case Command::Multi:
    case Command::Defla:
    case Command::Save:
    case Command::Break:
      return true;
  }
  return count >= variables + 2;
}

// Each result from the source value at the same observation; missing where that is missing.
template <class Result>
void EachPresent(Column& source, int observations, Result result) {
  for (int i = 1; i <= observations; ++i) {
    if (Present(source, i)) {
      SetResult(source, i, result(source.value(i)));
    } else {
      SetMissing(source, i);
    }
  }
}

// Each result from the operand and the source values at the same observation; missing where
// either is missing.
template <class Result>
void EachPresentPair(const Column& operand, Column& source, int observations, Result result) {
  for (int i = 1; i <= observations; ++i) {
    if (Present(source, i) && Present(operand, i)) {
      SetResult(source, i, result(operand.value(i), source.value(i)));
    } else {
      SetMissing(source, i);
    }
  }
}

// The inputs come from the copy in `operand`, so a result written into `source` is never read as
// an input.
void Differences(Column& operand, int observations, Column& source) {
  operand = source;
  SetMissing(source, 1);
  for (int i = 2; i <= observations; ++i) {
    if (Present(operand, i) && Present(operand, i - 1)) {
      SetResult(source, i, operand.value(i) - operand.value(i - 1));
    } else {
      SetMissing(source, i);
    }
  }
}

// A positive lag takes each value from that many observations earlier, a negative one (a lead)
// from later; results that receive nothing are missing.
void LagOrLead(int lag, Column& operand, int observations, Column& source) {
  operand = source;
  for (int j = 1; j <= observations; ++j) SetMissing(source, j);
  for (int i = 1; i <= observations; ++i) {
    const int j = i + lag;
    if (j < 1 || j > observations) continue;
    if (Present(operand, i)) SetResult(source, j, operand.value(i));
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
    case Command::Save:
    case Command::Break:
      return;
  }
}

// No infinity or NaN may reach the data set: the results are worked out on copies, and the first
// one that is not a finite number refuses the transformation.
std::optional<Failure> FirstNonFiniteResult(const Transformation& transformation, const Column& operand,
                                            int observations, const Column& source) {
  Column results = source;
  Column operand_copy = operand;
  Compute(transformation, operand_copy, observations, results);
  for (int i = 1; i <= observations; ++i)
    if (Present(results, i) && !std::isfinite(results.value(i))) return Failure{kOverflow, source.value(i)};
  return std::nullopt;
}

void WriteNotPerformed(Console& console, Command command) {
  console.Write(std::string(WordOf(command)) + std::string(kNotPerformed) + "\n");
}

}  // namespace

bool TransformationCheck(Console& console, const Transformation& transformation, const Column& operand,
                         int observations, int variables, const Column& source) {
  if (!EnoughValidObservations(transformation, observations, variables, source)) {
    console.Beep();
    console.Write(std::string(kNotEnough) + "\n");
    WriteNotPerformed(console, transformation.command);
    return false;
  }
  std::optional<Failure> failure = FirstObservationFailure(transformation, operand, observations, source);
  if (!failure) failure = FirstNonFiniteResult(transformation, operand, observations, source);
  if (failure) {
    ReportObservationError(console, failure->message, failure->value, transformation.command);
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

void ReportObservationError(Console& console, std::string_view message, Real value, Command command) {
  console.Beep();
  console.Write(std::string(message) + " " + FixedPointText(value, IntegerPartWidth(value), kMessageDecimals) +
                "  (" + ExponentText(value) + " )\n");
  WriteNotPerformed(console, command);
}

}  // namespace morvalix
