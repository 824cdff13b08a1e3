#include "dataio/fixed_point.h"

#include <array>
#include <charconv>
#include <cmath>

namespace morvalix {
namespace {

constexpr int kMaxDecimals = 30;
constexpr int kExponentDigits = 10;
// From 2 to the power 53 on every double is a whole number, and its exact decimal expansion
// shows digits beyond the 17 that the number holds: such numbers are written by WholeNumberText.
constexpr double kWholeNumbersFrom = 9007199254740992.0;

// A finite double has at most 309 integer digits; the sign, the point and the decimals fit beside them.
using NumberBuffer = std::array<char, 309 + 2 + kMaxDecimals + 8>;

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// A whole number of 2 to the power 53 or more: the shortest digits that give the number back,
// then zeros, so that 1E38 is written as 1 and 38 zeros.
std::string WholeNumberText(double value) {
  NumberBuffer buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
  if (error != std::errc{}) return NonFiniteText(value);
  const std::string_view shortest(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t e = shortest.find('e');
  std::string digits;
  for (char c : shortest.substr(0, e))
    if (c >= '0' && c <= '9') digits += c;
  int exponent = 0;
  std::from_chars(shortest.data() + e + 2, shortest.data() + shortest.size(), exponent);
  if (shortest[e + 1] == '-') exponent = -exponent;
  const int integer_digits = exponent + 1;
  if (integer_digits < static_cast<int>(digits.size())) {
    const auto [fixed_end, fixed_error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 0);
    return fixed_error == std::errc{} ? std::string(buffer.data(), fixed_end) : NonFiniteText(value);
  }
  digits.append(static_cast<std::size_t>(integer_digits) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

}  // namespace

std::string FixedPointText(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  // The data model has no negative zero: a zero result is written without a sign.
  if (value == 0.0) value = 0.0;
  std::string text;
  if (std::isfinite(value)) {
    NumberBuffer buffer{};
    char* const first = buffer.data();
    char* const last = buffer.data() + buffer.size();
    if (std::fabs(value) < kWholeNumbersFrom) {
      const auto [end, error] = std::to_chars(first, last, value, std::chars_format::fixed, decimals);
      text = error == std::errc{} ? std::string(first, end) : NonFiniteText(value);
    } else {
      text = WholeNumberText(value);
      if (decimals > 0) {
        text += '.';
        text.append(static_cast<std::size_t>(decimals), '0');
      }
    }
  } else {
    text = NonFiniteText(value);
  }
  if (static_cast<int>(text.size()) >= width) return text;
  std::string field(static_cast<std::size_t>(width) - text.size(), ' ');
  field += text;
  return field;
}

std::string ExponentText(double value) {
  if (value == 0.0) value = 0.0;
  if (!std::isfinite(value)) {
    std::string text = NonFiniteText(value);
    if (text.front() != '-') text.insert(0, 1, ' ');
    return text;
  }
  NumberBuffer buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::scientific, kExponentDigits);
  std::string text = error == std::errc{} ? std::string(buffer.data(), end) : NonFiniteText(value);
  for (char& c : text)
    if (c == 'e') c = 'E';
  if (text.front() != '-') text.insert(0, 1, ' ');
  return text;
}

}  // namespace morvalix
