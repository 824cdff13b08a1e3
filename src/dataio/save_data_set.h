#pragma once
// SAVE: the whole data set written to the report as a data file that the row reader reads back.

#include "dataio/report_output.h"
#include "model/workspace.h"

namespace morvalix {

/// Writes the names row and then one row per observation of the data set to the bound, open
/// report: each item a blank and a field of `width` characters (a value in fixed point with
/// `decimals` decimals, written whole when wider; "#" for a missing one), ColumnsPerRow items per
/// line with "&" right after the last item of a continued line; a line that the next item would
/// make longer than MaxSavedLineLength is continued before it, so that every saved file reads
/// back. Flow::End after a write error (reported; the report's WriteFailed tells it) or a
/// confirmed abort at a screenful pause.
[[nodiscard]] Flow SaveDataSet(ReportFile& report, const Workspace& workspace, int width, int decimals);

}  // namespace morvalix
