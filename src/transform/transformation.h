#pragma once
// The transformations: the check that decides, before anything is computed, whether a
// transformation may be carried out at all, and the computation of the new column.
// A transformation is all or nothing: the check changes nothing, and the computation runs only
// after the check has passed.

#include <bit>
#include <cstdint>

#include "model/workspace.h"
#include "platform/console.h"
#include "transform/command.h"
#include "transform/refusal.h"

namespace morvalix {

/// Bases of a smaller magnitude count as 0 in PowerOf; the POWER and ROOTS tests use it too.
inline constexpr Real NearZero = 1.0E-30;
/// A deflator of a smaller magnitude is refused.
inline constexpr Real DeflatorNearZero = 1.0E-10;
/// Results whose natural logarithm of magnitude lies beyond +-37 are refused; those of the series
/// words only above +37.
inline constexpr Real RangeLimit = 37.0;

/// A bound on |ln m|, in units of ln 2, read off the binary exponent of m = f * 2^e (1 <= f < 2):
/// |ln m| < (|e| + 1) ln 2. A zero, a subnormal, an infinity or a NaN has no such bound and gets
/// UnboundedLogOrder. The range tests add the orders of their terms and take the logarithms only
/// when the sum could reach the limit: the answer is the same, and most values need no logarithm.
inline constexpr int UnboundedLogOrder = 1 << 20;
inline int LogOrder(Real m) {
  const auto bits = std::bit_cast<std::uint64_t>(m);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  if (biased == 0 || biased == 0x7ff) return UnboundedLogOrder;
  const int exponent = biased - 1023;
  return (exponent < 0 ? -exponent : exponent) + 1;
}
/// Orders of terms whose sum is at most this keep the sum of their logarithms, however rounded,
/// within +-RangeLimit: 52 ln 2 is 36.04.
inline constexpr int OrdersWithinRangeLimit = 52;

/// A command chosen at the menu with the parameter of its transformation; a parameter that the
/// command does not take stays -1.
struct Transformation {
  Command TransformationCommand = Command::Logae;
  // The base of LOGAR, the power of POWER, the root of ROOTS, the lag of LAGLD, LDIFF, PCHNG and
  // SDIFF, the base observation of REBAS, the terms of MOVAV.
  std::int32_t IntegerParameter = -1;
  Real ScaleFactor = -1.0;  // the factor of SCALE
  int OperandVariable = 1;  // the variable whose column is the OperandColumn: MULTI's and DEFLA's second one
};

/// True when `transformation` may be carried out on the observations 1 to `observations` of
/// `source`, with `operand` as the second variable of MULTI and DEFLA and `variables` variables in
/// the data set; otherwise writes the refusal (one beep), with the detail that `detail` asks for
/// (RefusalDetail::ValueAndPlace: the observation it names and the number of observations that
/// fail the same test), and returns false. The series words run their value tests, then need variables + 2 valid results, then
/// refuse, naming it, a result of a magnitude above exp(RangeLimit) (SDIFF, like DIFFE, only one
/// that is no finite number); a result near 0 is kept as computed.
bool TransformationCheck(Console& console, const Transformation& transformation, const Column& operand,
                         int observations, int variables, const Column& source, RefusalDetail detail);

/// Overwrites the observations 1 to `observations` of `source` with the results of
/// `transformation` and their missing flags; DIFFE and LAGLD first copy `source` into `operand` and
/// compute from that copy, the series words from a copy of their own. Call only after
/// TransformationCheck has passed.
void TransformationCompute(const Transformation& transformation, Column& operand, int observations, Column& source);

/// TransformationCheck and TransformationCompute in one: the results are computed once, into
/// `results` (a copy of `source` to begin with), and checked there; `operand` may serve as
/// scratch. False, after the refusal, as TransformationCheck; `results` is then of no use.
bool TransformationResults(Console& console, const Transformation& transformation, Column& operand, int observations,
                           int variables, const Column& source, Column& results, RefusalDetail detail);

/// `base` to the power `exponent`: 0 when |base| < NearZero; for a negative base (the exponent a
/// whole number) the power of |base|, negated when the exponent is odd.
Real PowerOf(Real base, Real exponent);

/// The value of the last present observation among 1 to `observations`; -1.0 when all of them are
/// missing.
Real LastValidValue(const Column& column, int observations);

}  // namespace morvalix
