#pragma once
// The quick paths of the exact number texts: a value that a decimal of at most 15 significant
// digits gives back exactly, and a text of that kind read, both without the general algorithms.
// Below 2^53 every integer is a double, and so is every power of ten up to 10^22; the quotient of
// two doubles is correctly rounded. So m / 10^k, for m and 10^k of that size, is the nearest
// double to the decimal m * 10^-k: the text reads back to the value, and the value to the text.
// The shortest decimal of any other value of a moderate size is found exactly in 128-bit
// integers: the value and the ends of the numbers that read back as it, times a power of ten.

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace morvalix {

/// A value as its decimal digits: the integer `digits` with `decimals` of them after the point.
struct QuickDecimal {
  std::uint64_t digits = 0;  // below 10^15 from QuickDecimalOf, below 10^18 from ShortestQuickDecimalOf
  int decimals = 0;          // 0 to 17 from QuickDecimalOf, 0 to 27 from ShortestQuickDecimalOf
  bool negative = false;
};

/// The fewest decimals d (0 to 17) and the digits m, below 10^15, for which m / 10^d reads back as
/// exactly `value`: the shortest decimal of `value` in plain notation, as the general algorithm
/// finds it. Empty for a value that has no such decimal (17 significant digits, say), for 0, for
/// magnitudes from 10^15 on, and for values that are not finite.
std::optional<QuickDecimal> QuickDecimalOf(double value);

/// The digits of `value` with exactly `decimals` decimals (0 to 8), below 10^15, when they read
/// back as exactly `value`: then the shortest decimal of `value` has no more decimals, and these
/// are its digits with zeros added up to `decimals` decimals. Empty otherwise, and for 0.
inline std::optional<QuickDecimal> QuickDecimalWith(double value, int decimals) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  const double magnitude = std::fabs(value);
  const double power = kPowers[decimals];
  const double product = magnitude * power;
  if (!(product < 1e15) || magnitude == 0.0) return std::nullopt;
  // Adding 2^52 and taking it away again rounds a number below 2^52 to an integer, the nearest
  // (ties to even), as std::nearbyint does.
  const double scaled = (product + 0x1p52) - 0x1p52;
  // Both are exact doubles below 2^53, and the quotient is correctly rounded: it is the value of
  // the decimal. Two decimals of `decimals` decimals are farther apart than the doubles there.
  if (scaled / power != magnitude) return std::nullopt;
  // Below 2^50: the signed conversion, of one instruction, is exact.
  return QuickDecimal{static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled)), decimals, value < 0};
}

/// The least magnitude, 2^-34, and the bound, 2^53, of the values that ShortestQuickDecimalOf takes.
inline constexpr double ShortestQuickLeast = 0x1p-34;
inline constexpr double ShortestQuickBound = 0x1p53;

/// The shortest decimal of `value` in plain notation, as the general algorithm finds it: the
/// fewest significant digits that read back as exactly `value` and, of the decimals with that
/// many, the nearest to it. Computed exactly in 128-bit integers, for magnitudes from
/// ShortestQuickLeast up to below ShortestQuickBound; empty for any other value.
std::optional<QuickDecimal> ShortestQuickDecimalOf(double value);

/// `Base` to the powers 0 to Count - 1.
template <std::uint64_t Base, std::size_t Count>
constexpr std::array<std::uint64_t, Count> PowersOf() {
  std::array<std::uint64_t, Count> powers{};
  std::uint64_t power = 1;
  for (auto& p : powers) {
    p = power;
    power *= Base;
  }
  return powers;
}

/// 10^0 to 10^19: every power of ten that a 64-bit unsigned integer holds.
inline constexpr std::array<std::uint64_t, 20> WholePowersOfTen = PowersOf<10, 20>();

/// The decimal digits of `n`, at least one.
inline int DecimalDigitCount(std::uint64_t n) {
  // The bits give the digits to within one: bits * log10(2), with 1233 / 2^12 for log10(2).
  // The last bit of `n` is no digit's matter (no power of ten from 10 on is odd), and with it set
  // 0 counts as 1.
  const std::uint64_t odd = n | 1;
  const int guess = (static_cast<int>(std::bit_width(odd)) * 1233) >> 12;
  return guess + (odd >= WholePowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

namespace quick_decimal_detail {
__extension__ typedef unsigned __int128 Uint128;
inline constexpr auto kPowersOfFive = PowersOf<5, 28>();
}  // namespace quick_decimal_detail

/// The least magnitude, 2^-33, and the bound, 2^52, of the values that NearShortestQuickDecimalOf takes.
inline constexpr double NearShortestQuickLeast = 0x1p-33;
inline constexpr double NearShortestQuickBound = 0x1p52;

/// ShortestQuickDecimalOf(value), found with one product: for magnitudes from
/// NearShortestQuickLeast up to below NearShortestQuickBound that are no power of two; empty for
/// any other value. Inline, for the writers to take their most frequent values without a call.
[[gnu::always_inline]] inline std::optional<QuickDecimal> NearShortestQuickDecimalOf(double value) {
  using quick_decimal_detail::Uint128;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const int power_of_two = static_cast<int>((bits >> 52) & 0x7FF) - 1023;  // of the magnitude's first bit
  // A power of two has a nearer neighbour below than above: ShortestQuickDecimalOf takes it.
  if (static_cast<unsigned>(power_of_two + 33) > 84u || fraction == 0) return std::nullopt;
  // The magnitude is significand * 2^exponent, and the numbers that read back as it are those
  // less than 2^(exponent - 1) from it (ties to the even significand: the ends then too).
  const std::uint64_t significand = fraction | (std::uint64_t{1} << 52);
  const bool negative = (bits >> 63) != 0;
  const int exponent = power_of_two - 52;  // -85 to -1
  // The decimals k for which 2^exponent * 10^k is from 1 to 10: then the numbers that read back
  // as the value hold at least one integer at k decimals and at most one multiple of 10. Their
  // integer nearest to the value is its shortest decimal unless there is such a multiple; then
  // that is, without its trailing zeros.
  const int k = -((exponent * 78913) >> 18);  // 1 to 26
  // The value * 10^k * 2^shift, exactly: 4 * significand * 5^k, below 2^116.
  const int shift = (2 - exponent - k) & 63;  // 2 to 61
  const std::uint64_t five = quick_decimal_detail::kPowersOfFive[static_cast<std::size_t>(k)];
  const Uint128 scaled = Uint128{significand << 2} * five;
  const auto high = static_cast<std::uint64_t>(scaled >> 64);
  const auto low = static_cast<std::uint64_t>(scaled);
  const std::uint64_t whole = high << (64 - shift) | low >> shift;  // 16 or 17 digits
  const std::uint64_t part = low & ((std::uint64_t{1} << shift) - 1);
  // Half the width of the numbers that read back as the value, of 2^-shift: from 2^(shift-1) to
  // 5 * 2^shift.
  const std::uint64_t reach = five << 1;
  const bool ends_included = (significand & 1) == 0;
  const std::uint64_t tens = whole / 10;
  const std::uint64_t last = whole - tens * 10;
  // The multiple of 10 below the value within reach needs a last digit below 5, the one above it
  // one from 5 on; the distances are below 2^64.
  const std::uint64_t distance = last < 5 ? (last << shift) + part : ((10 - last) << shift) - part;
  if (distance > reach || (distance == reach && !ends_included)) {
    // No multiple of 10: the nearest integer, ties to the even one, is within reach.
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t nearest = whole + (part > half || (part == half && (whole & 1) != 0) ? 1 : 0);
    return QuickDecimal{nearest, k, negative};
  }
  std::uint64_t digits = last < 5 ? tens : tens + 1;
  // The trailing zeros of the multiple go, down to a whole number's last digit.
  int decimals = k - 1;
  if (digits % 10 == 0) {
    while (decimals >= 8 && digits % 100000000 == 0) {
      digits /= 100000000;
      decimals -= 8;
    }
    if (decimals >= 4 && digits % 10000 == 0) {
      digits /= 10000;
      decimals -= 4;
    }
    if (decimals >= 2 && digits % 100 == 0) {
      digits /= 100;
      decimals -= 2;
    }
    if (decimals >= 1 && digits % 10 == 0) {
      digits /= 10;
      decimals -= 1;
    }
  }
  return QuickDecimal{digits, decimals, negative};
}

/// Reads the plain decimal at `first` (an optional "-", then digits with at most one point among
/// or after them, at least one digit, at most 15 digits in all) into `value`, the nearest double
/// to it; the end of what was read, or null when the text there is of any other form (no digit,
/// more digits, an exponent follows, ...), for the general reader to take.
const char* ReadQuickDecimal(const char* first, const char* last, double& value);

}  // namespace morvalix
