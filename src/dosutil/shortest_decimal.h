#pragma once
// The exact number text of the extended mode: a double written in plain decimal notation with no
// more digits than it takes to read back as the very same double.

#include <cstddef>
#include <string>

#include "dosutil/quick_decimal.h"

namespace morvalix {

/// The fewest decimals that ShortestDecimalText writes, so that columns of values still look alike.
inline constexpr int ShortestDecimalMinDecimals = 3;

/// The longest text that ShortestDecimalText gives for a finite double: "-0.", the 307 zeros in
/// front of the smallest normal double's first digit, and its 17 digits. A value nearer to 0 has
/// as many fewer digits as it has more zeros, and one of 1E308 or more has 309 integer digits
/// and 3 decimals.
inline constexpr int ShortestDecimalMaxLength = 327;

/// `value` in plain decimal notation ("-" before the first digit of a negative value, "0" before
/// the point below 1, never an exponent) with the fewest significant digits that read back
/// (correctly rounded) as exactly `value`, and at least ShortestDecimalMinDecimals decimals: 5 is
/// 5.000, 0.0000123 is 0.0000123, 1E20 is 100000000000000000000.000. Zero, negative zero
/// included, is 0.000; a value that is not finite is INF, -INF or NAN. With `min_decimals` 0 a
/// whole number has no point: 5, 2.5, 0. `min_decimals` is 0 to ShortestDecimalMinDecimals.
std::string ShortestDecimalText(double value, int min_decimals = ShortestDecimalMinDecimals);
/// Appends `quick` in plain notation, with at least `least_decimals` decimals (zeros added).
void AppendQuickDecimal(std::string& out, const QuickDecimal& quick, std::size_t least_decimals);
/// The bytes that WriteQuickDecimal may write.
inline constexpr int QuickDecimalWriteRoom = 64;
/// Writes `quick` (digits below 10^18, at most 27 decimals) at `out` as AppendQuickDecimal writes
/// it with `least_decimals` 0 to ShortestDecimalMinDecimals, and gives the end of the text. `out`
/// has room for QuickDecimalWriteRoom bytes; those past the end are left with no text of meaning.
char* WriteQuickDecimal(char* out, const QuickDecimal& quick, int least_decimals);
/// Appends ShortestDecimalText(value, min_decimals) to `out`, with no text of its own between
/// (`min_decimals` 0 to ShortestDecimalMinDecimals).
void AppendShortestDecimal(std::string& out, double value, int min_decimals = ShortestDecimalMinDecimals);

/// The bytes that WriteShortestDecimal may write: the longest text and 64 more past its end.
inline constexpr int ShortestDecimalWriteRoom = ShortestDecimalMaxLength + 64;

/// Writes ShortestDecimalText(value, min_decimals) at `out`, which has room for
/// ShortestDecimalWriteRoom bytes, and gives the end of the text. The bytes of that room past
/// the end are left with no text of meaning in them: they are written in whole blocks.
char* WriteShortestDecimal(char* out, double value, int min_decimals = ShortestDecimalMinDecimals);

/// Writes ShortestDecimalText(value) right-aligned in a field of `width` (0 to 16) characters at
/// `out`, blanks in front of it up to that width (none when the text is as long or longer), and
/// gives the end of the field. `out` has room for ShortestDecimalWriteRoom + `width` bytes; the
/// bytes of that room past the end are left as WriteShortestDecimal leaves them.
char* WriteShortestDecimalField(char* out, double value, int width);

}  // namespace morvalix
