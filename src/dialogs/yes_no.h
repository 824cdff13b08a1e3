#pragma once
// Yes/no questions with an answer hint, a default for a bare Enter and "?" for help.

#include <optional>
#include <string_view>

#include "dialogs/interaction.h"
#include "dialogs/question_help.h"

namespace morvalix {

/// Asks the question with the hint of `default_letter` until it is answered yes or no; "?" shows
/// `help` and asks again. Empty when the program has ended.
std::optional<bool> AskYesNoWithHelp(Interaction& io, std::string_view question, char default_letter,
                                     const QuestionHelp& help);

/// Asks the question until it is answered yes or no; "?" shows that the item is self-explanatory.
/// Empty when the program has ended.
std::optional<bool> AskYesNo(Interaction& io, std::string_view question, char default_letter);

}  // namespace morvalix
