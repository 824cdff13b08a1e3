#include "number_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "number_scan.h"

namespace zelmor {
namespace {

constexpr std::int64_t kExponentLimit = 1000000000000000000;

using scan::IsDigit;
using scan::IsExponentMark;
using scan::IsSign;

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

// Digits of a mantissa laid out for Compose: D[k], the k-th of its integer and fraction
// digits, stands at layout[kLead + k], with "0" in the kLead places before D and in every
// place after it up to kLayoutSize. So D[point - 16] to D[point + 16], all that a value can
// show, lie inside the layout whenever the point is between -16 and 17.
constexpr std::int64_t kLead = 16;
constexpr std::size_t kShown = 36;
constexpr std::size_t kTail = scan::kMostDigits;
constexpr std::size_t kLayoutSize = kLead + kShown + kTail;
// Room Compose writes at its destination: the value and the scratch behind it.
constexpr std::size_t kComposeRoom = 2 * kValueWidth + 4;
// The in-place copies reach at most 17 + 32 + 32 bytes into their destination, and at most
// 16 + 32 bytes behind the start of the fraction digits, which lie before the buffer's end.
static_assert(scan::kPlacementRoom <= kInPlaceRoom);
static_assert(kValueWidth - 2 + kTail <= kInPlacePadding);

// Composes the value at `value` (kComposeRoom bytes) from a layout of kLayoutSize bytes, the
// new decimal point after `point` digits of D; `integer_count` is the number of integer
// digits of the item. Every copy has a fixed length.
Rewrite Compose(char sign, const char* layout, std::int64_t integer_count, std::int64_t point, char* value) {
  // An item without integer digits keeps the "0" of the column before the point, and so
  // does a point left of every digit.
  const bool leading_zero = point <= 0 || integer_count == 0;
  const std::int64_t taken = std::max<std::int64_t>(point, 0);
  if ((leading_zero ? 1 : 0) + taken > static_cast<std::int64_t>(kValueWidth) - 1) return Rewrite::TooLarge;
  value[0] = sign;
  value[1] = '0';
  const std::size_t zero = leading_zero ? 1 : 0;
  const auto whole_digits = static_cast<std::size_t>(taken);
  std::memcpy(value + 1 + zero, layout + kLead, kValueWidth - 1);
  value[1 + zero + whole_digits] = '.';
  // Further left than 16 places before D, the value shows zeros only.
  const std::int64_t first_fraction = std::max(point, -kLead);
  std::memcpy(value + 2 + zero + whole_digits, layout + kLead + first_fraction, kValueWidth - 2);
  return Rewrite::Written;
}

}  // namespace

namespace scan {

// The value shows D up to the point and as many digits after it as fill its 18 characters, and
// every digit of D from there on is cut off, as Compose writes it.
bool DigitsCutOff(const char* integer, std::size_t integer_count, const char* fraction, std::size_t fraction_count,
                  std::int64_t exponent) {
  const auto integers = static_cast<std::int64_t>(integer_count);
  const std::int64_t point = integers + exponent;
  const bool leading_zero = point <= 0 || integer_count == 0;
  const std::int64_t taken = std::max<std::int64_t>(point, 0);
  const std::int64_t after_point =
      std::max<std::int64_t>(static_cast<std::int64_t>(kValueWidth) - 2 - (leading_zero ? 1 : 0) - taken, 0);
  const std::int64_t first_cut = std::max<std::int64_t>(point + after_point, 0);
  if (first_cut >= integers + static_cast<std::int64_t>(fraction_count)) return false;
  const auto nonzero = [](const char* digits, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (digits[i] != '0') return true;
    }
    return false;
  };
  const auto cut = static_cast<std::size_t>(first_cut);
  if (cut < integer_count) {
    return nonzero(integer + cut, integer_count - cut) || nonzero(fraction, fraction_count);
  }
  return nonzero(fraction + (cut - integer_count), fraction_count - (cut - integer_count));
}

}  // namespace scan

ItemParts TakeItemApart(std::string_view item) {
  ItemParts parts;
  const char* p = item.data();
  const char* const limit = p + item.size();
  if (p < limit && IsSign(*p)) {
    parts.sign = *p;
    ++p;
  }
  const char* start = p;
  while (p < limit && IsDigit(*p)) ++p;
  parts.integer = std::string_view(start, static_cast<std::size_t>(p - start));
  if (p < limit && *p == '.') {
    ++p;
    start = p;
    while (p < limit && IsDigit(*p)) ++p;
    parts.fraction = std::string_view(start, static_cast<std::size_t>(p - start));
  }
  const char* read = p;
  if (p < limit && IsExponentMark(*p)) {
    ++p;
    start = p;
    if (p < limit && IsSign(*p)) ++p;
    while (p < limit && IsDigit(*p)) ++p;
    parts.exponent_text = std::string_view(start, static_cast<std::size_t>(p - start));
    parts.exponent = ReadExponent(parts.exponent_text);
    if (parts.exponent > kLargestExponent) {
      parts.exponent_too_large = true;
      return parts;
    }
    if (parts.integer.empty() && parts.fraction.empty()) parts.integer = "1";
    // A mark without exponent digits is left unread, so "5E" and "5E+" are no numbers.
    read = p;
    if (IsSign(read[-1])) --read;
    if (IsExponentMark(read[-1])) --read;
  }
  parts.whole = read == limit;
  return parts;
}

Rewrite RewriteNumber(const ItemParts& parts, char (&value)[kValueWidth]) {
  // The digits of the mantissa, integer then fraction, are one string D, and the exponent
  // moves the decimal point along it; positions outside D read as zeros, as the placement
  // field turns its blanks into "0". Working on positions rather than on 128 columns, no
  // item is too long or shifted too far to place.
  char layout[kLayoutSize];
  std::memset(layout, '0', sizeof layout);
  const std::size_t from_integer = std::min(parts.integer.size(), kShown);
  const std::size_t from_fraction = std::min(parts.fraction.size(), kShown - from_integer);
  for (std::size_t i = 0; i < from_integer; ++i) layout[kLead + i] = parts.integer[i];
  for (std::size_t i = 0; i < from_fraction; ++i) layout[kLead + from_integer + i] = parts.fraction[i];
  const auto integer_count = static_cast<std::int64_t>(parts.integer.size());
  char built[kComposeRoom];
  const Rewrite rewrite = Compose(parts.sign, layout, integer_count, integer_count + parts.exponent, built);
  if (rewrite == Rewrite::Written) std::memcpy(value, built, kValueWidth);
  return rewrite;
}

bool LosesDigits(const ItemParts& parts) {
  return scan::DropsDigits(parts.integer.data(), parts.integer.size(), parts.fraction.data(), parts.fraction.size(),
                           parts.exponent);
}

bool RewriteNumberInPlace(const char* begin, const char* limit, const char** end, char* value, bool* lost_digits,
                          Scan scan) {
  scan::ScannedNumber n;
  const bool scanned = scan == Scan::Wide ? scan::ScanNumber<Scan::Wide>(begin, limit, n)
                                           : scan::ScanNumber<Scan::Scalar>(begin, limit, n);
  if (!scanned || !scan::PlaceDigits(n, value)) return false;
  *end = n.end;
  if (lost_digits != nullptr) {
    *lost_digits = scan::DropsDigits(n.integer, n.integer_count, n.fraction, n.fraction_count, n.exponent);
  }
  return true;
}

}  // namespace zelmor
