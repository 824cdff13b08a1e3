#pragma once
// Decimal number texts: the program's own reader of plain decimal notation (no exponent form),
// a quick path of that reader for the short decimals that data files hold, and the width of a
// number's integer part.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

constexpr std::uint64_t Each(std::uint8_t byte) { return std::uint64_t{0x0101010101010101} * byte; }

/// A word whose bytes are not 0 where those of `word` are no digit, and 0 where they are. A byte
/// is a digit when it is 3x and adding 6 to it leaves it 3x; the carry out of a byte of 0xCA to
/// 0xCF (no digit) can change the test of the bytes after it only, never of those before.
constexpr std::uint64_t OtherThanDigits(std::uint64_t word) {
  const std::uint64_t x = word ^ Each('0');
  return (x | (x + Each(6))) & Each(0xF0);
}

/// The number that the first `count` (1 to 8) bytes of `word`, all digits, make. Moved to the top
/// of the word behind zeros, they are summed in pairs, then fours, then the eight.
constexpr std::uint64_t DigitsValue(std::uint64_t word, int count) {
  std::uint64_t x = (word << (64 - 8 * count)) & Each(0x0F);
  x = (x * (10 * 256 + 1)) >> 8;
  x = ((x & 0x00FF00FF00FF00FF) * (100 * 65536 + 1)) >> 16;
  return ((x & 0x0000FFFF0000FFFF) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
}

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
/// (blanks).
inline const char* ReadWordNumber(const char* first, NumberReading reading, double& value) {
  if constexpr (std::endian::native == std::endian::little) {
    using namespace plain_number;
    const bool negative = *first == '-';
    const char* const p = first + ((negative || *first == '+') ? 1 : 0);
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t other = OtherThanDigits(word);
    const int integer = std::countr_zero(other) / 8;
    if (integer == 8) return nullptr;
    const std::uint64_t whole = integer > 0 ? DigitsValue(word, integer) : 0;
    double magnitude = 0.0;
    const char* end = p + integer;
    if (static_cast<char>(word >> (8 * integer)) != '.') {
      if (integer == 0) return nullptr;
      magnitude = static_cast<double>(whole);
    } else {
      // The point is not 0xCA to 0xCF: the test of the fraction's bytes is right.
      if (integer == 7) return nullptr;
      const int shift = 8 * (integer + 1);
      const std::uint64_t after = other >> shift;
      // A fraction that fills the word ends there when the byte after the word is no digit.
      if (after == 0 && static_cast<unsigned char>(p[8] - '0') < 10) return nullptr;
      const int fraction = after != 0 ? std::countr_zero(after) / 8 : 7 - integer;
      if (integer + fraction == 0) return nullptr;
      const std::uint64_t part = fraction > 0 ? DigitsValue(word >> shift, fraction) : 0;
      if (reading == NumberReading::Nearest) {
        // Below 10^15 the digits and the power of ten are doubles, and their quotient is
        // correctly rounded.
        const double power = kPowersOfTen[static_cast<std::size_t>(fraction)];
        magnitude = static_cast<double>(whole * static_cast<std::uint64_t>(power) + part) / power;
      } else {
        if (fraction > 3) return nullptr;
        magnitude =
            static_cast<double>(whole) + kSummedFractions[kFractionOffsets[static_cast<std::size_t>(fraction)] + part];
      }
      end += 1 + fraction;
    }
    // 0 - 0 is 0 without a sign.
    value = negative ? 0.0 - magnitude : magnitude;
    return end;
  } else {
    return nullptr;
  }
}

/// ReadPlainNumber, with the quick case of ReadWordNumber taken here: the same results.
inline const char* ReadShortNumber(const char* first, const char* last, NumberReading reading, double& value) {
  if (last - first >= 10)
    if (const char* end = ReadWordNumber(first, reading, value)) return end;
  return ReadPlainNumber(first, last, reading, value);
}

/// Characters of x's integer part written in decimal: its digits (at least 1), plus 1 when x is negative.
int IntegerPartWidth(double x);

}  // namespace morvalix
