#pragma once
// The nine transformations: the check that decides, before anything is computed, whether a
// transformation may be carried out at all, and the computation of the new column.
// A transformation is all or nothing: the check changes nothing, and the computation runs only
// after the check has passed.

#include <string_view>

#include "model/workspace.h"
#include "platform/console.h"

namespace morvalix {

/// Bases of a smaller magnitude count as 0 in PowerOf; the POWER and ROOTS tests use it too.
inline constexpr Real NearZero = 1.0E-30;
/// A deflator of a smaller magnitude is refused.
inline constexpr Real DeflatorNearZero = 1.0E-10;
/// Results whose natural logarithm of magnitude lies beyond +-37 are refused.
inline constexpr Real RangeLimit = 37.0;

/// True when the transformation `command` (any letter case) with the parameters `a` and `s` may be
/// carried out on observations 1 to n of `source`, with `operand` as the second variable and k
/// variables in the data set; otherwise writes the refusal (one beep) and returns false.
bool TransformationCheck(Console& console, std::string_view command, int a, Real s, const Column& operand, int n,
                         int k, const Column& source);

/// Overwrites observations 1 to n of `source` with the results of the transformation and their
/// missing flags; DIFFE and LAGLD first copy `source` into `operand` and compute from that copy.
/// Call only after TransformationCheck has passed.
void TransformationCompute(std::string_view command, int a, Real s, Column& operand, int n, Column& source);

/// x to the power e: 0 when |x| < NearZero; for a negative x (e a whole number) the power of |x|,
/// negated when e is odd.
Real PowerOf(Real x, Real e);

/// The value of the last present observation among 1 to n; -1.0 when all of them are missing.
Real LastValidValue(const Column& column, int n);

/// Writes the refusal of a transformation at one observation: a beep, the message with the value
/// in fixed point (3 decimals) and in exponent form, and the line "<COMMAND> TRANSFORMATION NOT PERFORMED".
void ReportObservationError(Console& console, std::string_view message, Real value, std::string_view command);

}  // namespace morvalix
