#include "dosutil/shortest_decimal.h"

#include <cstdint>
#include <optional>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <system_error>

namespace morvalix {

namespace shortest_decimal_detail {
constinit const std::array<std::uint32_t, 10000> kFourDigits = [] {
  std::array<std::uint32_t, 10000> digits{};
  for (std::uint32_t n = 0; n < 10000; ++n) {
    digits[n] = ('0' + n / 1000) | ('0' + n / 100 % 10) << 8 | ('0' + n / 10 % 10) << 16 | ('0' + n % 10) << 24;
  }
  return digits;
}();
}  // namespace shortest_decimal_detail

namespace {

using shortest_decimal_detail::EightDigits;
using shortest_decimal_detail::kEightZeros;
using shortest_decimal_detail::kFourDigits;

constexpr std::uint64_t kEightDigits = 100000000;

// `quick`, of fewer than 10^8 digits and 8 decimals, in plain notation with at least `least`
// (0 to 3) decimals at `out`, from the bytes of one block of eight digits: its integer part's
// bytes, then those of the fraction with zeros after them. Writes up to 18 bytes at `out`.
char* WriteOneBlock(char* out, QuickDecimal quick, int least) {
  const std::uint64_t block = EightDigits(quick.digits);
  // The first byte of the text is the lowest of the integer: past the leading zeros.
  const int count = 8 - (std::countr_zero(block ^ kEightZeros) >> 3);
  const int decimals = quick.decimals;
  const int integer = count > decimals ? count - decimals : 1;
  char* p = out;
  *p = '-';
  p += quick.negative ? 1 : 0;
  const std::uint64_t integer_part = block >> (8 * (8 - decimals - integer));
  std::memcpy(p, &integer_part, 8);
  p += integer;
  *p = '.';
  p += decimals > 0 || least > 0 ? 1 : 0;
  const std::uint64_t fraction = decimals == 0 ? kEightZeros
                                               : block >> (8 * (8 - decimals)) | kEightZeros << (8 * decimals);
  std::memcpy(p, &fraction, 8);
  return p + (decimals > least ? decimals : least);
}

// The `count` digits of `n` (1 to 18 of them, n below 10^count) at `out`, from blocks of eight
// shifted past their leading zeros and stored so that each overwrites what the one before wrote
// past its digits; writes max(8, count) bytes.
[[gnu::always_inline]] inline char* WriteDigits(char* out, std::uint64_t n, int count) {
  if (count <= 8) {
    const std::uint64_t block = EightDigits(n) >> (8 * (8 - count));
    std::memcpy(out, &block, 8);
    return out + count;
  }
  const std::uint64_t upper = n / kEightDigits;
  const std::uint64_t low = EightDigits(n - upper * kEightDigits);
  if (count <= 16) {
    const std::uint64_t first = EightDigits(upper) >> (8 * (16 - count));
    std::memcpy(out, &first, 8);
  } else {
    // The one or two digits above the sixteen, from the four of their text.
    const std::uint64_t top = upper / kEightDigits;
    const std::uint64_t first = std::uint64_t{kFourDigits[top]} >> (8 * (20 - count));
    const std::uint64_t middle = EightDigits(upper - top * kEightDigits);
    std::memcpy(out, &first, 8);
    std::memcpy(out + count - 16, &middle, 8);
  }
  std::memcpy(out + count - 8, &low, 8);
  return out + count;
}

// "0." and the 30 zeros that a value below 1 may have in front of its digits.
constexpr char kZeroAndPoint[32] = {'0', '.', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                    '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};

// The length of the plain text of `quick`, of `count` digits, with at least `least` (0 to 3) decimals.
int PlainLength(const QuickDecimal& quick, int least, int count) {
  const int decimals = quick.decimals;
  const int integer = count > decimals ? count - decimals : 1;
  const int fraction = decimals > least ? decimals : least;
  return (quick.negative ? 1 : 0) + integer + (fraction > 0 ? 1 + fraction : 0);
}

// `quick`, of `count` digits (below 10^18, at most 27 decimals), in plain notation with at least
// `least` (0 to 3) decimals at `out`; writes up to 64 bytes at `out` whatever the text's length.
[[gnu::always_inline]] inline char* WritePlainDigits(char* out, QuickDecimal quick, int least, int count) {
  const int decimals = quick.decimals;
  char* p = out;
  *p = '-';
  p += quick.negative ? 1 : 0;
  if (count > decimals) {
    // The digits, then the fraction's (at most 17) one place on in a window of 24 bytes, to make
    // room for the point.
    const int integer = count - decimals;
    WriteDigits(p, quick.digits, count);
    std::uint64_t first = 0, second = 0, third = 0;
    std::memcpy(&first, p + integer, 8);
    std::memcpy(&second, p + integer + 8, 8);
    std::memcpy(&third, p + integer + 16, 8);
    std::memcpy(p + integer + 1, &first, 8);
    std::memcpy(p + integer + 9, &second, 8);
    std::memcpy(p + integer + 17, &third, 8);
    p[integer] = '.';
    p += integer + (decimals > 0 || least > 0 ? 1 : 0);
  } else {
    // Below 1: "0.", the zeros in front of the first digit, the digits.
    std::memcpy(p, kZeroAndPoint, sizeof kZeroAndPoint);
    WriteDigits(p + 2 + decimals - count, quick.digits, count);
    p += 2;
  }
  // The zeros up to `least` decimals, or nothing when it has that many.
  std::memcpy(p + decimals, &kEightZeros, 4);
  return p + (decimals > least ? decimals : least);
}

// `quick` in plain notation with at least `least` (0 to 3) decimals at `out`; writes up to 64
// bytes at `out` whatever the text's length.
char* WritePlain(char* out, QuickDecimal quick, int least) {
  return WritePlainDigits(out, quick, least, DecimalDigitCount(quick.digits));
}

// The plain text of the shortest digits that std::to_chars finds, for the values that no quick
// path takes: those that have a point beyond the 27th decimal and the large ones.
char* WriteGeneral(char* out, double value, std::size_t least) {
  // The shortest digits that give the value back, with their power of ten: d.ddddde-XX. The
  // plain text is made from them, so a large whole number ends in zeros rather than in the
  // digits of its exact binary value, which add nothing.
  std::array<char, 32> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific);
  if (error != std::errc{}) {
    std::memcpy(out, "NAN", 3);
    return out + 3;
  }
  // The digits without the point: the first, then those after the point up to the 'e'.
  char digits[24];
  std::size_t count = 0;
  const char* at = buffer.data();
  digits[count++] = *at++;
  if (*at == '.') {
    for (++at; *at != 'e'; ++at) digits[count++] = *at;
  }
  ++at;  // the 'e'
  const bool negative_exponent = *at++ == '-';
  int exponent = 0;
  std::from_chars(at, end, exponent);
  if (negative_exponent) exponent = -exponent;

  char* p = out;
  if (value < 0) *p++ = '-';
  std::size_t fraction_digits = 0;
  if (exponent < 0) {
    const auto zeros = static_cast<std::size_t>(-exponent - 1);
    *p++ = '0';
    *p++ = '.';
    std::memset(p, '0', zeros);
    p += zeros;
    std::memcpy(p, digits, count);
    p += count;
    fraction_digits = zeros + count;
  } else {
    const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
    if (count <= integer_digits) {
      std::memcpy(p, digits, count);
      p += count;
      std::memset(p, '0', integer_digits - count);
      p += integer_digits - count;
      if (least > 0) *p++ = '.';
    } else {
      std::memcpy(p, digits, integer_digits);
      p += integer_digits;
      *p++ = '.';
      std::memcpy(p, digits + integer_digits, count - integer_digits);
      p += count - integer_digits;
      fraction_digits = count - integer_digits;
    }
  }
  if (fraction_digits < least) {
    std::memset(p, '0', least - fraction_digits);
    p += least - fraction_digits;
  }
  return p;
}

// The values that WriteShortestDecimal takes past its quick path.
[[gnu::noinline]] char* WriteOtherDecimal(char* out, double value, int min_decimals) {
  if (!std::isfinite(value)) {
    const std::string_view text = std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  if (value == 0.0) {
    std::memcpy(out, "0.000", 5);
    return out + (min_decimals > 0 ? 2 + min_decimals : 1);
  }
  // Any value in the range of the exact integer paths; then the rest.
  if (const std::optional<QuickDecimal> quick = NearShortestQuickDecimalOf(value))
    return WritePlain(out, *quick, min_decimals);
  if (const std::optional<QuickDecimal> quick = ShortestQuickDecimalOf(value))
    return WritePlain(out, *quick, min_decimals);
  if (const std::optional<QuickDecimal> quick = QuickDecimalOf(value)) return WritePlain(out, *quick, min_decimals);
  return WriteGeneral(out, value, static_cast<std::size_t>(min_decimals));
}

// The fields that WriteShortestDecimalField takes past its quick path, the blanks of the field
// written.
[[gnu::noinline]] char* WriteOtherField(char* out, double value, int width) {
  constexpr int least = ShortestDecimalMinDecimals;
  if (const std::optional<QuickDecimal> quick = ShortestQuickDecimalOf(value)) {
    const int count = DecimalDigitCount(quick->digits);
    const int length = PlainLength(*quick, least, count);
    return WritePlainDigits(out + (length < width ? width - length : 0), *quick, least, count);
  }
  char text[ShortestDecimalWriteRoom];
  const auto length = static_cast<int>(WriteOtherDecimal(text, value, least) - text);
  char* p = out + (length < width ? width - length : 0);
  std::memcpy(p, text, static_cast<std::size_t>(length));
  return p + length;
}

// The field of `quick` in plain notation, the blanks of the field written: for the decimals that
// WriteLongerField does not write itself.
[[gnu::noinline]] char* WriteFieldOfDigits(char* out, QuickDecimal quick, int width) {
  constexpr int least = ShortestDecimalMinDecimals;
  const int count = DecimalDigitCount(quick.digits);
  const int length = PlainLength(quick, least, count);
  return WritePlainDigits(out + (length < width ? width - length : 0), quick, least, count);
}

}  // namespace

char* WriteQuickDecimal(char* out, const QuickDecimal& quick, int least_decimals) {
  return WritePlain(out, quick, least_decimals);
}

char* WriteShortestDecimal(char* out, double value, int min_decimals) {
  // A value of few decimals, as typed data has, and most often of few digits.
  if (const std::optional<QuickDecimal> quick = QuickDecimalWith(value, min_decimals)) {
    if (quick->digits < kEightDigits) return WriteOneBlock(out, *quick, min_decimals);
    return WritePlain(out, *quick, min_decimals);
  }
  return WriteOtherDecimal(out, value, min_decimals);
}

char* WriteShortestDecimalField(char* out, double value, int width) {
  if (width >= ShortestDecimalInlineWidth) return WriteShortestDecimalFieldInline(out, value, width);
  constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::memcpy(out, kBlanks, sizeof kBlanks);
  // A value of at most three decimals and eight integer digits, zero included (QuickDecimalWith's
  // test without its exclusion of 0, which is 0.000 here too): the integer part's digits past
  // their leading zeros, then the point and the three decimals, from the four digits of those.
  const double magnitude = std::fabs(value);
  const double product = magnitude * 1e3;
  if (product < 1e11) {
    const double scaled = (product + 0x1p52) - 0x1p52;
    if (scaled / 1e3 == magnitude) {
      const auto thousandths = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled));
      const std::uint64_t whole = thousandths / 1000;
      const std::uint32_t fraction = kFourDigits[thousandths - whole * 1000] - ('0' - '.');  // ".ddd"
      const std::uint64_t block = EightDigits(whole);
      const int zeros = std::min(7, std::countr_zero(block ^ kEightZeros) >> 3);
      const int integer = 8 - zeros;
      const bool negative = value < 0;
      const int length = (negative ? 1 : 0) + integer + 4;
      char* p = out + (length < width ? width - length : 0);
      *p = '-';
      p += negative ? 1 : 0;
      const std::uint64_t digits = block >> (8 * zeros);
      std::memcpy(p, &digits, 8);
      p += integer;
      std::memcpy(p, &fraction, 4);
      return p + 4;
    }
  }
  return shortest_decimal_detail::WriteLongerField(out, value, width);
}

namespace shortest_decimal_detail {

char* WriteLongerField(char* out, double value, int width) {
  constexpr int least = ShortestDecimalMinDecimals;
  constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::memcpy(out, kBlanks, sizeof kBlanks);
  // A value of 16 or 17 significant digits, most often, from one product.
  const std::optional<QuickDecimal> quick = NearShortestQuickDecimalOf(value);
  if (!quick) return WriteOtherField(out, value, width);
  const int decimals = quick->decimals;
  // The integer part of the decimal is that of the value, which no other number that reads
  // back as it passes.
  const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(std::fabs(value)));
  if (whole < kEightDigits && static_cast<unsigned>(decimals - least) <= 24u - least) {
    // Its digits past their leading zeros, the point, then the fraction's digits with their
    // leading zeros, from blocks of eight.
    // From 17 decimals on the integer part is 0.
    const std::uint64_t fraction =
        quick->digits - whole * WholePowersOfTen[static_cast<std::size_t>(std::min(decimals, 17))];
    // An integer part below 10^4 is one look-up of its four digits. Its leading zeros are those
    // below the lowest bit of a digit that is not 0, the last digit's counted as one such.
    std::uint64_t digits = 0;
    int integer = 0;
    if (whole < 10000) {
      const std::uint64_t block = kFourDigits[whole];
      const int zeros = std::countr_zero((block ^ kEightZeros >> 32) | std::uint64_t{1} << 24) >> 3;
      integer = 4 - zeros;
      digits = block >> (8 * zeros);
    } else {
      const std::uint64_t block = EightDigits(whole);
      const int zeros = std::countr_zero((block ^ kEightZeros) | std::uint64_t{1} << 56) >> 3;
      integer = 8 - zeros;
      digits = block >> (8 * zeros);
    }
    const int length = (quick->negative ? 1 : 0) + integer + 1 + decimals;
    char* p = out + (length < width ? width - length : 0);
    *p = '-';
    p += quick->negative ? 1 : 0;
    std::memcpy(p, &digits, 8);
    p += integer;
    *p++ = '.';
    if (decimals <= 8) {
      const std::uint64_t only = EightDigits(fraction) >> (8 * (8 - decimals));
      std::memcpy(p, &only, 8);
    } else {
      const std::uint64_t upper = fraction / kEightDigits;
      const std::uint64_t low = EightDigits(fraction - upper * kEightDigits);
      if (decimals <= 16) {
        const std::uint64_t first = EightDigits(upper) >> (8 * (16 - decimals));
        std::memcpy(p, &first, 8);
      } else {
        const std::uint64_t top = upper / kEightDigits;
        const std::uint64_t first = EightDigits(top) >> (8 * (24 - decimals));
        const std::uint64_t middle = EightDigits(upper - top * kEightDigits);
        std::memcpy(p, &first, 8);
        std::memcpy(p + decimals - 16, &middle, 8);
      }
      std::memcpy(p + decimals - 8, &low, 8);
    }
    return p + decimals;
  }
  return WriteFieldOfDigits(out, *quick, width);
}

}  // namespace shortest_decimal_detail

void AppendShortestDecimal(std::string& out, double value, int min_decimals) {
  char text[ShortestDecimalWriteRoom];
  out.append(text, WriteShortestDecimal(text, value, min_decimals));
}

std::string ShortestDecimalText(double value, int min_decimals) {
  std::string text;
  AppendShortestDecimal(text, value, min_decimals);
  return text;
}

}  // namespace morvalix
