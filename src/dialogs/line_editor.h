#pragma once
// The one-line editor behind every prompt, and the confirmation of an abort request. Every
// question asks through AskLine, AskWholeLine or AskLongLine; each asking is one call of the
// editor (EDREABLN), which edits the answer behind its prompt up to column EditWidth. A
// character typed into a full entry beeps; when the keys come from a script, it ends the program
// instead with "ANSWER TOO LONG FOR THIS QUESTION" and the closing line, since a cut answer would
// answer with another text. When the keys end, or a script's answer is too long, the program ends
// with ScriptCutShort set.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/interaction.h"

namespace morvalix {

/// The last screen column an answer may reach; every prompt of the program passes it.
inline constexpr int EditWidth = 79;

/// Asks whether to abort: Tab (or the end of input, which sets ScriptCutShort) writes the closing
/// line and gives Flow::End; any other key cancels and gives Flow::Continue. A confirmation by Tab
/// is told to the listener.
Flow ConfirmAbort(Interaction& io);

/// What Tab finds for the text before the cursor at a question that completes names.
struct Completion {
  std::string addition;            // what every name found goes on with beyond the text ("/" after
                                   // the whole name of a folder); empty when they part at once
  std::vector<std::string> names;  // the names found, as a listing shows them (a folder with "/")
};

/// Completes the text before the cursor.
using Completer = std::function<Completion(std::string_view before_cursor)>;

/// An answer that may be longer than its line.
struct LongAnswer {
  std::size_t limit = 0;  // the most bytes it may hold
  Completer complete;     // what Tab completes; none: Tab beeps
};

/// Marks a question whose answer line starts empty through the editor's form without a default.
inline constexpr std::nullopt_t NoDefault = std::nullopt;

/// What follows when the user cancels an abort request at a question.
enum class OnCancel {
  AskAgain,          // the same question again
  AskWithoutRecall,  // the same question again, with nothing for CursorUp
  Return,            // no more asking: the answer is empty
};

/// The most characters an answer behind `prompt` may hold on the line (at least 0).
int AnswerRoom(std::string_view prompt);

/// An answer, and whether it lost characters to the room of its question: a character typed into
/// the full field, or a recall text longer than the room, and no BackSpace, Del or Esc since.
struct LineAnswer {
  std::string text;
  bool cut = false;
};

/// Asks as AskLine does, at a question that answers "?" with a help text and refuses an answer
/// cut to the room, and tells whether the answer was cut. The listener is told that both askings are left out.
std::optional<LineAnswer> AskWholeLine(Interaction& io, std::string_view prompt, std::string_view recall,
                                       std::optional<std::string_view> default_text = std::string_view{},
                                       OnCancel on_cancel = OnCancel::AskAgain);

/// Asks `prompt` until it is answered, with `recall` for CursorUp: each asking is one editing
/// call, through the form with a default when `default_text` is given (it stands ready typed)
/// and through the form without one for NoDefault, which decides the message for a prompt too
/// long. An abort request goes to ConfirmAbort; when the user cancels it, `on_cancel` says what
/// follows, and a question asked again starts with an empty answer line. The answer; empty when
/// the program has ended. The listener of `io` is told of each asking: "?" is left out as a help
/// request, except at a pause (OnCancel::Return) and through the form without a default, where
/// it is an answer; a pause that a cancelled abort request ended is recorded as an empty answer.
std::optional<std::string> AskLine(Interaction& io, std::string_view prompt, std::string_view recall,
                                   std::optional<std::string_view> default_text = std::string_view{},
                                   OnCancel on_cancel = OnCancel::AskAgain);

/// Asks as AskLine does (OnCancel::AskAgain), for an answer of up to `answer.limit` bytes. On a
/// terminal the answer scrolls sideways within its line so that the cursor stays in view, the
/// ready-typed text too, and the prompt stays; from a script the answer line shows the answer's
/// start while it is typed. An answer longer than its line is written whole behind the prompt at
/// Enter, over as many rows as it takes. Tab completes the text before the cursor through
/// `answer.complete`: it adds what every name found goes on with, or beeps when it can add
/// nothing; a second Tab in a row then lists the names found below the question and asks
/// again with the answer as typed.
std::optional<std::string> AskLongLine(Interaction& io, std::string_view prompt, std::string_view recall,
                                       std::optional<std::string_view> default_text, const LongAnswer& answer);

}  // namespace morvalix
