#pragma once
// What the record of a session takes down of the waits at the ends of pages of long output. The
// record is replayed as a keystroke script, whose console is a full screen of 25 rows; a smaller
// window waits after fewer lines. So the record holds, in their order, the waits of a full
// screen: where the smaller window waits and a full screen does not, nothing is taken down but a
// confirmed abort; where a full screen waits and the smaller window does not, an empty answer.

#include "dialogs/interaction.h"

namespace morvalix {

/// While it lives, the record of `io`'s session takes down nothing of the askings but a
/// confirmed abort: for a wait that only a window smaller than a full screen makes.
class UnrecordedWait {
 public:
  explicit UnrecordedWait(Interaction& io);
  ~UnrecordedWait();
  UnrecordedWait(const UnrecordedWait&) = delete;
  UnrecordedWait& operator=(const UnrecordedWait&) = delete;

 private:
  class AbortOnly : public AnswerRecorder {
   public:
    explicit AbortOnly(AnswerRecorder* record) : record_(record) {}
    void Accepted(std::string_view, std::string_view, std::string_view) override {}
    void LeftOut(std::string_view, std::string_view) override {}
    void AbortConfirmed() override {
      if (record_ != nullptr) record_->AbortConfirmed();
    }
    AnswerRecorder* Kept() const { return record_; }

   private:
    AnswerRecorder* record_;
  };

  Interaction& io_;
  AbortOnly abort_only_;
};

/// Takes down an empty answer for a wait that a full screen makes here and a smaller window
/// does not (nothing when the session is not recorded).
void RecordFullScreenWait(Interaction& io);

}  // namespace morvalix
