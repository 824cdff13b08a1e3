#include "dataio/fixed_point.h"

#include <array>
#include <charconv>
#include <cmath>

namespace morvalix {
namespace {

constexpr int kMaxDecimals = 30;
constexpr int kExponentDigits = 10;

// A finite double has at most 309 integer digits; the sign, the point and the decimals fit beside them.
using NumberBuffer = std::array<char, 309 + 2 + kMaxDecimals + 8>;

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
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
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    text = error == std::errc{} ? std::string(buffer.data(), end) : NonFiniteText(value);
  } else {
    text = NonFiniteText(value);
  }
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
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
