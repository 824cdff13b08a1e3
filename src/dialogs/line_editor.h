#pragma once
// The one-line editor behind every prompt, and the confirmation of an abort request.

#include <optional>
#include <string>
#include <string_view>

#include "dialogs/interaction.h"

namespace morvalix {

/// The last screen column an answer may reach; every prompt of the program passes it.
inline constexpr int EditWidth = 79;

/// Outcome of one editing call.
struct EditResult {
  std::string text;    // the entry; empty after an abort request
  bool abort = false;  // Ctrl+C was pressed
  bool end = false;    // the program has ended here (prompt too long, the input ended, or a
                       // script's answer too long)
  bool cut = false;    // the entry lost characters to the room: a character typed into the full
                       // field, or a recall text longer than the room, and no BackSpace, Del or
                       // Esc since
};

/// Edits an entry that starts empty behind `prompt`, with `recall` for CursorUp, up to column
/// `width`. A character typed into a full entry beeps; when the keys come from a script, it ends
/// the program instead with "ANSWER TOO LONG FOR THIS QUESTION" and the closing line, since a cut
/// answer would answer with another text. When the keys end, or a script's answer is too long,
/// the program ends with ScriptCutShort set. The listener of `io` is told of the answer,
/// or of an asking left out: an abort request, or "?", which these forms take as a request for help.
EditResult EDREABLN(Interaction& io, std::string_view prompt, std::string_view recall, int width);
/// Edits an entry that starts as `default_text`, shown behind `prompt`; told to the listener likewise.
EditResult EDREABLN(Interaction& io, std::string_view prompt, std::string_view recall, std::string_view default_text,
                    int width);

/// Asks whether to abort: Tab (or the end of input, which sets ScriptCutShort) writes the closing
/// line and gives Flow::End; any other key cancels and gives Flow::Continue. A confirmation by Tab
/// is told to the listener.
Flow ConfirmAbort(Interaction& io);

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

/// An answer, and whether it lost characters to the room of its question (EditResult::cut).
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

}  // namespace morvalix
