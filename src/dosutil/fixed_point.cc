#include "dosutil/fixed_point.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Below 2 to the power 52 a double's fraction and its distance to the next integers are exact.
constexpr double kQuickPathBelow = 4503599627370496.0;

// "00" to "99", for writing the digits two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of `scaled`, a value x 10^decimals, with the point put in before its last
// `decimals` digits and at least one digit before the point, written from just before `end`
// back; the first character. Most values fit 32 bits, whose division by 100 is cheaper.
template <typename Unsigned>
char* PutScaledDigits(Unsigned scaled, int decimals, char* end) {
  char* first = end;
  const auto put_pair = [&] {
    first -= 2;
    std::memcpy(first, kDigitPairs + static_cast<std::size_t>(scaled % 100) * 2, 2);
    scaled /= 100;
  };
  if (decimals == 3) {
    // The program's own numbers: the three decimals at once, apart from the digits before them.
    const auto thousandths = static_cast<std::uint32_t>(scaled % 1000);
    scaled /= 1000;
    first -= 4;
    first[0] = '.';
    first[1] = static_cast<char>('0' + thousandths / 100);
    std::memcpy(first + 2, kDigitPairs + static_cast<std::size_t>(thousandths % 100) * 2, 2);
  } else {
    int decimals_left = decimals;
    for (; decimals_left >= 2; decimals_left -= 2) put_pair();
    if (decimals_left == 1) {
      *--first = static_cast<char>('0' + scaled % 10);
      scaled /= 10;
    }
    if (decimals > 0) *--first = '.';
  }
  while (scaled >= 100) put_pair();
  if (scaled >= 10) {
    put_pair();
  } else {
    *--first = static_cast<char>('0' + scaled);
  }
  return first;
}

// The quick path of FixedPointText for the numbers that data files hold: |value| x 10^decimals
// rounded to the nearest integer, ties to even, as the exact decimal expansion of the double
// would round (as std::to_chars and printf round it; the rounding is the same for either sign),
// written with the point put in and the sign, from its last character back to just before `end`.
// The first character; nullptr when the value is outside the quick path.
char* QuickFixedPointText(double value, int decimals, char* end) {
  if (decimals >= static_cast<int>(std::size(kPowersOfTen))) return nullptr;
  const double magnitude_value = std::fabs(value);
  // Far below 1 the product's rounding error could itself underflow.
  if (magnitude_value != 0.0 && magnitude_value < 1e-290) return nullptr;
  const double scale = kPowersOfTen[decimals];
  const double product = magnitude_value * scale;
  // Also false for an infinity and a NaN.
  if (!(product < kQuickPathBelow)) return nullptr;
  // The truncation of a product that is not negative is its floor, and the fraction is exact.
  // Below 2 to the power 52 the signed conversions serve, which take one instruction each.
  const auto whole = static_cast<std::int64_t>(product);
  const double fraction = product - static_cast<double>(whole);
  auto magnitude = static_cast<std::uint64_t>(whole);
  // Half of all values round up: an addition rather than a branch that guesses wrong.
  magnitude += fraction > 0.5 ? 1 : 0;
  if (fraction == 0.5) {
    // |value| x scale is exactly product + error: a tie only when the error is 0.
    const double error = std::fma(magnitude_value, scale, -product);
    if (error > 0.0 || (error == 0.0 && magnitude % 2 != 0)) ++magnitude;
  }
  char* const first = magnitude <= UINT32_MAX ? PutScaledDigits(static_cast<std::uint32_t>(magnitude), decimals, end)
                                              : PutScaledDigits(magnitude, decimals, end);
  // A negative value that rounds to zero keeps its sign, as printf writes it.
  if (value < 0.0) {
    first[-1] = '-';
    return first - 1;
  }
  return first;
}

// The text of a value outside the quick path, without the field's blanks. Kept out of line: its
// buffers would otherwise widen the frame of every quick call.
[[gnu::noinline]] std::string GeneralFixedPointText(double value, int decimals) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (std::fabs(value) >= kWholeNumbersFrom) {
    std::string text = WholeNumberText(value);
    if (decimals > 0) {
      text += '.';
      text.append(static_cast<std::size_t>(decimals), '0');
    }
    return text;
  }
  NumberBuffer buffer{};
  char* const first = buffer.data();
  const auto [end, error] = std::to_chars(first, first + buffer.size(), value, std::chars_format::fixed, decimals);
  return error == std::errc{} ? std::string(first, end) : NonFiniteText(value);
}

// Appends `text` right-aligned in `width` characters, or whole when it is wider.
void AppendField(std::string& out, const char* text, std::size_t length, int width) {
  if (width > 0 && static_cast<std::size_t>(width) > length) out.append(static_cast<std::size_t>(width) - length, ' ');
  out.append(text, length);
}

}  // namespace

char* WriteQuickFixedPointText(char* out, double value, int width, int decimals) {
  if (width > static_cast<int>(QuickFieldWidth)) return nullptr;
  if (decimals < 0) decimals = 0;
  // The data model has no negative zero: a zero result is written without a sign.
  if (value == 0.0) value = 0.0;
  // The field is made at the end of the first half, in blanks, and copied whole from where it
  // begins: the second half is the room that the copy of a fixed size reads past its end.
  std::array<char, 2 * QuickFieldWidth> field;
  std::fill_n(field.begin(), QuickFieldWidth, ' ');
  char* const field_end = field.data() + QuickFieldWidth;
  const char* const first = QuickFixedPointText(value, decimals, field_end);
  if (first == nullptr) return nullptr;
  const auto length = static_cast<std::size_t>(field_end - first);
  const std::size_t size = std::max(length, static_cast<std::size_t>(std::max(width, 0)));
  std::memcpy(out, field_end - size, QuickFieldWidth);
  return out + size;
}

void AppendFixedPointText(std::string& out, double value, int width, int decimals) {
  std::array<char, QuickFieldWidth> field;
  if (const char* end = WriteQuickFixedPointText(field.data(), value, width, decimals)) {
    out.append(field.data(), static_cast<std::size_t>(end - field.data()));
    return;
  }
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  const std::string text = GeneralFixedPointText(value == 0.0 ? 0.0 : value, decimals);
  AppendField(out, text.data(), text.size(), width);
}

std::string FixedPointText(double value, int width, int decimals) {
  std::string text;
  AppendFixedPointText(text, value, width, decimals);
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
