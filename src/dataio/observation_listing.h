#pragma once
// The listing of the data set and the list of variable names above the menu.

#include "driver/workspace.h"
#include "platform/console.h"

namespace morvalix {

/// Writes the names of the variables, six to a line, on the screen.
void ListVariableNames(Console& console, const Workspace& ws);

}  // namespace morvalix
