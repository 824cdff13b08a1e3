#pragma once
// Yes/no questions with an answer hint, a default for a bare Enter and "?" for help.

#include <optional>
#include <string_view>

#include "dialogs/interaction.h"

namespace morvalix {

/// An answer to AskYesNoWithHelp: yes or no, or a request for the question's help.
struct YesNoAnswer {
  bool yes = false;
  bool help = false;
};

/// Asks the question with the hint of `default_letter`; "?" returns at once with help set, and the
/// caller shows the question's help and asks again. Empty when the program has ended.
std::optional<YesNoAnswer> AskYesNoWithHelp(Interaction& io, std::string_view question, char default_letter);

/// Asks the question until it is answered yes or no; "?" shows that the item is self-explanatory.
/// Empty when the program has ended.
std::optional<bool> AskYesNo(Interaction& io, std::string_view question, char default_letter);

}  // namespace morvalix
