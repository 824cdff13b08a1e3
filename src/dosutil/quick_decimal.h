#pragma once
// The quick paths of the exact number texts: a value that a decimal of at most 15 significant
// digits gives back exactly, and a text of that kind read, both without the general algorithms.
// Below 2^53 every integer is a double, and so is every power of ten up to 10^22; the quotient of
// two doubles is correctly rounded. So m / 10^k, for m and 10^k of that size, is the nearest
// double to the decimal m * 10^-k: the text reads back to the value, and the value to the text.
// The shortest decimal of any other value of a moderate size is found exactly in 128-bit
// integers: the value and the ends of the numbers that read back as it, times a power of ten.

#include <cmath>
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

/// Reads the plain decimal at `first` (an optional "-", then digits with at most one point among
/// or after them, at least one digit, at most 15 digits in all) into `value`, the nearest double
/// to it; the end of what was read, or null when the text there is of any other form (no digit,
/// more digits, an exponent follows, ...), for the general reader to take.
const char* ReadQuickDecimal(const char* first, const char* last, double& value);

}  // namespace morvalix
