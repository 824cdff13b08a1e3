#pragma once
// Decimal number texts: the program's own reader of plain decimal notation (no exponent form),
// a quick path of that reader for the short decimals that data files hold, and the width of a
// number's integer part.

#include <array>
#include <cstddef>
#include <cstdint>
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

namespace plain_number {

/// The summed fractions of up to three digits, as ParseNumberText sums them from the last digit
/// back (fraction = fraction / 10 + digit / 10): entry Offsets[k] + f for the k digits of f.
inline constexpr std::array<std::size_t, 4> kFractionOffsets = {0, 1, 11, 111};
inline constexpr std::array<double, 1111> kSummedFractions = [] {
  std::array<double, 1111> sums{};
  std::array<double, 10> tenths{};
  for (int d = 0; d < 10; ++d) tenths[static_cast<std::size_t>(d)] = d / 10.0;
  for (int d = 0; d < 10; ++d) sums[1 + static_cast<std::size_t>(d)] = tenths[static_cast<std::size_t>(d)];
  for (int ab = 0; ab < 100; ++ab)
    sums[11 + static_cast<std::size_t>(ab)] =
        tenths[static_cast<std::size_t>(ab % 10)] / 10.0 + tenths[static_cast<std::size_t>(ab / 10)];
  for (int abc = 0; abc < 1000; ++abc)
    sums[111 + static_cast<std::size_t>(abc)] =
        sums[11 + static_cast<std::size_t>(abc % 100)] / 10.0 + tenths[static_cast<std::size_t>(abc / 100)];
  return sums;
}();

/// 10^k for the digits of a fraction that lies in one word.
inline constexpr std::array<double, 8> kPowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};

}  // namespace plain_number

/// The quick case of ReadPlainNumber, for the numbers of a data file: an optional sign, then
/// digits and at most one point that lie in the 8 bytes after it (the character that ends them
/// there too, unless a point and a fraction fill those bytes), and in the summed reading at most
/// three digits after the point. Stores what ReadPlainNumber stores for such a text and returns
/// its end; null for a text of any other kind, with nothing stored. The 10 bytes from `first`
/// must be readable, and those of them beyond the text must be characters that end a number
/// (blanks). The digits are read one at a time: the numbers of a data file are short, and a
/// loop over their few digits takes fewer instructions and less time than the word-wide
/// arithmetic of ReadPlainNumber.
inline const char* ReadWordNumber(const char* first, NumberReading reading, double& value) {
  using namespace plain_number;
  const bool negative = *first == '-';
  const char* const p = first + ((negative || *first == '+') ? 1 : 0);
  const char* const limit = p + 8;
  const char* q = p;
  std::uint64_t whole = 0;
  for (unsigned d = 0; q < limit && (d = static_cast<unsigned char>(*q) - '0') < 10; ++q) whole = whole * 10 + d;
  if (q == limit) return nullptr;
  double magnitude = 0.0;
  if (*q != '.') {
    if (q == p) return nullptr;
    magnitude = static_cast<double>(whole);
  } else {
    const char* const point = q;
    std::uint64_t part = 0;
    for (unsigned d = 0; ++q < limit && (d = static_cast<unsigned char>(*q) - '0') < 10;) part = part * 10 + d;
    // A fraction that fills the word ends there when the byte after the word is no digit.
    if (q == limit && static_cast<unsigned char>(*q - '0') < 10) return nullptr;
    const auto fraction = static_cast<std::size_t>(q - point - 1);
    if (point == p && fraction == 0) return nullptr;
    if (reading == NumberReading::Nearest) {
      // Below 10^15 the digits and the power of ten are doubles, and their quotient is correctly
      // rounded.
      const double power = kPowersOfTen[fraction];
      magnitude = static_cast<double>(whole * static_cast<std::uint64_t>(power) + part) / power;
    } else {
      if (fraction > 3) return nullptr;
      magnitude = static_cast<double>(whole) + kSummedFractions[kFractionOffsets[fraction] + part];
    }
  }
  // 0 - 0 is 0 without a sign.
  value = negative ? 0.0 - magnitude : magnitude;
  return q;
}

/// Characters of x's integer part written in decimal: its digits (at least 1), plus 1 when x is negative.
int IntegerPartWidth(double x);

}  // namespace morvalix
