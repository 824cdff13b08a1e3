#pragma once
// The variables made from the data set read: the formula that made each, and UNDO, which takes
// the last of them away again.

#include <string>

#include "model/workspace.h"
#include "platform/console.h"

namespace morvalix {

/// Forgets every formula: the data set about to be read has made no variable yet.
void ForgetFormulas(Workspace& ws);

/// Keeps `formula` (as "LOGAE(PRICEA)") as the formula of variable `v`, which a transformation
/// has just made.
void KeepFormula(Workspace& ws, int v, std::string formula);

/// True when the last variable of the data set was made by a transformation, not read.
bool LastVariableWasMade(const Workspace& ws);

/// UNDO: removes the variable made last, with its name, its column and its formula, and writes
/// "VARIABLE " with its name and " REMOVED"; when every variable left was read, beeps and
/// writes "NOTHING TO UNDO". Each message on a line of its own. False when there was nothing to undo.
bool UndoLastVariable(Console& console, Workspace& ws);

}  // namespace morvalix
