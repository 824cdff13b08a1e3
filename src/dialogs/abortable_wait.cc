/*
 * Turns a Ctrl+C pending during a wait into the abort question; without one the wait simply goes
 * on.
 */
#include "dialogs/abortable_wait.h"

#include "dialogs/line_editor.h"

namespace morvalix {

bool AbortableWait::KeepWaiting() {
  if (!io_.console.TakeInterrupt()) return true;
  return ConfirmAbort(io_) == Flow::Continue;
}

void OfferAbortWhileWaiting(Interaction& io, AbortableWait& wait) {
  io.FileWait = io.console.KeysFromScript() ? nullptr : &wait;
}

}  // namespace morvalix
