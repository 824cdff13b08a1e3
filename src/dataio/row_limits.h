#pragma once
// The limits of the rows of a data set, in the standard mode and in the extended mode. The
// extended ones follow from what the extended SAVE writes: the writer keeps to them, and the rows
// typed at the keyboard in the extended mode are read within them.

#include "dosutil/shortest_decimal.h"
#include "model/limits.h"
#include "model/mode.h"

namespace morvalix {

/// Characters a row of the file (or a typed row) may hold, counted before anything is removed.
inline constexpr int MaxRowLength = 132;
/// Characters a combined row may hold once its rows are joined.
inline constexpr int MaxCombinedLength = 1023;

/// The longest item that the extended SAVE writes: a blank and the longest exact number text.
/// A name or a missing mark is shorter.
inline constexpr int ExtendedMaxItemLength = 1 + ShortestDecimalMaxLength;
/// The extended SAVE keeps its lines within MaxRowLength characters, except that an item too long
/// for that stands on a line of its own with its continuation mark: the extended mode's row limit.
inline constexpr int ExtendedMaxRowLength = ExtendedMaxItemLength + 1;
/// The longest combined row that the extended SAVE writes: MaxVariables of the longest items, each
/// but the last followed by the comma that its continuation mark becomes (or by nothing at all).
inline constexpr int ExtendedMaxCombinedLength = MaxVariables * ExtendedMaxItemLength + (MaxVariables - 1);

/// The row limits that a reading applies.
struct RowLimits {
  int row = MaxRowLength;            // characters in a row
  int combined = MaxCombinedLength;  // characters in a combined row
};

/// The row limits that the rules `rows` apply.
constexpr RowLimits RowLimitsFor(DataFileRows rows) {
  if (rows == DataFileRows::AsSaved) return RowLimits{ExtendedMaxRowLength, ExtendedMaxCombinedLength};
  return RowLimits{};
}

}  // namespace morvalix
