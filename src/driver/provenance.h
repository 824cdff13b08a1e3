#pragma once
// The comment rows that a save in the extended mode writes before the names row, so that a
// data file carries its history: the rows that the input file already had, the row of this save,
// and the formula of each variable made since the data set was read.

#include <string>
#include <string_view>
#include <vector>

#include "model/workspace.h"
#include "platform/clock.h"

namespace morvalix {

/// The date and time of day as in 2026-12-22 10:04:31.
std::string TimestampText(Clock& clock);

/// The rows, without line ends: the input file's own comment rows as they were; then
/// "! Saved by morvalix 1.7 on " with the date and time and " from " with `input_file_name`, or
/// " from the keyboard" when it is empty; then "! NAME = FORMULA" for each variable made, in the
/// order they were made.
std::vector<std::string> ProvenanceRows(const Workspace& ws, std::string_view input_file_name, Clock& clock);

}  // namespace morvalix
