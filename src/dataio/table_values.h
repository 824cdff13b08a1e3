#pragma once
// What one item of a data table says: a missing value, a number, or text. Numbers are read
// correctly rounded (std::from_chars) in every plain and exponent form, with a leading "+"
// allowed; infinities, NaNs and values beyond the range of a double are refused.

#include <string_view>

namespace morvalix {

/// The reading of one item.
enum class ItemKind {
  Missing,     // empty, "#", "NA", "NaN", "N/A", ".", "null" in any letter case
  Number,      // a finite double
  Text,        // anything else: the item makes its column a text column
  Illegal,     // an infinity or a NaN written as a number ("inf", "-infinity", "nan(1)")
  OutOfRange,  // a number too large or too small in magnitude for a double
};

/// An item's kind and, for Number, its value.
struct ItemValue {
  ItemKind kind = ItemKind::Missing;
  double value = 0.0;
};

/// True when `item` (blanks around it already removed) is one of the missing-value markers.
bool IsMissingMarker(std::string_view item);

/// Reads `item`, whose blanks around it are already removed. With `decimal_comma` the decimal
/// mark is the comma, and an item with a point is text.
ItemValue ReadItem(std::string_view item, bool decimal_comma);

/// True when `c` may begin a number that std::from_chars reads as it stands: the quick path of a
/// column of numbers tries those items first.
inline bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

}  // namespace morvalix
