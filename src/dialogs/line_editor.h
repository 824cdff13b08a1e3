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
};

/// Edits an entry that starts empty behind `prompt`, with `recall` for CursorUp, up to column
/// `width`. A character typed into a full entry beeps; when the keys come from a script, it ends
/// the program instead with "ANSWER TOO LONG FOR THIS QUESTION" and the closing line, since a cut
/// answer would answer with another text. When the keys end, or a script's answer is too long,
/// the program ends with ScriptCutShort set.
EditResult EDREABLN(Interaction& io, std::string_view prompt, std::string_view recall, int width);
/// Edits an entry that starts as `default_text`, shown behind `prompt`.
EditResult EDREABLN(Interaction& io, std::string_view prompt, std::string_view recall, std::string_view default_text,
                    int width);

/// Asks whether to abort: Tab (or the end of input, which sets ScriptCutShort) writes the closing
/// line and gives Flow::End; any other key cancels and gives Flow::Continue.
Flow ConfirmAbort(Interaction& io);

/// Marks a question whose answer line starts empty through the editor's form without a default.
inline constexpr std::nullopt_t NoDefault = std::nullopt;

/// What follows when the user cancels an abort request at a question.
enum class OnCancel {
  AskAgain,          // the same question again
  AskWithoutRecall,  // the same question again, with nothing for CursorUp
  Return,            // no more asking: the answer is empty
};

/// Asks `prompt` until it is answered, with `recall` for CursorUp: each asking is one editing
/// call, through the form with a default when `default_text` is given (it stands ready typed)
/// and through the form without one for NoDefault, which decides the message for a prompt too
/// long. An abort request goes to ConfirmAbort; when the user cancels it, `on_cancel` says what
/// follows, and a question asked again starts with an empty answer line. The answer; empty when
/// the program has ended.
std::optional<std::string> AskLine(Interaction& io, std::string_view prompt, std::string_view recall,
                                   std::optional<std::string_view> default_text = std::string_view{},
                                   OnCancel on_cancel = OnCancel::AskAgain);

}  // namespace morvalix
