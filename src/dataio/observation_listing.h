#pragma once
// The listing of the data set and the list of variable names above the menu.

#include <string>
#include <string_view>

#include "dataio/report_output.h"
#include "dialogs/interaction.h"
#include "model/mode.h"
#include "model/workspace.h"

namespace morvalix {

/// Lists the names and every observation on the report, items of a blank and a field of `width`
/// with `decimals` decimals ("missing" for a missing value; a value too wide for its field as
/// `wide` says: stars, or whole in a wider field).
[[nodiscard]] Flow ListObservations(ReportFile& report, const Workspace& ws, int width, int decimals, WideValues wide);

/// A text item in a field of `width` characters: right-aligned when it fits, otherwise cut to
/// width - 1 characters with "~" after them.
std::string TextField(std::string_view item, int width);

/// Writes the names of the variables, six to a line, on the screen.
[[nodiscard]] Flow ListVariableNames(Interaction& io, const Workspace& ws);

}  // namespace morvalix
