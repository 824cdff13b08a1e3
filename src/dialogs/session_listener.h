#pragma once
// What happens in a session that a record of it must know to repeat it: the answers as the line
// editor takes them, the waits at the ends of pages, the data files read and the outputs chosen
// and made. The dialogs and the main loop tell the listener of the run; a run without a record
// has the null listener, which does nothing.

#include <string_view>

namespace morvalix {

/// Told of the events of a session; every event does nothing unless a listener makes it do.
class SessionListener {
 public:
  virtual ~SessionListener() = default;
  /// `answer` was accepted at a question whose entry stood ready typed as `ready_typed` (empty
  /// when the entry started empty) and whose CursorUp brought back `recall` (as far as it fits
  /// the answer's room).
  virtual void AnswerTaken(std::string_view /*answer*/, std::string_view /*ready_typed*/, std::string_view /*recall*/) {
  }
  /// A question whose entry stood ready typed as `ready_typed`, with `recall` for CursorUp, was
  /// left without an answer and will be asked again (a help request, a cancelled abort request):
  /// the next answer is the one that this asking is to receive.
  virtual void AskingLeftOut(std::string_view /*ready_typed*/, std::string_view /*recall*/) {}
  /// The user confirmed an abort request: the session ends here.
  virtual void AbortConfirmed() {}
  /// A wait at the end of a page begins that a window smaller than a full screen makes and a full
  /// screen of 25 rows does not; PageWaitEnded follows it.
  virtual void SmallWindowWaitBegins() {}
  /// The wait that SmallWindowWaitBegins announced is over.
  virtual void SmallWindowWaitEnded() {}
  /// A full screen would wait here at the end of a page, and this smaller window does not.
  virtual void FullScreenWaitPassed() {}
  /// The data file `name` (its full name) is read as the input.
  virtual void DataFileRead(std::string_view /*name*/) {}
  /// The output `name` (a full name, or a device name) was chosen; `new_file` when it is a disk
  /// file that does not exist yet, so that no overwrite question was asked.
  virtual void OutputChosen(std::string_view /*name*/, bool /*new_file*/) {}
  /// A SAVE wrote the output chosen last.
  virtual void OutputSaved() {}
};

/// The listener of a session that is not recorded.
inline SessionListener& NoListener() {
  static SessionListener none;
  return none;
}

}  // namespace morvalix
