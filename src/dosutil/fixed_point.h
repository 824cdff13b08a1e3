#pragma once
// Number texts written by the program: fixed point with a given number of decimals, right-aligned
// in a field, and the ten-digit exponent form of the observation messages. Both always use "." as
// the decimal point, whatever the user's locale.

#include <string>

namespace morvalix {

/// `value` rounded to `decimals` decimals in fixed point ("-" before the first digit of a negative
/// value, "0" before the point below 1), right-aligned in `width` characters, or wider when it needs more.
std::string FixedPointText(double value, int width, int decimals);

/// Appends FixedPointText(value, width, decimals) to `out`, without a string of its own.
void AppendFixedPointText(std::string& out, double value, int width, int decimals);

/// `value` as a blank (not negative) or "-", one digit, ".", ten digits, "E", the exponent's sign and
/// at least two exponent digits: 17 characters, one more for an exponent of three digits.
std::string ExponentText(double value);

}  // namespace morvalix
