#include "dosutil/shortest_decimal.h"

#include <cstdint>
#include <optional>

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <system_error>

namespace morvalix {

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

void AppendShortestDecimal(std::string& out, double value, int min_decimals) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return;
  }
  const auto least = static_cast<std::size_t>(min_decimals);
  if (value == 0.0) {
    out += '0';
    if (least > 0) {
      out += '.';
      out.append(least, '0');
    }
    return;
  }
  if (const std::optional<QuickDecimal> quick = QuickDecimalOf(value)) {
    AppendQuickDecimal(out, *quick, least);
    return;
  }
  // The shortest digits that give the value back, with their power of ten: d.ddddde-XX. The
  // plain text is made from them, so a large whole number ends in zeros rather than in the
  // digits of its exact binary value, which add nothing.
  std::array<char, 32> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific);
  if (error != std::errc{}) {
    out += "NAN";
    return;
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

  // The text is made in a buffer of the longest there is, then appended in one piece.
  char text[ShortestDecimalMaxLength];
  char* p = text;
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
  out.append(text, static_cast<std::size_t>(p - text));
  if (fraction_digits < least) out.append(least - fraction_digits, '0');
}

std::string ShortestDecimalText(double value, int min_decimals) {
  std::string text;
  AppendShortestDecimal(text, value, min_decimals);
  return text;
}

}  // namespace morvalix
