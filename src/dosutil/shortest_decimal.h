#pragma once
// The exact number text of the extended mode: a double written in plain decimal notation with no
// more digits than it takes to read back as the very same double.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace shortest_decimal_detail {
// The digits are made in the lanes of integers and stored in the order of their bytes.
static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t kEightZeros = 0x3030303030303030;  // "00000000"

/// The four digits of every number below 10^4, its leading zeros included, as the bytes of its
/// text in their order: a table of 40 KB, which turns eight digits into two look-ups.
extern const std::array<std::uint32_t, 10000> kFourDigits;

/// The eight digits of `n`, below 10^8, with its leading zeros, as the bytes of the text in their order.
inline std::uint64_t EightDigits(std::uint64_t n) {
  return kFourDigits[n / 10000] | std::uint64_t{kFourDigits[n % 10000]} << 32;
}

/// WriteShortestDecimalField for the values that its inline path leaves.
char* WriteLongerField(char* out, double value, int width);
}  // namespace shortest_decimal_detail

/// The least width that WriteShortestDecimalFieldInline takes: eight integer digits, the point
/// and three decimals.
inline constexpr int ShortestDecimalInlineWidth = 12;

/// WriteShortestDecimalField(out, value, width) for a `width` from ShortestDecimalInlineWidth to
/// 16, inline where the value has at most three decimals and eight integer digits, as most values
/// of typed data have.
[[gnu::always_inline]] inline char* WriteShortestDecimalFieldInline(char* out, double value, int width) {
  using shortest_decimal_detail::kEightZeros;
  using shortest_decimal_detail::kFourDigits;
  // A value of at most three decimals and eight integer digits, zero included (QuickDecimalWith's
  // test without its exclusion of 0, which is 0.000 here too).
  const double magnitude = std::fabs(value);
  const double product = magnitude * 1e3;
  if (product < 1e11) {
    const double scaled = (product + 0x1p52) - 0x1p52;
    if (scaled / 1e3 == magnitude) {
      // The decimal's integer part is the value's: no other number that reads back as the value
      // passes it, and three decimals take it at most to .999. Its upper four digits are those
      // of the value times 1E-4, whose double is above 10^-4: the product is never below the
      // quotient's integer part, nor as far up as the next.
      const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(magnitude));
      const auto thousandths = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled));
      const auto upper = static_cast<std::uint64_t>(static_cast<std::int64_t>(magnitude * 1e-4));
      const std::uint32_t fraction = kFourDigits[thousandths - whole * 1000] - ('0' - '.');  // ".ddd"
      const std::uint64_t block = kFourDigits[upper] | std::uint64_t{kFourDigits[whole - upper * 10000]} << 32;
      // The eight integer digits right-aligned, their leading zeros turned blanks (0x30 to 0x20)
      // but for the last digit's: every bit below the lowest of a digit that is not 0 is a
      // leading zero's, or one of that digit's below its 0x10.
      const std::uint64_t nonzero = (block ^ kEightZeros) | std::uint64_t{1} << 56;
      const std::uint64_t leading = ((nonzero & (0 - nonzero)) - 1) & 0x1010101010101010;
      const std::uint64_t digits = block ^ leading;
      char* const end = out + width;
      if (width > ShortestDecimalInlineWidth) {
        constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        std::memcpy(out, kBlanks, sizeof kBlanks);
      }
      std::memcpy(end - 12, &digits, 8);
      std::memcpy(end - 4, &fraction, 4);
      if (value < 0) {
        // The sign before the first digit, when the field has room for it.
        const int first = std::countr_zero(nonzero) >> 3;
        if (first + width - 12 > 0) {
          end[first - 13] = '-';
          return end;
        }
      } else {
        return end;
      }
    }
  }
  return shortest_decimal_detail::WriteLongerField(out, value, width);
}

}  // namespace morvalix
