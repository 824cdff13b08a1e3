#pragma once
// Number texts written by the program: fixed point with a given number of decimals, right-aligned
// in a field, and the ten-digit exponent form of the observation messages. Both always use "." as
// the decimal point, whatever the user's locale.

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace morvalix {

/// `value` rounded to `decimals` decimals in fixed point ("-" before the first digit of a negative
/// value, "0" before the point below 1), right-aligned in `width` characters, or wider when it needs more.
std::string FixedPointText(double value, int width, int decimals);

/// Appends FixedPointText(value, width, decimals) to `out`, without a string of its own.
void AppendFixedPointText(std::string& out, double value, int width, int decimals);

/// The widest field that WriteQuickFixedPointText writes, and the room it needs.
inline constexpr std::size_t QuickFieldWidth = 32;

/// Writes FixedPointText(value, width, decimals) at `out` when the field is at most
/// QuickFieldWidth wide and the value is one that the quick way of writing takes (a finite
/// value below 2 to the power 52 once scaled, as data files hold, with at most 15 decimals),
/// and gives the end of the field; otherwise nullptr, with nothing written (AppendFixedPointText
/// writes every field). `out` must have room for QuickFieldWidth characters: the characters up to
/// QuickFieldWidth from `out` on, behind the field, may be overwritten.
char* WriteQuickFixedPointText(char* out, double value, int width, int decimals);

/// The narrowest and the widest field that WriteThousandthsField writes.
inline constexpr int ThousandthsFieldMinWidth = 8;
inline constexpr int ThousandthsFieldMaxWidth = 12;

namespace fixed_point_detail {

// ".000" to ".999", four characters each, and ".000" once more for thousandths that round up to
// a whole unit (the unit is carried).
inline constexpr std::array<char, 4 * 1001> kThousandths = [] {
  std::array<char, 4 * 1001> texts{};
  for (int i = 0; i <= 1000; ++i) {
    const int t = i % 1000;
    texts[4 * i] = '.';
    texts[4 * i + 1] = static_cast<char>('0' + t / 100);
    texts[4 * i + 2] = static_cast<char>('0' + t / 10 % 10);
    texts[4 * i + 3] = static_cast<char>('0' + t % 10);
  }
  return texts;
}();

// 10^k, the first whole number of k + 1 digits.
inline constexpr std::uint32_t kTenTo[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

}  // namespace fixed_point_detail

/// Writes FixedPointText(value, width, 3) as the `width` characters (ThousandthsFieldMinWidth to
/// ThousandthsFieldMaxWidth) at `out` and gives true when the text fits the field; otherwise, and
/// for a width outside those, false with nothing written. Nothing beyond the field is written.
/// The fields of a saved data set, written without a division and with the eight places before
/// the point made at once in a 64-bit word; FixedPointText is the general way.
inline bool WriteThousandthsField(char* out, double value, int width) {
  if constexpr (std::endian::native != std::endian::little) return false;
  if (width < ThousandthsFieldMinWidth || width > ThousandthsFieldMaxWidth) return false;
  const double magnitude = std::fabs(value);
  // Also false for a NaN.
  if (!(magnitude < 1e8)) return false;
  // |value| x 1000 rounded to the nearest integer, ties to even, from its exact decimal expansion:
  // the units by truncation, and the fraction, exact, scaled and rounded apart from them (the units
  // x 1000 are even, so a tie goes the same way in either). A rounded product just at a tie is one
  // only when the product's rounding error, which fma gives exactly here, is 0.
  auto units = static_cast<std::uint32_t>(static_cast<std::int32_t>(magnitude));
  const double fraction = magnitude - static_cast<double>(units);
  const double scaled = fraction * 1000.0;
  const auto below = static_cast<std::int32_t>(scaled);
  const double rest = scaled - static_cast<double>(below);
  auto thousandths = static_cast<std::uint32_t>(below) + (rest > 0.5 ? 1U : 0U);
  if (rest == 0.5) [[unlikely]] {
    const double error = std::fma(fraction, 1000.0, -scaled);
    if (error > 0.0 || (error == 0.0 && thousandths % 2 != 0)) ++thousandths;
  }
  units += thousandths >= 1000 ? 1U : 0U;
  // A negative value that rounds to zero keeps its sign, as printf writes it; -0.0 has none.
  const bool negative = value < 0.0;
  // The places before the point hold the digits of the units, at least one, and the sign.
  if (units >= fixed_point_detail::kTenTo[width - 4 - (negative ? 1 : 0)]) return false;

  // The eight digits of the units, the first in the lowest byte: split into two halves of four
  // digits, each half into two pairs, each pair into two digits, all halves, pairs and digits at once.
  std::uint64_t digits = (units / 10000) | (std::uint64_t{units % 10000} << 32);
  std::uint64_t high = ((digits * 10486) >> 20) & 0x0000007F0000007FULL;
  digits = high | ((digits - high * 100) << 16);
  high = ((digits * 103) >> 10) & 0x000F000F000F000FULL;
  digits = high | ((digits - high * 10) << 8);
  // The zeros before the first digit (before the units digit at most) become blanks, and the last
  // of those blanks a "-" for a negative value, which always has one there.
  const int blank_bits = std::countr_zero(digits | (std::uint64_t{1} << 56)) & ~7;
  const std::uint64_t blanks = (std::uint64_t{1} << blank_bits) - 1;
  std::uint64_t places = digits + 0x3030303030303030ULL - (blanks & 0x1010101010101010ULL);
  if (negative) places += (blanks ^ (blanks >> 8)) & 0x0D0D0D0D0D0D0D0DULL;
  // The field holds the last width - 4 of the eight places, all blanks before that.
  places >>= 8 * (ThousandthsFieldMaxWidth - width);
  std::memcpy(out, &places, 8);
  std::memcpy(out + width - 4, fixed_point_detail::kThousandths.data() + 4 * thousandths, 4);
  return true;
}

/// Writes the fields of values[0] to values[count - 1] (`count` at most 64), that of values[r] at
/// fields + r * stride, each as WriteThousandthsField(field, values[r], width) writes it, and gives
/// the values whose fields it leaves unwritten as bits, values[0]'s the lowest: every value when the
/// width is outside ThousandthsFieldMinWidth to ThousandthsFieldMaxWidth. The fields must not
/// overlap. Two values at a time with the vector instructions that every x86-64 machine has (SSE2),
/// one at a time elsewhere.
std::uint64_t WriteThousandthsFields(char* fields, std::size_t stride, const double* values, int count, int width);

/// `value` as a blank (not negative) or "-", one digit, ".", ten digits, "E", the exponent's sign and
/// at least two exponent digits: 17 characters, one more for an exponent of three digits.
std::string ExponentText(double value);

}  // namespace morvalix
