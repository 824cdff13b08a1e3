#pragma once
// The listing of the data set and the list of variable names above the menu.

#include <string>
#include <string_view>

#include "dataio/report_output.h"
#include "dialogs/interaction.h"
#include "model/mode.h"
#include "model/workspace.h"
#include "platform/text_encoding.h"

namespace morvalix {

/// Lists the names and every observation on the report, items of a blank and a field of `width`
/// with `decimals` decimals ("missing" for a missing value; a value too wide for its field as
/// `wide` says: stars, or whole in a wider field). A text item wider than its field is cut as
/// TextField cuts it, and so is a name where names are kept as written (the mode of the report's
/// Interaction), their columns counted in the encoding of the mode's text.
[[nodiscard]] Flow ListObservations(ReportFile& report, const Workspace& ws, int width, int decimals, WideValues wide);

/// A text in a field of `width` screen columns of `encoding`: right-aligned when it fits,
/// otherwise cut to width - 1 columns, never inside a character, with "~" after them.
std::string TextField(std::string_view text, int width, TextEncoding encoding);

/// Writes the names of the variables on the screen in cells of a blank and 12 columns, six cells
/// to a line. Under the DOS rules every name takes one cell. Where names are kept as written a
/// longer one takes as many cells as it needs, right-aligned in them, and starts a new line when
/// the cells left on its own are too few.
[[nodiscard]] Flow ListVariableNames(Interaction& io, const Workspace& ws);

}  // namespace morvalix
