#include "dosutil/shortest_decimal.h"

#include <cstdint>
#include <optional>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <system_error>

namespace morvalix {
namespace {

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};

// The digits are made in the lanes of integers and stored in the order of their bytes.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint64_t kEightZeros = 0x3030303030303030;  // "00000000"
constexpr std::uint64_t kEightDigits = 100000000;

// The digits of `n` (at least one).
int DigitCount(std::uint64_t n) {
  // The bits give the digits to within one: bits * log10(2), with 1233 / 2^12 for log10(2).
  const int guess = (static_cast<int>(std::bit_width(n | 1)) * 1233) >> 12;
  return guess + (n >= kPowersOfTen[guess] ? 1 : 0);
}

// The four digits of every number below 10^4, its leading zeros included, as the bytes of its
// text in their order: a table of 40 KB, which turns eight digits into two look-ups.
constexpr auto kFourDigits = [] {
  std::array<std::uint32_t, 10000> digits{};
  for (std::uint32_t n = 0; n < 10000; ++n) {
    digits[n] = ('0' + n / 1000) | ('0' + n / 100 % 10) << 8 | ('0' + n / 10 % 10) << 16 | ('0' + n % 10) << 24;
  }
  return digits;
}();

// The eight digits of `n`, below 10^8, with its leading zeros, as the bytes of the text in their order.
std::uint64_t EightDigits(std::uint64_t n) {
  return kFourDigits[n / 10000] | std::uint64_t{kFourDigits[n % 10000]} << 32;
}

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

// `quick` in plain notation with at least `least` (0 to 3) decimals at `out`; writes up to 54
// bytes at `out` whatever the text's length.
char* WritePlain(char* out, QuickDecimal quick, int least) {
  const int decimals = quick.decimals;  // at most 27
  const int count = DigitCount(quick.digits);
  const int integer = count > decimals ? count - decimals : 1;  // at most 20
  char* p = out;
  *p = '-';
  p += quick.negative ? 1 : 0;
  // The digits with leading zeros to 32, in blocks of eight, then room for the copies from them.
  std::uint64_t blocks[8] = {kEightZeros, kEightZeros, kEightZeros, EightDigits(quick.digits % kEightDigits)};
  if (const std::uint64_t upper = quick.digits / kEightDigits; upper != 0) {
    blocks[2] = EightDigits(upper % kEightDigits);
    // Below 10^4; a single digit for a decimal of 17 digits.
    if (const std::uint64_t top = upper / kEightDigits; top >= 10) {
      blocks[1] = EightDigits(top);
    } else {
      blocks[1] = kEightZeros + (top << 56);
    }
  }
  const char* digits = reinterpret_cast<const char*>(blocks);
  std::memcpy(p, digits + 32 - decimals - integer, 32);
  p += integer;
  *p = '.';
  p += decimals > 0 || least > 0 ? 1 : 0;
  std::memcpy(p, digits + 32 - decimals, 32);
  p += decimals;
  // The zeros up to `least` decimals, or nothing when it has that many.
  std::memcpy(p, &kEightZeros, 8);
  return p + (decimals < least ? least - decimals : 0);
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
  // Any value in the range of the exact integer path; then the rest.
  if (const std::optional<QuickDecimal> quick = ShortestQuickDecimalOf(value))
    return WritePlain(out, *quick, min_decimals);
  if (const std::optional<QuickDecimal> quick = QuickDecimalOf(value)) return WritePlain(out, *quick, min_decimals);
  return WriteGeneral(out, value, static_cast<std::size_t>(min_decimals));
}

}  // namespace

void AppendQuickDecimal(std::string& out, const QuickDecimal& quick, std::size_t least_decimals) {
  // The digits from the last: the fraction's, the point, the integer part's (at least a 0).
  char text[24];
  char* p = text + sizeof text;
  std::uint64_t digits = quick.digits;
  for (int d = 0; d < quick.decimals; ++d) {
    *--p = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  if (quick.decimals > 0 || least_decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  if (quick.negative) *--p = '-';
  out.append(p, static_cast<std::size_t>(text + sizeof text - p));
  const auto decimals = static_cast<std::size_t>(quick.decimals);
  if (decimals < least_decimals) out.append(least_decimals - decimals, '0');
}

char* WriteShortestDecimal(char* out, double value, int min_decimals) {
  // A value of few decimals, as typed data has, and most often of few digits.
  if (const std::optional<QuickDecimal> quick = QuickDecimalWith(value, min_decimals)) {
    if (quick->digits < kEightDigits) return WriteOneBlock(out, *quick, min_decimals);
    return WritePlain(out, *quick, min_decimals);
  }
  return WriteOtherDecimal(out, value, min_decimals);
}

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
