#include "dosutil/fixed_point.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>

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

// The powers of ten that a double holds exactly, for the decimals of the quick path.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Below 2 to the power 52 a double's fraction and its distance to the next integers are exact.
constexpr double kQuickPathBelow = 4503599627370496.0;

// "00" to "99", for writing the digits two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The quick path of FixedPointText for the numbers that data files hold: value x 10^decimals
// rounded to the nearest integer, ties to even, as the exact decimal expansion of the double
// would round (as std::to_chars and printf round it), written with the point put in and
// right-aligned in `width` into `out`. False, with `out` untouched, when the value is outside the
// quick path.
bool QuickFixedPointText(double value, int width, int decimals, std::string& out) {
  if (decimals >= static_cast<int>(std::size(kPowersOfTen)) || !std::isfinite(value)) return false;
  // Far below 1 the product's rounding error could itself underflow.
  if (value != 0.0 && std::fabs(value) < 1e-290) return false;
  const double scale = kPowersOfTen[decimals];
  const double product = value * scale;
  if (!(std::fabs(product) < kQuickPathBelow)) return false;
  // value x scale is exactly product + error; the fraction of product is exact.
  const double error = std::fma(value, scale, -product);
  const double whole = std::floor(product);
  const double fraction = product - whole;
  bool up = fraction > 0.5;
  if (fraction == 0.5) up = error > 0.0 || (error == 0.0 && std::fmod(whole, 2.0) != 0.0);
  const auto scaled = static_cast<long long>(whole) + (up ? 1 : 0);
  unsigned long long magnitude = scaled < 0 ? static_cast<unsigned long long>(-scaled)
                                            : static_cast<unsigned long long>(scaled);
  // The text from its last character back: the decimals, the point, at least one integer digit.
  char text[40];
  char* first = text + sizeof text;
  const auto put_pair = [&] {
    const auto pair = static_cast<std::size_t>(magnitude % 100) * 2;
    magnitude /= 100;
    *--first = kDigitPairs[pair + 1];
    *--first = kDigitPairs[pair];
  };
  int decimals_left = decimals;
  for (; decimals_left >= 2; decimals_left -= 2) put_pair();
  if (decimals_left == 1) {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (decimals > 0) *--first = '.';
  while (magnitude >= 100) put_pair();
  if (magnitude >= 10) {
    put_pair();
  } else {
    *--first = static_cast<char>('0' + magnitude);
  }
  // A negative value that rounds to zero keeps its sign, as printf writes it.
  if (value < 0.0) *--first = '-';
  const auto length = static_cast<std::size_t>(text + sizeof text - first);
  const std::size_t field = width > 0 ? std::max(static_cast<std::size_t>(width), length) : length;
  out.assign(field, ' ');
  // A dozen characters: a plain loop, not a call of memcpy.
  char* to = out.data() + (field - length);
  for (const char* from = first; from != text + sizeof text; ++from) *to++ = *from;
  return true;
}

}  // namespace

std::string FixedPointText(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  // The data model has no negative zero: a zero result is written without a sign.
  if (value == 0.0) value = 0.0;
  std::string text;
  if (QuickFixedPointText(value, width, decimals, text)) return text;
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
