#include "transform/transformation.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "dataio/fixed_point.h"
#include "dosutil/number_text.h"
#include "dosutil/text_case.h"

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

enum class Command { Logae, Logar, Power, Roots, Scale, Multi, Defla, Diffe, Lagld, Other };

Command CommandOf(std::string_view text) {
  const std::string word = LowerCaseText(text);
  if (word == "logae") return Command::Logae;
  if (word == "logar") return Command::Logar;
  if (word == "power") return Command::Power;
  if (word == "roots") return Command::Roots;
  if (word == "scale") return Command::Scale;
  if (word == "multi") return Command::Multi;
  if (word == "defla") return Command::Defla;
  if (word == "diffe") return Command::Diffe;
  if (word == "lagld") return Command::Lagld;
  return Command::Other;
}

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

std::optional<Failure> FirstObservationFailure(Command command, int a, Real s, const Column& y, int n,
                                               const Column& x) {
  switch (command) {
    case Command::Logae:
    case Command::Logar:
      for (int i = 1; i <= n; ++i)
        if (Present(x, i) && x.value(i) <= 0.0) return Failure{kNonPositive, x.value(i)};
      return std::nullopt;

    case Command::Roots:
      // Every negative observation is looked for before any near-zero one.
      for (int i = 1; i <= n; ++i)
        if (Present(x, i) && x.value(i) < 0.0) return Failure{kNegative, x.value(i)};
      [[fallthrough]];
    case Command::Power: {
      const Real e = command == Command::Power ? static_cast<Real>(a) : 1.0 / static_cast<Real>(a);
      for (int i = 1; i <= n; ++i) {
        if (!Present(x, i)) continue;
        const Real magnitude = std::fabs(x.value(i));
        if (a < 0 && magnitude < NearZero) return Failure{kNearZero, x.value(i)};
        // The range test covers every base that PowerOf does not take as 0, the threshold
        // itself included: a base of exactly 1.0E-30 would otherwise escape both tests.
        if (magnitude >= NearZero)
          if (const auto message = RangeFailure(std::log(magnitude) * e)) return Failure{*message, x.value(i)};
      }
      return std::nullopt;
    }

    case Command::Scale:
      if (s == 0.0) return std::nullopt;
      for (int i = 1; i <= n; ++i) {
        if (!Present(x, i) || x.value(i) == 0.0) continue;
        if (const auto message = RangeFailure(std::log(std::fabs(x.value(i))) + std::log(std::fabs(s))))
          return Failure{*message, x.value(i)};
      }
      return std::nullopt;

    case Command::Multi:
      for (int i = 1; i <= n; ++i) {
        if (!Present(x, i) || !Present(y, i) || x.value(i) == 0.0 || y.value(i) == 0.0) continue;
        if (const auto message = RangeFailure(std::log(std::fabs(y.value(i))) + std::log(std::fabs(x.value(i)))))
          return Failure{*message, x.value(i)};
      }
      return std::nullopt;

    case Command::Defla: {
      const Real b = LastValidValue(y, n);
      for (int i = n; i >= 1; --i) {
        if (!Present(x, i) || !Present(y, i)) continue;
        if (std::fabs(y.value(i)) < DeflatorNearZero) return Failure{kNearZeroDeflator, y.value(i)};
        if (x.value(i) == 0.0) continue;
        // A last deflator value of 0 (where x is missing, or the test above would have caught it)
        // would set every result to the level 0, and ln|b| has no value: refused as the deflator
        // value that it is.
        if (b == 0.0) return Failure{kNearZeroDeflator, b};
        const Real level =
            std::log(std::fabs(x.value(i))) + std::log(std::fabs(b)) - std::log(std::fabs(y.value(i)));
        if (const auto message = RangeFailure(level)) return Failure{*message, x.value(i)};
      }
      return std::nullopt;
    }

    case Command::Diffe:
    case Command::Lagld:
    case Command::Other:
      return std::nullopt;
  }
  return std::nullopt;
}

// DIFFE and LAGLD need k + 2 valid results at least.
bool EnoughValidObservations(Command command, int a, int n, int k, const Column& x) {
  int count = 0;
  if (command == Command::Diffe) {
    for (int i = 2; i <= n; ++i)
      if (Present(x, i) && Present(x, i - 1)) ++count;
  } else {
    for (int i = 1; i <= n; ++i)
      if (Present(x, i)) ++count;
    count -= std::abs(a);
  }
  return count >= k + 2;
}

void Compute(Command command, int a, Real s, Column& y, int n, Column& x) {
  const auto each_present = [&](auto result) {
    for (int i = 1; i <= n; ++i) {
      if (Present(x, i)) {
        SetResult(x, i, result(x.value(i)));
      } else {
        SetMissing(x, i);
      }
    }
  };
  switch (command) {
    case Command::Logae:
      each_present([](Real v) { return std::log(v); });
      return;
    case Command::Logar: {
      const Real log_base = std::log(static_cast<Real>(a));
      each_present([log_base](Real v) { return std::log(v) / log_base; });
      return;
    }
    case Command::Power:
      each_present([a](Real v) { return PowerOf(v, static_cast<Real>(a)); });
      return;
    case Command::Roots:
      each_present([a](Real v) { return PowerOf(v, 1.0 / static_cast<Real>(a)); });
      return;
    case Command::Scale:
      each_present([s](Real v) { return v * s; });
      return;
    case Command::Multi:
      for (int i = 1; i <= n; ++i) {
        if (Present(x, i) && Present(y, i)) {
          SetResult(x, i, y.value(i) * x.value(i));
        } else {
          SetMissing(x, i);
        }
      }
      return;
    case Command::Defla: {
      const Real b = LastValidValue(y, n);
      for (int i = 1; i <= n; ++i) {
        if (Present(x, i) && Present(y, i)) {
          SetResult(x, i, (b / y.value(i)) * x.value(i));
        } else {
          SetMissing(x, i);
        }
      }
      return;
    }
    case Command::Diffe:
      // The inputs come from the copy, so a result written into x is never read as an input.
      y = x;
      SetMissing(x, 1);
      for (int i = 2; i <= n; ++i) {
        if (Present(y, i) && Present(y, i - 1)) {
          SetResult(x, i, y.value(i) - y.value(i - 1));
        } else {
          SetMissing(x, i);
        }
      }
      return;
    case Command::Lagld:
      y = x;
      for (int j = 1; j <= n; ++j) SetMissing(x, j);
      for (int i = 1; i <= n; ++i) {
        const int j = i + a;
        if (j < 1 || j > n) continue;
        if (Present(y, i)) SetResult(x, j, y.value(i));
      }
      return;
    case Command::Other:
      return;
  }
}

// No infinity or NaN may reach the data set: the results are worked out on copies, and the first
// one that is not a finite number refuses the transformation.
std::optional<Failure> FirstNonFiniteResult(Command command, int a, Real s, const Column& y, int n,
                                            const Column& x) {
  Column results = x;
  Column operand = y;
  Compute(command, a, s, operand, n, results);
  for (int i = 1; i <= n; ++i)
    if (Present(results, i) && !std::isfinite(results.value(i))) return Failure{kOverflow, x.value(i)};
  return std::nullopt;
}

}  // namespace

bool TransformationCheck(Console& console, std::string_view command, int a, Real s, const Column& operand, int n,
                         int k, const Column& source) {
  const Command which = CommandOf(command);
  if ((which == Command::Diffe || which == Command::Lagld) && !EnoughValidObservations(which, a, n, k, source)) {
    console.Beep();
    console.Write(std::string(kNotEnough) + "\n");
    console.Write(UpperCaseText(command) + std::string(kNotPerformed) + "\n");
    return false;
  }
  std::optional<Failure> failure = FirstObservationFailure(which, a, s, operand, n, source);
  if (!failure) failure = FirstNonFiniteResult(which, a, s, operand, n, source);
  if (failure) {
    ReportObservationError(console, failure->message, failure->value, command);
    return false;
  }
  return true;
}

void TransformationCompute(std::string_view command, int a, Real s, Column& operand, int n, Column& source) {
  Compute(CommandOf(command), a, s, operand, n, source);
}

Real PowerOf(Real x, Real e) {
  if (std::fabs(x) < NearZero) return 0.0;
  if (x > 0.0) return std::exp(e * std::log(x));
  const Real magnitude = std::exp(e * std::log(-x));
  const bool odd = e - 2.0 * std::trunc(e / 2.0) != 0.0;
  return odd ? -magnitude : magnitude;
}

Real LastValidValue(const Column& column, int n) {
  for (int m = n; m >= 1; --m)
    if (Present(column, m)) return column.value(m);
  return -1.0;
}

void ReportObservationError(Console& console, std::string_view message, Real value, std::string_view command) {
  console.Beep();
  console.Write(std::string(message) + " " + FixedPointText(value, IntegerPartWidth(value), kMessageDecimals) +
                "  (" + ExponentText(value) + " )\n");
  console.Write(UpperCaseText(command) + std::string(kNotPerformed) + "\n");
}

}  // namespace morvalix
