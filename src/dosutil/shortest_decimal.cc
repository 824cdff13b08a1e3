#include "dosutil/shortest_decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace morvalix {

std::string ShortestDecimalText(double value, int min_decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const auto least = static_cast<std::size_t>(min_decimals);
  if (value == 0.0) return least == 0 ? "0" : "0." + std::string(least, '0');
  // The shortest digits that give the value back, with their power of ten: d.ddddde-XX. The
  // plain text is made from them, so a large whole number ends in zeros rather than in the
  // digits of its exact binary value, which add nothing.
  std::array<char, 32> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific);
  if (error != std::errc{}) return "NAN";
  const std::string_view shortest(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t e = shortest.find('e');
  std::string digits;
  for (const char c : shortest.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::from_chars(shortest.data() + e + 2, shortest.data() + shortest.size(), exponent);
  if (shortest[e + 1] == '-') exponent = -exponent;

  std::string text;
  text.reserve(static_cast<std::size_t>(ShortestDecimalMaxLength));
  if (value < 0) text += '-';
  std::size_t fraction_digits = 0;
  if (exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text += digits;
    fraction_digits = static_cast<std::size_t>(-exponent - 1) + digits.size();
  } else {
    const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integer_digits) {
      text += digits;
      text.append(integer_digits - digits.size(), '0');
      if (least > 0) text += '.';
    } else {
      text.append(digits, 0, integer_digits);
      text += '.';
      text.append(digits, integer_digits);
      fraction_digits = digits.size() - integer_digits;
    }
  }
  if (fraction_digits < least) text.append(least - fraction_digits, '0');
  return text;
}

}  // namespace morvalix
