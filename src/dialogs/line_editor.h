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
  bool end = false;    // the program has ended here (prompt too long, or the input ended)
};

/// Edits an entry that starts empty behind `prompt`, with `recall` for CursorUp, up to column `width`.
EditResult EDREABLN(Interaction& io, std::string_view prompt, std::string_view recall, int width);
/// Edits an entry that starts as `default_text`, shown behind `prompt`.
EditResult EDREABLN(Interaction& io, std::string_view prompt, std::string_view recall, std::string_view default_text,
                    int width);

/// Asks whether to abort: Tab (or the end of input) writes the closing line and gives Flow::End;
/// any other key cancels and gives Flow::Continue.
Flow ConfirmAbort(Interaction& io);

/// Edits an answer as the form with a default does and answers abort requests with ConfirmAbort,
/// asking again when the user cancels; empty when the program has ended.
std::optional<std::string> AskLine(Interaction& io, std::string_view prompt, std::string_view recall,
                                   std::string_view default_text = {}, int width = EditWidth);

}  // namespace morvalix
