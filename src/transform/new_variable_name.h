#pragma once
// The name of a new variable, typed after its column has been computed.

#include <optional>
#include <string>

#include "dialogs/interaction.h"
#include "model/workspace.h"

namespace morvalix {

/// Asks `prompt` until a name is typed that a variable may have and that no other variable of
/// the `n` before it has, then stores it in upper case as the name of variable n + 1; "?" shows
/// HelpNewVariableName and asks again. Refused names get their message and a beep; a name may
/// hold the characters of the mode's names (io.mode), as in a data file. Flow::End when the
/// program has ended.
Flow NameNewVariable(Interaction& io, std::string_view prompt, int n, Workspace& ws, std::string& recall);

/// The help of the new-name question.
void HelpNewVariableName(Console& console);

}  // namespace morvalix
