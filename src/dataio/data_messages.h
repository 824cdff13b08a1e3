#pragma once
// How the data reader writes its messages: each on a line of its own, and a row read from the
// data file announced by the line "ERROR IN FILE " and the file's name.

#include <string_view>

#include "platform/console.h"

namespace morvalix {

/// Writes `text` and a line end, first ending the current row if something (a progress dot) stands on it.
void WriteMessageLine(Console& console, std::string_view text);
/// Writes the line "ERROR IN FILE " followed by `file_name`.
void WriteFileErrorLine(Console& console, std::string_view file_name);

}  // namespace morvalix
