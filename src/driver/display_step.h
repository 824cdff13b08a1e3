#pragma once
// DISPLAY: "DISPLAY OBSERVATIONS", and the listing of the data set on the screen.

#include "driver/session_step.h"

namespace morvalix {

/// Asks "DISPLAY OBSERVATIONS" (default N, "?" its help) and lists the data set on the screen on
/// a yes, pausing after each screenful. Flow::End when the program has ended.
Flow DisplayObservations(MainLoopContext& session);

}  // namespace morvalix
