/*
 * Swaps a recorder that is set for abort_only_ while an UnrecordedWait lives, then installs
 * abort_only_.Kept() unless io.recorder was changed meanwhile.
 */
#include "dialogs/page_waits.h"

namespace morvalix {

UnrecordedWait::UnrecordedWait(Interaction& io) : io_(io), abort_only_(io.recorder) {
  if (io_.recorder != nullptr) io_.recorder = &abort_only_;
}

UnrecordedWait::~UnrecordedWait() {
  if (io_.recorder == &abort_only_) io_.recorder = abort_only_.Kept();
}

void RecordFullScreenWait(Interaction& io) {
  if (io.recorder != nullptr) io.recorder->Accepted("", "", "");
}

}  // namespace morvalix
