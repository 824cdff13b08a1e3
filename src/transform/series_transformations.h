#pragma once
// The series words of the extended mode: LDIFF (log-difference at a lag), PCHNG (percent change
// at a lag), SDIFF (difference at a lag), REBAS (index to 100 at a base observation) and MOVAV
// (centred moving average). An observation without a partner, and every result with a missing
// input, is missing: never 0, never a value carried over.

#include <optional>

#include "model/workspace.h"
#include "transform/command.h"
#include "transform/refusal.h"

namespace morvalix {

/// A base (of PCHNG or REBAS) of a smaller magnitude is refused.
inline constexpr Real BaseNearZero = 1.0E-10;

/// True for LDIFF, PCHNG, SDIFF, REBAS and MOVAV.
bool IsSeriesCommand(Command command);

/// The first refusal of the value tests of series word `command` with `parameter` (the lag, the
/// base observation or the terms) on the observations 1 to `observations` of `source`: LDIFF
/// refuses any present observation of 0 or less, PCHNG a near-zero base of a result, REBAS a
/// missing or near-zero base observation. None when they pass (and for SDIFF and MOVAV).
std::optional<Refusal> SeriesValueRefusal(Command command, int parameter, int observations, const Column& source);

/// Overwrites the observations 1 to `observations` of `source` with the results of series word
/// `command` with `parameter` and their missing flags, computed from a copy of `source`.
void SeriesCompute(Command command, int parameter, int observations, Column& source);

}  // namespace morvalix
