#pragma once
// Asking for a variable by its name.

#include <optional>
#include <string>
#include <string_view>

#include "dialogs/interaction.h"
#include "dialogs/question_help.h"
#include "model/workspace.h"

namespace morvalix {

/// What LookUpVariable found.
struct VariableChoice {
  int index = 0;  // 1 to the number of variables; AnsweredN for N, AnsweredEnd for END
};

inline constexpr int AnsweredN = -1;
inline constexpr int AnsweredEnd = -2;

/// Asks `prompt` until the answer names a variable of `ws` or is N or END; "?" shows `help` and
/// asks again, and answers it does not find get a beep and "NO VARIABLE" or "VARIABLE ... NOT
/// FOUND". `recall` is the shared last-answer recall text. Empty when the program has ended.
std::optional<VariableChoice> LookUpVariable(Interaction& io, std::string_view prompt, const Workspace& ws,
                                             std::string& recall, const QuestionHelp& help);

}  // namespace morvalix
