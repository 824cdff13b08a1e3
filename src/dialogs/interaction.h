#pragma once
// What every question of the program needs: the console to ask on, the clock and the start
// time for the closing line of a confirmed abort, the way out of a wait for a file, and where the
// answers are taken down when the session is recorded. Routines that may end the program say so
// in their result: Flow::End, or an empty optional, means the program has reached a way out and
// every caller returns at once.

#include <string_view>

#include "model/mode.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace morvalix {

class WaitHook;

/// Whether the program goes on after a routine, or has reached one of its ways out.
// clang-format 14 takes the attribute for a declaration and joins the braces to the name.
// clang-format off
enum class [[nodiscard]] Flow { Continue, End };
// clang-format on

/// Takes down the answers of a session, so that a record of it can repeat it. The line editor
/// tells it of every editing call that ends with an answer, of every asking that is to be asked
/// again without one, and of a confirmed abort.
class AnswerRecorder {
 public:
  virtual ~AnswerRecorder() = default;
  /// `answer` was accepted at a question whose entry stood ready typed as `ready_typed` (empty
  /// when the entry started empty) and whose CursorUp brought back `recall` (as far as it fits
  /// the answer's room).
  virtual void Accepted(std::string_view answer, std::string_view ready_typed, std::string_view recall) = 0;
  /// A question whose entry stood ready typed as `ready_typed`, with `recall` for CursorUp, was
  /// left without an answer and will be asked again (a help request, a cancelled abort request):
  /// nothing is taken down, and the next answer is the one that this asking is to receive.
  virtual void LeftOut(std::string_view ready_typed, std::string_view recall) = 0;
  /// The user confirmed an abort request: the session ends here.
  virtual void AbortConfirmed() = 0;
};

/// The console, the clock, the program's start time (seconds since midnight), and the recorder
/// of the answers (null when the session is not recorded).
struct Interaction {
  Console& console;
  Clock& clock;
  double StartTime = 0.0;
  AnswerRecorder* recorder = nullptr;
  /// What a read or a write that waits for a file or a device asks, so that it can be left with
  /// Ctrl+C and the abort question; null where such a wait simply waits (a script's run).
  WaitHook* FileWait = nullptr;
  /// Set when the program ends because its keys ran out, or a script gave an answer too long for
  /// its question: the run did not reach its own end.
  bool ScriptCutShort = false;
  /// How many answers, transformations and data files the program refused in this run (help
  /// requests are no refusals): a script's run that refused any ends with its own exit status.
  int Refusals = 0;
  /// /s: a script's run ends at its first refusal, at the question that follows it.
  bool StopAtFirstRefusal = false;
  /// Set by a refusal under StopAtFirstRefusal: the next question ends the program instead of
  /// being asked.
  bool StopRequested = false;
  /// The rules of the run's mode, which every question and the code below it ask.
  Mode mode = StandardMode;
};

/// Counts a refusal of the user's answer or data, whose message has been written; under
/// StopAtFirstRefusal, when the keys come from a script, the next question ends the program.
inline void NoteRefusal(Interaction& io) {
  ++io.Refusals;
  if (io.StopAtFirstRefusal && io.console.KeysFromScript()) io.StopRequested = true;
}

}  // namespace morvalix
