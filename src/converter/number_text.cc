#include "number_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zelmor {
namespace {

constexpr std::int64_t kExponentLimit = 1000000000000000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '-' || c == '+'; }
bool IsExponentMark(char c) { return c == 'E' || c == 'e'; }

// Reads digits after an optional sign; a value beyond the limit is held at it, since an
// exponent that large is too large, or shifts every digit of any item out of the value.
std::int64_t ReadExponent(std::string_view text) {
  std::size_t p = 0;
  bool negative = false;
  if (p < text.size() && IsSign(text[p])) {
    negative = text[p] == '-';
    ++p;
  }
  std::int64_t value = 0;
  for (; p < text.size(); ++p) {
    value = value < kExponentLimit / 10 ? value * 10 + (text[p] - '0') : kExponentLimit;
  }
  return negative ? -value : value;
}

}  // namespace

ItemParts TakeItemApart(std::string_view item) {
  ItemParts parts;
  const std::size_t n = item.size();
  std::size_t p = 0;
  if (p < n && IsSign(item[p])) {
    parts.sign = item[p];
    ++p;
  }
  std::size_t start = p;
  while (p < n && IsDigit(item[p])) ++p;
  parts.integer = item.substr(start, p - start);
  if (p < n && item[p] == '.') {
    ++p;
    start = p;
    while (p < n && IsDigit(item[p])) ++p;
    parts.fraction = item.substr(start, p - start);
  }
  if (p < n && IsExponentMark(item[p])) {
    ++p;
    start = p;
    if (p < n && IsSign(item[p])) ++p;
    while (p < n && IsDigit(item[p])) ++p;
    parts.exponent_text = item.substr(start, p - start);
    parts.exponent = ReadExponent(parts.exponent_text);
    if (parts.exponent > kLargestExponent) {
      parts.exponent_too_large = true;
      return parts;
    }
    if (parts.integer.empty() && parts.fraction.empty()) parts.integer = "1";
    // A mark without exponent digits is left unread, so "5E" and "5E+" are no numbers.
    if (IsSign(item[p - 1])) --p;
    if (IsExponentMark(item[p - 1])) --p;
  }
  parts.whole = p == n;
  return parts;
}

Rewrite RewriteNumber(const ItemParts& parts, char (&value)[kValueWidth]) {
  value[0] = parts.sign;
  const std::int64_t e = parts.exponent;
  // The digits of the mantissa in order, integer then fraction, as one string D; the new
  // decimal point falls after `point` of them. Positions left of D and right of it read as
  // zeros, as the placement field turns its blanks into "0". Working on positions rather
  // than on the 128 columns themselves, no item is too long or shifted too far to place.
  const auto a = static_cast<std::int64_t>(parts.integer.size());
  const std::int64_t point = a + e;
  // An item without integer digits keeps the "0" of the column before the point.
  const bool leading_zero = point <= 0 || a == 0;
  const std::int64_t taken = std::max<std::int64_t>(point, 0);
  const std::int64_t integer_width = (leading_zero ? 1 : 0) + taken;
  if (integer_width > static_cast<std::int64_t>(kValueWidth) - 1) return Rewrite::kTooLarge;

  // Every digit the value can show lies among the first kNeeded of D: at most 17 integer
  // digits and then at most 16 more.
  constexpr std::size_t kNeeded = 2 * kValueWidth;
  char digits[kNeeded];
  std::memset(digits, '0', kNeeded);
  const std::size_t from_integer = std::min(parts.integer.size(), kNeeded);
  parts.integer.copy(digits, from_integer);
  parts.fraction.copy(digits + from_integer, kNeeded - from_integer);

  std::size_t k = 1;
  if (leading_zero) value[k++] = '0';
  for (std::int64_t d = 0; d < taken; ++d) value[k++] = digits[d];
  if (k < kValueWidth) value[k++] = '.';
  for (std::int64_t d = point; k < kValueWidth; ++d) value[k++] = d < 0 ? '0' : digits[d];
  return Rewrite::kWritten;
}

}  // namespace zelmor
