#pragma once
// What every question of the program needs: the console to ask on, the clock and the start
// time for the closing line of a confirmed abort, and the way out of a wait for a file. Routines
// that may end the program say so in their result: Flow::End, or an empty optional, means the
// program has reached a way out and every caller returns at once.

#include "platform/clock.h"
#include "platform/console.h"

namespace morvalix {

class WaitHook;

/// Whether the program goes on after a routine, or has reached one of its ways out.
enum class [[nodiscard]] Flow { Continue, End };

/// The console, the clock and the program's start time (seconds since midnight).
struct Interaction {
  Console& console;
  Clock& clock;
  double StartTime = 0.0;
  /// What a read or a write that waits for a file or a device asks, so that it can be left with
  /// Ctrl+C and the abort question; null where such a wait simply waits (a script's run).
  WaitHook* FileWait = nullptr;
  /// Set when the program ends because its keys ran out, or a script gave an answer too long for
  /// its question: the run did not reach its own end.
  bool ScriptCutShort = false;
};

}  // namespace morvalix
