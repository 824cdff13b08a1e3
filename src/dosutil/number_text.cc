#include "dosutil/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace morvalix {
namespace {

// The integer digits of the largest double: the exact reading takes every number that the exact
// writing gives, and values of 1E38 or more come from the transformations.
constexpr std::size_t kMaxExactIntegerPart = 309;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The nearest double to a text that has passed the checks, given without its sign; refused when
// it is beyond the largest double. Kept out of line, so that the reading of the standard mode
// needs no frame for its result.
[[gnu::noinline]] NumberText NearestDouble(std::string_view unsigned_text, bool negative) {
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

// The integer part's digits summed as integer_part = integer_part x 10 + digit. Up to 15 digits
// every step is exact, so `whole`, the digits summed as a whole number, is that same double.
double SummedIntegerPart(std::string_view digits, std::uint64_t whole) {
  constexpr std::size_t kExactDigits = 15;
  if (digits.size() <= kExactDigits) return static_cast<double>(whole);
  double sum = 0.0;
  for (const char c : digits) sum = sum * 10.0 + (c - '0');
  return sum;
}

// digit / 10 for each digit, as the division gives it.
constexpr std::array<double, 10> kTenths = [] {
  std::array<double, 10> tenths{};
  for (int d = 0; d < 10; ++d) tenths[static_cast<std::size_t>(d)] = d / 10.0;
  return tenths;
}();

// The sum of two last digits ab of a fraction: b / 10 / 10 + a / 10, as the division gives it.
constexpr std::array<double, 100> kLastTwoDigits = [] {
  std::array<double, 100> sums{};
  for (int ab = 0; ab < 100; ++ab)
    sums[static_cast<std::size_t>(ab)] =
        kTenths[static_cast<std::size_t>(ab % 10)] / 10.0 + kTenths[static_cast<std::size_t>(ab / 10)];
  return sums;
}();

// The fraction's digits summed from the last back, as fraction = fraction / 10 + digit / 10, so
// that each digit is scaled once; the last two come from a table of those same sums.
double SummedFraction(std::string_view digits) {
  std::size_t i = digits.size();
  if (i == 0) return 0.0;
  double fraction = 0.0;
  if (i == 1) {
    fraction = kTenths[static_cast<std::size_t>(digits[0] - '0')];
    i = 0;
  } else {
    fraction = kLastTwoDigits[static_cast<std::size_t>((digits[i - 2] - '0') * 10 + (digits[i - 1] - '0'))];
    i -= 2;
  }
  for (; i > 0; --i) fraction = fraction / 10.0 + kTenths[static_cast<std::size_t>(digits[i - 1] - '0')];
  return fraction;
}

// The powers of ten that the short numbers need, all exact.
constexpr std::array<double, PlainNumberMaxDigits + 1> kPowers = [] {
  std::array<double, PlainNumberMaxDigits + 1> powers{};
  double power = 1.0;
  for (double& p : powers) {
    p = power;
    power *= 10.0;
  }
  return powers;
}();

constexpr std::uint64_t kEach(std::uint8_t byte) { return std::uint64_t{0x0101010101010101} * byte; }

// A word whose bytes are not 0 where those of `word` are no digit, and 0 where they are. A byte
// is a digit when it is 3x and adding 6 to it leaves it 3x; the carry out of a byte of 0xCA to
// 0xCF (no digit) can change the test of the bytes after it only, never of those before.
std::uint64_t OtherThanDigits(std::uint64_t word) {
  const std::uint64_t x = word ^ kEach('0');
  return (x | (x + kEach(6))) & kEach(0xF0);
}

// The number that the first `count` (1 to 8) bytes of `word`, all digits, make. Moved to the top
// of the word behind zeros, they are summed in pairs, then fours, then the eight.
std::uint64_t DigitsValue(std::uint64_t word, int count) {
  std::uint64_t x = (word << (64 - 8 * count)) & kEach(0x0F);
  x = (x * (10 * 256 + 1)) >> 8;
  x = ((x & 0x00FF00FF00FF00FF) * (100 * 65536 + 1)) >> 16;
  return ((x & 0x0000FFFF0000FFFF) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
}

// The digits of a short number: how many stand before and after the point, and the number that
// those before it make.
struct PlainDigits {
  int integer_digits = 0;
  int fraction_digits = -1;  // -1 without a point
  std::uint64_t integer = 0;
};

// The digits of a short number that lies within the eight bytes of `word` (its first in the
// lowest byte), the byte after it included; false when it may reach beyond them.
bool WordDigits(std::uint64_t word, PlainDigits& d) {
  const std::uint64_t other = OtherThanDigits(word);
  const int integer = std::countr_zero(other) / 8;
  if (integer == 8) return false;
  d.integer_digits = integer;
  if (integer > 0) d.integer = DigitsValue(word, integer);
  if (static_cast<char>(word >> (8 * integer)) != '.') return true;
  // The point is not 0xCA to 0xCF: the test of the fraction's bytes is right.
  if (integer == 7) return false;
  const int shift = 8 * (integer + 1);
  const int fraction = std::countr_zero(other >> shift) / 8;
  if (integer + 1 + fraction >= 8) return false;
  d.fraction_digits = fraction;
  return true;
}

// The digits of a short number read a character at a time; false when a run is too long.
bool CharacterDigits(const char* p, const char* last, PlainDigits& d) {
  for (; p < last && IsDigit(*p); ++p) {
    if (++d.integer_digits > PlainNumberMaxDigits) return false;
    d.integer = d.integer * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  if (p == last || *p != '.') return true;
  d.fraction_digits = 0;
  for (++p; p < last && IsDigit(*p); ++p)
    if (++d.fraction_digits > PlainNumberMaxDigits) return false;
  return true;
}

}  // namespace

const char* ReadPlainNumber(const char* first, const char* last, NumberReading reading, double& value) {
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '-' || *p == '+')) ++p;
  PlainDigits d;
  bool read = false;
  if constexpr (std::endian::native == std::endian::little) {
    // Most numbers of a data file lie in one word, the character after them included.
    if (last - p >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, sizeof word);
      read = WordDigits(word, d);
    }
  }
  if (!read) {
    d = PlainDigits{};
    if (!CharacterDigits(p, last, d)) return nullptr;
  }
  const int fraction_digits = d.fraction_digits < 0 ? 0 : d.fraction_digits;
  if (d.integer_digits + fraction_digits == 0) return nullptr;
  const char* const fraction = p + d.integer_digits + 1;
  double magnitude = 0.0;
  if (reading == NumberReading::Nearest) {
    // Below 10^15 the digits and the power of ten are doubles, and their quotient is correctly
    // rounded: the nearest double.
    if (d.integer_digits + fraction_digits > PlainNumberMaxDigits) return nullptr;
    std::uint64_t digits = d.integer;
    for (int i = 0; i < fraction_digits; ++i) digits = digits * 10 + static_cast<std::uint64_t>(fraction[i] - '0');
    magnitude = static_cast<double>(digits) / kPowers[static_cast<std::size_t>(fraction_digits)];
  } else {
    // As ParseNumberText sums them: up to 15 digits the integer part is its whole number.
    magnitude = static_cast<double>(d.integer);
    if (d.fraction_digits >= 0)
      magnitude += SummedFraction(std::string_view(fraction, static_cast<std::size_t>(fraction_digits)));
  }
  // 0 - 0 is 0 without a sign.
  value = negative ? 0.0 - magnitude : magnitude;
  return p + d.integer_digits + (d.fraction_digits < 0 ? 0 : 1 + fraction_digits);
}

NumberText ParseNumberText(std::string_view text, NumberReading reading) {
  const bool exact = reading == NumberReading::Nearest;
  const NumberText refused{};
  if (text.empty()) return refused;
  const std::size_t size = text.size();
  const std::size_t start = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  // Digits, at most one point and digits again after the sign, and at least one digit. The
  // integer part is summed on the way (past 19 digits the sum wraps round, and is not used).
  std::size_t i = start;
  std::uint64_t whole = 0;
  for (; i < size && IsDigit(text[i]); ++i) whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
  const std::size_t integer_end = i;
  const bool has_point = i < size;
  if (has_point) {
    if (text[i] != '.') return refused;
    for (++i; i < size; ++i)
      if (!IsDigit(text[i])) return refused;
  }
  if (size - start - (has_point ? 1 : 0) == 0) return refused;
  if (integer_end - start > (exact ? kMaxExactIntegerPart : MaxIntegerPartLength)) return refused;
  if (exact) return NearestDouble(text.substr(start), text[0] == '-');

  double value = SummedIntegerPart(text.substr(start, integer_end - start), whole);
  if (has_point) value += SummedFraction(text.substr(integer_end + 1));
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
