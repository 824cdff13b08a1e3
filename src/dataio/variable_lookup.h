#pragma once
// Asking for a variable by its name.

#include <optional>
#include <string>
#include <string_view>

#include "dialogs/interaction.h"
#include "model/workspace.h"

namespace morvalix {

/// What LookUpVariable found.
struct VariableChoice {
  int index = 0;      // 1 to the number of variables; -1 for N, -2 for END; 0 with help
  bool help = false;  // the answer was "?"
};

inline constexpr int AnsweredN = -1;
inline constexpr int AnsweredEnd = -2;

/// Asks `prompt` until the answer names a variable of `ws`, is N or END, or is "?"; answers it
/// does not find get a beep and "NO VARIABLE" or "VARIABLE ... NOT FOUND". `recall` is the
/// shared last-answer recall text. Empty when the program has ended.
std::optional<VariableChoice> LookUpVariable(Interaction& io, std::string_view prompt, const Workspace& ws,
                                             std::string& recall);

}  // namespace morvalix
