#include "number_text.h"

#include <algorithm>
#include <bit>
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

// Digits of a mantissa laid out for Compose: D[k], the k-th of its integer and fraction
// digits, stands at layout[kLead + k], with "0" in the kLead places before D and in every
// place after it up to kLayoutSize. So D[point - 16] to D[point + 16], all that a value can
// show, lie inside the layout whenever the point is between -16 and 17.
constexpr std::int64_t kLead = 16;
constexpr std::size_t kShown = 36;
constexpr std::size_t kTail = 32;
constexpr std::size_t kLayoutSize = kLead + kShown + kTail;
// Room Compose writes at its destination: the value and the scratch behind it.
constexpr std::size_t kComposeRoom = 2 * kValueWidth + 4;
// The in-place copies reach at most 17 + 32 + 32 bytes into their destination, and at most
// 16 + 32 bytes behind the start of the fraction digits, which lie before the buffer's end.
static_assert(kValueWidth - 1 + 2 * kTail <= kInPlaceRoom);
static_assert(kValueWidth - 2 + kTail <= kInPlacePadding);

// Composes the value at `value` (kComposeRoom bytes) from a layout of kLayoutSize bytes, the
// new decimal point after `point` digits of D; `integer_count` is the number of integer
// digits of the item. Every copy has a fixed length.
Rewrite Compose(char sign, const char* layout, std::int64_t integer_count, std::int64_t point, char* value) {
  // An item without integer digits keeps the "0" of the column before the point, and so
  // does a point left of every digit.
  const bool leading_zero = point <= 0 || integer_count == 0;
  const std::int64_t taken = std::max<std::int64_t>(point, 0);
  if ((leading_zero ? 1 : 0) + taken > static_cast<std::int64_t>(kValueWidth) - 1) return Rewrite::kTooLarge;
  value[0] = sign;
  value[1] = '0';
  const std::size_t zero = leading_zero ? 1 : 0;
  const auto whole_digits = static_cast<std::size_t>(taken);
  std::memcpy(value + 1 + zero, layout + kLead, kValueWidth - 1);
  value[1 + zero + whole_digits] = '.';
  // Further left than 16 places before D, the value shows zeros only.
  const std::int64_t first_fraction = std::max(point, -kLead);
  std::memcpy(value + 2 + zero + whole_digits, layout + kLead + first_fraction, kValueWidth - 2);
  return Rewrite::kWritten;
}

// Whether a digit other than "0" of the mantissa D (the integer digits, then the fraction
// digits) lies beyond the value that Compose writes with the point moved by `exponent`: the
// value shows D up to the point and as many digits after it as fill its 18 characters, and
// every digit of D from there on is cut off. Kept out of line, since the quick rewriting calls
// it only for the few numbers that DropsDigits cannot tell at once.
[[gnu::noinline]] bool DigitsCutOff(const char* integer, std::size_t integer_count, const char* fraction,
                                    std::size_t fraction_count, std::int64_t exponent) {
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

// DigitsCutOff, with the common case told at once: the value shows at least the 15 places
// after the point or after the first digit, whichever comes first.
inline bool DropsDigits(const char* integer, std::size_t integer_count, const char* fraction,
                        std::size_t fraction_count, std::int64_t exponent) {
  const auto integers = static_cast<std::int64_t>(integer_count);
  const std::int64_t shown_surely = 15 + std::min<std::int64_t>(integers + exponent, 0);
  if (integers + static_cast<std::int64_t>(fraction_count) <= shown_surely) return false;
  return DigitsCutOff(integer, integer_count, fraction, fraction_count, exponent);
}

// How many of the eight bytes at `p` are decimal digits before the first other byte.
std::size_t LeadingDigitsOfEight(const char* p) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  const std::uint64_t offset = bytes ^ 0x3030303030303030u;  // a digit becomes 0 to 9
  // The high bit of each byte is set where the byte is no digit: at 10 and above the sum
  // reaches 0x80, and a byte of 0x80 and above has it already; no sum carries into the next.
  const std::uint64_t other = (((offset & 0x7f7f7f7f7f7f7f7fu) + 0x7676767676767676u) | offset) & 0x8080808080808080u;
  if (other == 0) return 8;
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(other)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(other)) / 8;
  }
}

const char* SkipDigits(const char* p) {
  std::size_t count;
  while ((count = LeadingDigitsOfEight(p)) == 8) p += 8;
  return p + count;
}

// A blank, a tab, a line end, a comma, a comment or a continuation mark ends an item.
bool IsItemEnd(const char* p) {
  switch (*p) {
    case ' ':
    case '\t':
    case '\n':
    case ',':
    case '!':
    case '&':
    case '*':
    case '\\':
      return true;
    case '\r':
      return p[1] == '\n';
    default:
      return false;
  }
}

}  // namespace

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
  if (rewrite == Rewrite::kWritten) std::memcpy(value, built, kValueWidth);
  return rewrite;
}

bool LosesDigits(const ItemParts& parts) {
  return DropsDigits(parts.integer.data(), parts.integer.size(), parts.fraction.data(), parts.fraction.size(),
                     parts.exponent);
}

namespace {

// The parts of a number item as ScanNumber finds them.
struct ScannedNumber {
  char sign = ' ';
  const char* integer = nullptr;
  std::size_t integer_count = 0;
  const char* fraction = nullptr;
  std::size_t fraction_count = 0;
  std::int64_t exponent = 0;
  const char* end = nullptr;  // the byte after the item
};

// Reads the sign, the digits, the point and the exponent of the item at `begin`; false when the
// item is no number that the quick rewrite takes. The 0 at `limit` stops every scan.
inline bool ScanNumber(const char* begin, const char* limit, ScannedNumber& n) {
  const char* p = begin;
  if (IsSign(*p)) n.sign = *p++;
  n.integer = p;
  p = SkipDigits(p);
  n.integer_count = static_cast<std::size_t>(p - n.integer);
  n.fraction = p;
  if (*p == '.') {
    n.fraction = ++p;
    p = SkipDigits(p);
    n.fraction_count = static_cast<std::size_t>(p - n.fraction);
  }
  if (IsExponentMark(*p)) {
    if (n.integer_count + n.fraction_count == 0) return false;  // "E5" means 1E5
    ++p;
    const bool negative = *p == '-';
    if (IsSign(*p)) ++p;
    const char* const digits = p;
    while (IsDigit(*p)) {
      if (p - digits == 6) return false;
      n.exponent = n.exponent * 10 + (*p - '0');
      ++p;
    }
    if (p == digits) return false;  // a mark without digits is left unread
    if (negative) n.exponent = -n.exponent;
    if (n.exponent > kLargestExponent) return false;
  }
  n.end = p;
  return p != begin && p < limit && IsItemEnd(p) && n.integer_count + n.fraction_count <= kTail;
}

// Writes the digits of `n` in the field `value` with the point moved by the exponent; false when
// the point would lie beyond the field. Each fixed-length copy may take bytes behind the digits it
// is meant for (the padding behind the item allows it); a later copy or the zeros written after
// the digits replace them.
inline bool PlaceDigits(const ScannedNumber& n, char* value) {
  const std::size_t integer_count = n.integer_count;
  const std::size_t fraction_count = n.fraction_count;
  const char* const fraction = n.fraction;
  if (n.exponent == 0 && integer_count >= 1 && integer_count < kValueWidth) {
    // The point stays where it is: the item's own digits and point, then zeros.
    value[0] = n.sign;
    std::memcpy(value + 1, n.integer, kTail);
    value[1 + integer_count] = '.';
    std::memset(value + 2 + integer_count + fraction_count, '0', kValueWidth);
    return true;
  }
  // Without integer digits the placement field shows the zero before the point, exactly as
  // if the integer digits were "0".
  static constexpr char kZeros[] = "0000000000000000000000000000000000000000";
  const char* const digits = integer_count == 0 ? kZeros : n.integer;
  const std::int64_t a = integer_count == 0 ? 1 : static_cast<std::int64_t>(integer_count);
  const auto b = static_cast<std::int64_t>(fraction_count);
  const std::int64_t point = a + n.exponent;
  if (point > static_cast<std::int64_t>(kValueWidth) - 1) return false;
  value[0] = n.sign;
  if (point <= 0) {  // "0." and zeros, then the digits unless they lie beyond the 15 places
    value[1] = '0';
    value[2] = '.';
    std::memset(value + 3, '0', kValueWidth - 2);
    if (-point < static_cast<std::int64_t>(kValueWidth) - 3) {
      char* const shown = value + 3 - point;
      std::memcpy(shown, digits, kTail);
      std::memcpy(shown + a, fraction, kTail);
      std::memset(shown + a + b, '0', kValueWidth - 2);
    }
  } else if (point < a) {  // the point moves left among the integer digits
    std::memcpy(value + 1, digits, kTail);
    value[1 + point] = '.';
    std::memcpy(value + 2 + point, digits + point, kTail);
    std::memcpy(value + 2 + a, fraction, kTail);
    std::memset(value + 2 + a + b, '0', kValueWidth - 2);
  } else {  // the point moves right into the fraction digits or beyond them
    const std::int64_t moved = point - a;
    std::memcpy(value + 1, digits, kTail);
    std::memcpy(value + 1 + a, fraction, kTail);
    std::memset(value + 1 + a + b, '0', kTail);
    value[1 + point] = '.';
    std::memcpy(value + 2 + point, fraction + moved, kTail);
    std::memset(value + 2 + point + std::max<std::int64_t>(b - moved, 0), '0', kValueWidth - 2);
  }
  return true;
}

}  // namespace

bool RewriteNumberInPlace(const char* begin, const char* limit, const char** end, char* value, bool* lost_digits) {
  ScannedNumber n;
  if (!ScanNumber(begin, limit, n) || !PlaceDigits(n, value)) return false;
  *end = n.end;
  if (lost_digits != nullptr) {
    *lost_digits = DropsDigits(n.integer, n.integer_count, n.fraction, n.fraction_count, n.exponent);
  }
  return true;
}

}  // namespace zelmor
