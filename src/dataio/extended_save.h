#pragma once
// SAVE in the extended mode: every value written exactly (the shortest plain decimal that reads
// back as the same number), lines kept within MaxRowLength characters, the file in UTF-8 and the
// comment rows of its history in front of the names row.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "dataio/report_output.h"
#include "model/workspace.h"

namespace morvalix {

/// True when the next item of a row saved in the extended mode must start a new line: the line
/// holds `items_on_line` items already, and either `columns` of them, or not room within
/// MaxRowLength for the item (`item_length` bytes) and, unless it is the last item of the row,
/// the continuation mark that may have to follow it. An item on a line of its own stays there
/// whatever its length.
bool ExtendedItemStartsLine(int items_on_line, std::size_t line_length, std::size_t item_length, bool last_item,
                            int columns);

/// The first text item that a file in the extended SAVE's format cannot hold (one with a line
/// break or a Ctrl+Z, which would end its row or the file's text when read back), as "VARIABLE
/// name HOLDS A LINE BREAK AT OBSERVATION n: SAVE AS .csv OR .tsv"; empty when every item fits.
std::optional<std::string> TextTheFormatCannotHold(const Workspace& workspace);

/// Writes `rows` (comment rows, each beginning with "!"), then the names row and one row per
/// observation to the bound, open report. Each item is a blank and a field of at least
/// NumberFieldWidth characters: the name, "#" for a missing value, the value as
/// ShortestDecimalText writes it, or a text item in quotes (a quote in it doubled). Lines break as
/// ExtendedItemStartsLine says, a continued line ending in "&". The text is the data set's own
/// (UTF-8), byte for byte; a comment row's line breaks and Ctrl+Z are written as their glyphs,
/// and a row longer than ExtendedMaxRowLength bytes goes on as further comment rows, so that the
/// file reads back in the extended mode. Flow::End after a write error
/// (reported) or a confirmed abort at a screenful pause.
[[nodiscard]] Flow SaveDataSetExtended(ReportFile& report, const Workspace& workspace,
                                       std::span<const std::string> rows);

}  // namespace morvalix
