#pragma once
// Decimal number texts: the program's own reader of plain decimal notation (no exponent form),
// a quick path of that reader for the short decimals that data files hold, and the width of a
// number's integer part.

#include <cstddef>
#include <string_view>

#include "model/mode.h"

namespace morvalix {

/// The most characters the integer part of a number text may have (the DOS program's reals reach
/// 1.7E38); a whole-number answer may be no longer, its sign included.
inline constexpr std::size_t MaxIntegerPartLength = 38;

/// Outcome of ParseNumberText.
struct NumberText {
  bool accepted = false;
  double value = 0.0;  // 0 when refused
};

/// Converts an optional sign, digits and at most one decimal point (at least one digit, an
/// integer part of at most 38 characters, a fraction of any length); anything else is refused.
/// With NumberReading::Nearest the integer part may have up to 309 characters, as the largest
/// double has, and an accepted text gives the double nearest to its value, correctly rounded (0
/// where the value lies below the smallest double; a value beyond the largest is refused);
/// otherwise the digits are summed as the program always has. Zero comes back without a sign
/// either way.
NumberText ParseNumberText(std::string_view text, NumberReading reading = NumberReading::Summed);

/// The most digits of an integer part, and of a fraction, that ReadPlainNumber takes.
inline constexpr int PlainNumberMaxDigits = 15;

/// Reads the number text at `first`, up to `last` or to the first character that cannot continue
/// it, when it is of the short kind: an optional sign, at most 15 integer digits, and optionally a
/// point with at most 15 digits after it (with NumberReading::Nearest at most 15 digits in all),
/// at least one digit. Stores in `value` what ParseNumberText gives for the text read, bit for
/// bit, and returns its end; null for a text of any other kind, which only ParseNumberText decides.
const char* ReadPlainNumber(const char* first, const char* last, NumberReading reading, double& value);

/// Characters of x's integer part written in decimal: its digits (at least 1), plus 1 when x is negative.
int IntegerPartWidth(double x);

}  // namespace morvalix
