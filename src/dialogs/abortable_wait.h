#pragma once
// The way out of a wait for a file or a device (a FIFO without a writer or a reader, a stalled
// device): Ctrl+C asks whether to abort, as at any question.

#include "dialogs/interaction.h"
#include "platform/file_system.h"

namespace morvalix {

/// The wait hook of the program. While a read or a write waits, a Ctrl+C typed meanwhile asks
/// ConfirmAbort: a cancel waits on; a confirmation writes the closing line and gives up the wait,
/// which then ends as abandoned, and the program has ended.
class AbortableWait : public WaitHook {
 public:
  /// Looks at the keyboard of `io`, which must outlive the hook.
  explicit AbortableWait(Interaction& io) : io_(io) {}
  bool KeepWaiting() override;

 private:
  Interaction& io_;
};

/// Makes `wait` the FileWait of `io` unless the keys come from a script, whose waits simply wait.
void OfferAbortWhileWaiting(Interaction& io, AbortableWait& wait);

}  // namespace morvalix
