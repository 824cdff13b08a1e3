#include "dosutil/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace morvalix {
namespace {

constexpr std::size_t kMaxIntegerPart = 38;
// The integer digits of the largest double: the exact reading takes every number that the exact
// writing gives, and values of 1E38 or more come from the transformations.
constexpr std::size_t kMaxExactIntegerPart = 309;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The nearest double to a text that has passed the checks, given without its sign; refused when
// it is beyond the largest double.
NumberText NearestDouble(std::string_view unsigned_text, bool negative) {
  double value = 0.0;
  const char* const last = unsigned_text.data() + unsigned_text.size();
  const auto [end, error] = std::from_chars(unsigned_text.data(), last, value, std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) {
    // A value below the smallest double has 0 as its nearest double; one with a digit other than
    // 0 before the point is too large.
    const bool large = std::any_of(unsigned_text.begin(), std::find(unsigned_text.begin(), unsigned_text.end(), '.'),
                                   [](char c) { return c >= '1' && c <= '9'; });
    return large ? NumberText{} : NumberText{true, 0.0};
  }
  if (error != std::errc{} || end != last) return NumberText{};
  if (value == 0.0) return NumberText{true, 0.0};
  return NumberText{true, negative ? -value : value};
}

}  // namespace

NumberText ParseNumberText(std::string_view text, bool exact) {
  const NumberText refused{};
  if (text.empty()) return refused;
  bool has_digit = false;
  std::size_t points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' || c == '-') {
      if (i != 0) return refused;
    } else if (c == '.') {
      ++points;
    } else if (IsDigit(c)) {
      has_digit = true;
    } else {
      return refused;
    }
  }
  if (!has_digit || points > 1) return refused;

  const std::size_t start = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  const std::size_t point = text.find('.', start);
  const std::size_t integer_end = point == std::string_view::npos ? text.size() : point;
  if (integer_end - start > (exact ? kMaxExactIntegerPart : kMaxIntegerPart)) return refused;
  if (exact) return NearestDouble(text.substr(start), text[0] == '-');

  double integer_part = 0.0;
  for (std::size_t i = start; i < integer_end; ++i) integer_part = integer_part * 10.0 + (text[i] - '0');
  // The fraction is summed from its last digit back, so that each digit is scaled once.
  double fraction = 0.0;
  if (point != std::string_view::npos) {
    for (std::size_t i = text.size(); i > point + 1; --i) fraction = fraction / 10.0 + (text[i - 1] - '0') / 10.0;
  }
  double value = integer_part + fraction;
  if (text[0] == '-' && value != 0.0) value = -value;
  return NumberText{true, value};
}

int IntegerPartWidth(double x) {
  int count = 0;
  if (x < 0) {
    count = 1;
    x = -x;
  }
  // Beyond 1e308 the division would take a few hundred rounds; a non-finite value counts as one digit.
  if (!std::isfinite(x)) return count + 1;
  do {
    ++count;
    x /= 10.0;
  } while (x >= 1.0);
  return count;
}

}  // namespace morvalix
