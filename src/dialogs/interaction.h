#pragma once
// What every question of the program needs: the console to ask on, the clock and the start
// time for the closing line of a confirmed abort, the way out of a wait for a file, the listener
// that takes the session down when it is recorded, and the mode's rules. Routines that may end the program say so
// in their result: Flow::End, or an empty optional, means the program has reached a way out and
// every caller returns at once.

#include <string>
#include <string_view>

#include "dialogs/session_listener.h"
#include "model/mode.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/name_codec.h"

namespace morvalix {

class WaitHook;

/// Whether the program goes on after a routine, or has reached one of its ways out.
// clang-format 14 takes the attribute for a declaration and joins the braces to the name.
// clang-format off
enum class [[nodiscard]] Flow { Continue, End };
// clang-format on

/// The console, the clock, the program's start time (seconds since midnight), and the listener
/// to the session's events (NoListener when the session is not recorded).
struct Interaction {
  Console& console;
  Clock& clock;
  double StartTime = 0.0;
  SessionListener* listener = &NoListener();  // never null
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

/// The encoding of the program's text under the rules of `mode`.
inline TextEncoding TextEncodingOf(const Mode& mode) {
  return mode.text == ProgramText::Unicode ? TextEncoding::Utf8 : TextEncoding::Cp437;
}

/// The program's own text `cp437` (a literal of code page 437, such as the lines of a box) in
/// the encoding of the text of `mode`.
inline std::string OwnText(const Mode& mode, std::string_view cp437) {
  return mode.text == ProgramText::Unicode ? Cp437TextToUtf8(cp437) : std::string(cp437);
}

/// Counts a refusal of the user's answer or data, whose message has been written; under
/// StopAtFirstRefusal, when the keys come from a script, the next question ends the program.
inline void NoteRefusal(Interaction& io) {
  ++io.Refusals;
  if (io.StopAtFirstRefusal && io.console.KeysFromScript()) io.StopRequested = true;
}

}  // namespace morvalix
