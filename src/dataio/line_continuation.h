#pragma once
// Where a saved row of items breaks into lines: a saved file must read back, so no line of it may
// pass the longest row that the row reader takes.

#include "dataio/row_reader.h"

namespace morvalix {

/// The longest line of a saved data file, its continuation mark included: the longest row the
/// row reader takes back.
inline constexpr int MaxSavedLineLength = MaxRowLength;

/// True when the next item of a row must start a new line, the line so far continued with "&"
/// first: the line holds `line_length` characters already (0: a new line, which takes any item),
/// and with the item of `item_length` characters, and the "&" that may still follow it unless it
/// is the last of its row, the line would pass MaxSavedLineLength. A line that this lets stand
/// always has room for its "&".
bool ContinuesBeforeItem(int line_length, int item_length, bool last_of_row);

}  // namespace morvalix
