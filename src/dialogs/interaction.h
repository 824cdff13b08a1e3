#pragma once
// What every question of the program needs: the console to ask on, the clock and the start
// time for the closing line of a confirmed abort. Routines that may end the program say so in
// their result: Flow::End, or an empty optional, means the program has reached a way out and
// every caller returns at once.

#include "platform/clock.h"
#include "platform/console.h"

namespace morvalix {

/// Whether the program goes on after a routine, or has reached one of its ways out.
enum class [[nodiscard]] Flow { Continue, End };

/// The console, the clock and the program's start time (seconds since midnight).
struct Interaction {
  Console& console;
  Clock& clock;
  double StartTime = 0.0;
};

}  // namespace morvalix
