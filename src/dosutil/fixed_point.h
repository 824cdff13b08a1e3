#pragma once
// Number texts written by the program: fixed point with a given number of decimals, right-aligned
// in a field, and the ten-digit exponent form of the observation messages. Both always use "." as
// the decimal point, whatever the user's locale.

#include <cstddef>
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

/// `value` as a blank (not negative) or "-", one digit, ".", ten digits, "E", the exponent's sign and
/// at least two exponent digits: 17 characters, one more for an exponent of three digits.
std::string ExponentText(double value);

}  // namespace morvalix
