#include "dosutil/quick_decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace morvalix {
namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
constexpr int kMostDecimals = 17;
constexpr int kMostDigits = 15;
constexpr double kDigitsLimit = 1e15;  // below 2^50: no product below it is off by half a unit

using quick_decimal_detail::kPowersOfFive;
using quick_decimal_detail::Uint128;

// floor(e * log10(2)) for the powers of two of the doubles: 78913 / 2^18 is log10(2) to within
// 3E-7, too little to move the floor for |e| below 1650.
constexpr int FloorLog10OfPowerOfTwo(int e) { return (e * 78913) >> 18; }

// Drops `step` digits at the end of every integer from `low` to `high` when one of them is a
// multiple of 10^step: then the integers that remain are those multiples divided by it.
template <int step>
int DropDigits(std::uint64_t& low, std::uint64_t& high) {
  constexpr std::uint64_t power = WholePowersOfTen[step];
  const std::uint64_t new_high = high / power;
  const std::uint64_t new_low = (low + power - 1) / power;
  if (new_low > new_high) return 0;
  low = new_low;
  high = new_high;
  return step;
}

}  // namespace

std::optional<QuickDecimal> QuickDecimalOf(double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < kDigitsLimit) || magnitude == 0.0) return std::nullopt;
  // The most decimals that keep the digits below 10^15. If any number of decimals gives the value
  // back, this one does too: its digits are those digits followed by zeros.
  // The power of two of the magnitude gives its power of ten to within one: start there.
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  int decimals = std::clamp(kMostDigits - (exponent * 30103 + 99999) / 100000, 0, kMostDecimals);
  while (decimals < kMostDecimals && magnitude * kPowersOfTen[decimals + 1] < kDigitsLimit) ++decimals;
  while (decimals > 0 && magnitude * kPowersOfTen[decimals] >= kDigitsLimit) --decimals;
  const double scaled = std::nearbyint(magnitude * kPowersOfTen[decimals]);
  if (scaled / kPowersOfTen[decimals] != magnitude || scaled >= kDigitsLimit) return std::nullopt;
  auto digits = static_cast<std::uint64_t>(scaled);
  // Each trailing zero less is one decimal less; the value stays the same rational number. Eight,
  // four and two zeros at a time first.
  for (const int step : {8, 4, 2, 1}) {
    const auto power = static_cast<std::uint64_t>(kPowersOfTen[step]);
    while (decimals >= step && digits % power == 0) {
      digits /= power;
      decimals -= step;
    }
  }
  return QuickDecimal{digits, decimals, value < 0};
}

std::optional<QuickDecimal> ShortestQuickDecimalOf(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const int power_of_two = biased_exponent - 1023;  // of the magnitude's first bit
  if (power_of_two < -34 || power_of_two > 52) return std::nullopt;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // The magnitude is significand * 2^exponent.
  const std::uint64_t significand = fraction | (std::uint64_t{1} << 52);
  const int exponent = power_of_two - 52;
  // The decimals k put 17 or 18 digits before the point: 10^16 <= magnitude * 10^k < 10^18. With
  // 17 digits the nearest integer is within the numbers that read back as the value already.
  const int k = 16 - FloorLog10OfPowerOfTwo(power_of_two);  // 1 to 27
  // The numbers that read back as the value: halfway to each neighbour, the ends included when
  // the significand is even (ties go to the even one). Below a power of two the neighbour is
  // half as far. In quarters of 2^exponent, so that the ends are integers.
  const std::uint64_t middle = significand << 2;
  const std::uint64_t upper = middle + 2;
  const std::uint64_t lower = middle - (fraction == 0 ? 1 : 2);
  const bool ends_included = (significand & 1) == 0;
  // x / 4 * 2^exponent * 10^k = x * 5^k / 2^shift, exactly: x below 2^55 and 5^k below 2^63.
  const int shift = 2 - exponent - k;  // 1 to 61
  const std::uint64_t five = kPowersOfFive[static_cast<std::size_t>(k)];
  // Each product is below 2^118 and its quotient by 2^shift below 2^64: as the shift is below 64,
  // the quotient is one double-word shift, and the remainder is in the low word alone.
  const int low_shift = shift & 63;
  const std::uint64_t mask = (std::uint64_t{1} << low_shift) - 1;
  const Uint128 scaled_upper = Uint128{upper} * five;
  const Uint128 scaled_lower = Uint128{lower} * five;
  const Uint128 scaled_middle = Uint128{middle} * five;
  // The integers that read back as the value, at k decimals.
  auto high = static_cast<std::uint64_t>(scaled_upper >> low_shift);
  if ((static_cast<std::uint64_t>(scaled_upper) & mask) == 0 && !ends_included) --high;
  auto low = static_cast<std::uint64_t>(scaled_lower >> low_shift);
  if ((static_cast<std::uint64_t>(scaled_lower) & mask) != 0 || !ends_included) ++low;
  // Of the integers left, the nearest to the value.
  const auto whole = static_cast<std::uint64_t>(scaled_middle >> low_shift);
  const std::uint64_t part = static_cast<std::uint64_t>(scaled_middle) & mask;  // of 2^shift
  // A value of 16 or 17 digits most often has no digit, or one, to drop: whether a multiple of
  // 100, then of 10, is among the integers tells.
  if (high / 100 * 100 < low) {
    std::uint64_t digits = whole;
    if (high / 10 * 10 < low) {
      // The nearest integer: it rounded, ties to even; its neighbour when that one alone is in.
      const std::uint64_t half = std::uint64_t{1} << (low_shift - 1);
      digits += part > half || (part == half && (whole & 1) != 0) ? 1 : 0;
      if (digits > high) --digits;
      if (digits < low) ++digits;
      return QuickDecimal{digits, k, value < 0};
    }
    // Of the multiples of 10 among them, the nearest to the value.
    digits = whole / 10;
    const std::uint64_t rest = whole - digits * 10;
    if (rest > 5 || (rest == 5 && (part != 0 || (digits & 1) != 0))) ++digits;
    if (digits > high / 10) --digits;
    if (digits < (low + 9) / 10) ++digits;
    return QuickDecimal{digits, k - 1, value < 0};
  }
  // The most digits that can go. Where some can go, so can fewer: a search of the count.
  int dropped = DropDigits<2>(low, high);
  if (DropDigits<2>(low, high) != 0) {
    dropped = 4;
    dropped += DropDigits<8>(low, high);
    dropped += DropDigits<4>(low, high);
    dropped += DropDigits<2>(low, high);
  }
  dropped += DropDigits<1>(low, high);
  const std::uint64_t power = WholePowersOfTen[static_cast<std::size_t>(dropped)];
  std::uint64_t digits = whole / power;
  const std::uint64_t rest = whole - digits * power;
  const std::uint64_t half = power / 2;
  if (rest > half || (rest == half && (part != 0 || (digits & 1) != 0))) ++digits;
  if (digits > high) --digits;
  if (digits < low) ++digits;
  int decimals = k - dropped;
  if (decimals < 0) {
    digits *= WholePowersOfTen[static_cast<std::size_t>(-decimals)];
    decimals = 0;
  }
  return QuickDecimal{digits, decimals, value < 0};
}

const char* ReadQuickDecimal(const char* first, const char* last, double& value) {
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (negative) ++p;
  // The digits before the point, then those after it, each in a loop of its own.
  std::uint64_t digits = 0;
  const char* whole = p;
  while (p < last && static_cast<unsigned char>(*p - '0') <= 9)
    digits = digits * 10 + static_cast<unsigned char>(*p++ - '0');
  int count = static_cast<int>(p - whole);
  int decimals = 0;
  if (p < last && *p == '.') {
    const char* fraction = ++p;
    while (p < last && static_cast<unsigned char>(*p - '0') <= 9)
      digits = digits * 10 + static_cast<unsigned char>(*p++ - '0');
    decimals = static_cast<int>(p - fraction);
    count += decimals;
  }
  // More digits may have wrapped `digits` round: they are refused before it is used.
  if (count == 0 || count > kMostDigits) return nullptr;
  // An exponent belongs to the number: the general reader takes it.
  if (p < last && (*p == 'e' || *p == 'E')) return nullptr;
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return p;
}

}  // namespace morvalix
