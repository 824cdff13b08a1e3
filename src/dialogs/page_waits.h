#pragma once
// The waits at the ends of pages of long output, as the record of a session must know them. A
// record is replayed as a keystroke script, whose console is a full screen of 25 rows, and a
// smaller window waits after fewer lines: the listener is told which waits a full screen makes,
// so that the record holds those and only those.

#include "dialogs/interaction.h"

namespace morvalix {

/// Where a wait at the end of a page comes: in this window, on a full screen of 25 rows, or both.
struct PageWait {
  bool here = false;         // this window waits now
  bool full_screen = false;  // a full screen waits at this place
};

/// The wait at a page end: `wait` (a callable giving false when the program has ended) when this
/// window waits, with the listener told when only this window does; nothing but the listener's
/// FullScreenWaitPassed when only a full screen would wait. False when the program has ended.
template <class Wait>
bool WaitAtPageEnd(Interaction& io, PageWait at, Wait wait) {
  if (!at.here) {
    if (at.full_screen) io.listener->FullScreenWaitPassed();
    return true;
  }
  if (at.full_screen) return wait();
  io.listener->SmallWindowWaitBegins();
  const bool going_on = wait();
  io.listener->SmallWindowWaitEnded();
  return going_on;
}

}  // namespace morvalix
