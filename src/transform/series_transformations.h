#pragma once
// The series words of the extended mode: LDIFF (log-difference at a lag), PCHNG (percent change
// at a lag), SDIFF (difference at a lag), REBAS (index to 100 at a base observation) and MOVAV
// (centred moving average): the tests and computations that their rows of the command table name.
// An observation without a partner, and every result with a missing input, is missing: never 0,
// never a value carried over.

#include <optional>

#include "model/workspace.h"
#include "transform/refusal.h"
#include "transform/transformation.h"

namespace morvalix {

/// A base (of PCHNG or REBAS) of a smaller magnitude is refused.
inline constexpr Real BaseNearZero = 1.0E-10;

/// LDIFF: any present observation of 0 or less, whether or not a result takes it.
std::optional<Refusal> LdiffTest(const Transformation& t, const Column& operand, int observations,
                                 const Column& source);
/// PCHNG: a base x(j) below BaseNearZero in magnitude of a result r(j + lag) that is computed.
std::optional<Refusal> PchngTest(const Transformation& t, const Column& operand, int observations,
                                 const Column& source);
/// REBAS: a base observation that is missing (or outside the data set) or below BaseNearZero.
std::optional<Refusal> RebasTest(const Transformation& t, const Column& operand, int observations,
                                 const Column& source);

/// ln x(i) - ln x(i - k), computed as ln(x(i) / x(i - k)) within 2 units in the last place.
void ComputeLdiff(const Transformation& t, Column& operand, int observations, Column& source);
/// 100 (x(i) - x(i - k)) / x(i - k).
void ComputePchng(const Transformation& t, Column& operand, int observations, Column& source);
/// x(i) - x(i - k).
void ComputeSdiff(const Transformation& t, Column& operand, int observations, Column& source);
/// 100 x(i) / x(b).
void ComputeRebas(const Transformation& t, Column& operand, int observations, Column& source);
/// The centred mean of k terms; for an even k the centred 2 x k mean.
void ComputeMovav(const Transformation& t, Column& operand, int observations, Column& source);

}  // namespace morvalix
