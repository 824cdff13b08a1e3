#pragma once
// The quick rewriting of a number of the common form where it stands in the input buffer: the
// scan that finds its parts, the placement of its digits in the 18-character field, and the quick
// test whether digits are cut off. Inline, so that the run of numbers in the converter and the
// rewriting of one number share them without a call for each number.
//
// Two scans find the same parts: a wide one, which classifies 16 bytes (or 32) at once with the
// vector instructions that every x86-64 machine has (SSE2), and a scalar one for any machine,
// which reads 8 digits at a time from a 64-bit word. Both take exactly the same items.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "number_text.h"

namespace zelmor::scan {

/// The parts of a number item as a scan finds them.
struct ScannedNumber {
  char sign = ' ';
  const char* integer = nullptr;
  std::size_t integer_count = 0;
  const char* fraction = nullptr;  // behind the integer digits (and the point, when there is one)
  std::size_t fraction_count = 0;
  std::int64_t exponent = 0;
  const char* end = nullptr;   // the byte after the item
  const char* next = nullptr;  // the first byte from `end` on that is no blank, tab or comma
};

/// The most digits of a mantissa that the quick rewriting takes.
inline constexpr std::size_t kMostDigits = 32;
/// The longest item that the quick rewriting takes: a sign, the digits and the point, an exponent
/// mark with its sign and six digits.
inline constexpr std::size_t kLongestQuickItem = 1 + kMostDigits + 1 + 2 + 6;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsSign(char c) { return c == '-' || c == '+'; }
inline bool IsExponentMark(char c) { return c == 'E' || c == 'e'; }
/// The bytes that part the items of a row: blanks, tabs and commas.
inline bool IsGap(char c) { return c == ' ' || c == '\t' || c == ','; }

inline const char* SkipGaps(const char* p) {
  while (IsGap(*p)) ++p;
  return p;
}

/// Whether a number may begin with `c`: a digit, a sign or a point.
inline bool MayBeginNumber(char c) { return IsDigit(c) || IsSign(c) || c == '.'; }

/// A blank, a tab, a line end, a comma, a comment or a continuation mark ends an item; a CR only
/// in front of an LF.
inline bool IsItemEnd(const char* p) {
  constexpr std::uint64_t kEnds = std::uint64_t{1} << '\t' | std::uint64_t{1} << '\n' | std::uint64_t{1} << ' ' |
                                  std::uint64_t{1} << '!' | std::uint64_t{1} << '&' | std::uint64_t{1} << '*' |
                                  std::uint64_t{1} << ',';
  const auto c = static_cast<unsigned char>(*p);
  if (c < 64) return ((kEnds >> c) & 1) != 0 || (c == '\r' && p[1] == '\n');
  return c == '\\';
}

// How many of the eight bytes at `p` are decimal digits before the first other byte.
inline std::size_t LeadingDigitsOfEight(const char* p) {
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

inline const char* SkipDigits(const char* p) {
  std::size_t count;
  while ((count = LeadingDigitsOfEight(p)) == 8) p += 8;
  return p + count;
}

/// Reads the sign, the digits, the point and the exponent of the item at `begin` byte by byte;
/// false when the item is no number that the quick rewriting takes. The 0 at `limit` stops every
/// scan; 64 bytes behind it are readable.
inline bool ScanScalar(const char* begin, const char* limit, ScannedNumber& n) {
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
  n.next = SkipGaps(p);
  return p != begin && p < limit && IsItemEnd(p) && n.integer_count + n.fraction_count <= kMostDigits;
}

#if defined(__SSE2__)

/// The wide scan is built in.
inline constexpr bool kWideBuilt = true;

using Bytes16 = unsigned char __attribute__((vector_size(16)));
using Lanes16 = signed char __attribute__((vector_size(16)));  // what a comparison gives: -1 where it holds
using Chars16 = char __attribute__((vector_size(16)));

// Bit i tells of byte i of the bytes classified: whether it is a digit, a point, an exponent mark,
// a sign, a gap between items (a blank, a tab, a comma). The bits beyond them are 0.
struct ByteClasses {
  std::uint64_t digits = 0;
  std::uint64_t points = 0;
  std::uint64_t marks = 0;
  std::uint64_t signs = 0;
  std::uint64_t gaps = 0;
};

inline std::uint64_t MaskOf(Lanes16 lanes) {
  return static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(reinterpret_cast<Chars16>(lanes)));
}

inline ByteClasses Classify16(const char* p) {
  Bytes16 bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  // '0' to '9' become 0 to 9 and every other byte more: one comparison tells a digit.
  const Bytes16 shifted = bytes - static_cast<unsigned char>('0');
  return {MaskOf(shifted < static_cast<unsigned char>(10)), MaskOf(bytes == '.'), MaskOf((bytes | 0x20) == 'e'),
          MaskOf((bytes == '-') | (bytes == '+')), MaskOf((bytes == ' ') | (bytes == '\t') | (bytes == ','))};
}

inline ByteClasses Classify32(const char* p) {
  const ByteClasses low = Classify16(p);
  const ByteClasses high = Classify16(p + 16);
  return {low.digits | high.digits << 16, low.points | high.points << 16, low.marks | high.marks << 16,
          low.signs | high.signs << 16, low.gaps | high.gaps << 16};
}

// The first byte at or after `from` that is not one of `bits`; every bit beyond the bytes
// classified counts as another byte.
inline unsigned NextOther(std::uint64_t bits, unsigned from) {
  return static_cast<unsigned>(std::countr_zero(~bits >> from)) + from;
}

// The scan over the `width` bytes that `classes` tells of: false when the item does not end inside
// them (`*ended` is then false) or is no number that the quick rewriting takes. Where the item ends
// is told by the first byte that can be no part of a number, so that the next item is found
// without waiting for the parts of this one, which are checked against it.
inline bool ScanClassified(const char* begin, const char* limit, const ByteClasses& classes, unsigned width,
                           ScannedNumber& n, bool* ended) {
  const unsigned end = NextOther(classes.digits | classes.points | classes.marks | classes.signs, 0);
  *ended = end < width;
  if (end >= width) return false;
  n.end = begin + end;
  const unsigned next = NextOther(classes.gaps, end);
  n.next = next < width ? begin + next : SkipGaps(begin + next);
  // The parts, one after the other: sign, integer digits, point, fraction digits, mark, sign, digits.
  const unsigned signed_start = static_cast<unsigned>(classes.signs & 1);
  const unsigned integer_end = NextOther(classes.digits, signed_start);
  const unsigned fraction_start = integer_end + static_cast<unsigned>((classes.points >> integer_end) & 1);
  const unsigned fraction_end = NextOther(classes.digits, fraction_start);
  const unsigned marked = static_cast<unsigned>((classes.marks >> fraction_end) & 1);
  const unsigned exponent_start = fraction_end + marked;
  const unsigned exponent_digits = exponent_start + (marked & static_cast<unsigned>(classes.signs >> exponent_start));
  const unsigned digits_end = NextOther(classes.digits, exponent_digits);
  // The values below are chosen without branches: signs and exponents follow no pattern.
  n.sign = static_cast<char>(' ' + ((begin[0] - ' ') & -static_cast<int>(signed_start)));
  n.integer = begin + signed_start;
  n.integer_count = integer_end - signed_start;
  n.fraction = begin + fraction_start;
  n.fraction_count = fraction_end - fraction_start;
  const unsigned digit_count = digits_end - exponent_digits;
  bool exponent_read = true;
  if (marked != 0) {
    // One or two exponent digits are read without a branch; more take a loop.
    const char* const digits = begin + exponent_digits;
    const std::int64_t first = digits[0] - '0';
    const std::int64_t second = digits[1] - '0';
    const auto two = static_cast<std::int64_t>(digit_count > 1);
    std::int64_t exponent = first + two * (first * 9 + second);
    if (digit_count > 2) [[unlikely]] {
      for (unsigned i = 2; i < digit_count && i < 7; ++i) exponent = exponent * 10 + (digits[i] - '0');
    }
    const std::int64_t negative = -static_cast<std::int64_t>(begin[exponent_start] == '-');
    n.exponent = (exponent ^ negative) - negative;
    exponent_read = (n.integer_count + n.fraction_count != 0) & (digit_count - 1 < 6) &
                    (n.exponent <= kLargestExponent);
  }
  // One test at the end: & rather than &&, which would branch at each part.
  const bool number = exponent_read & (digits_end == end) & (end != 0) & (n.end < limit);
  return number && IsItemEnd(n.end);
}

/// The scan of ScanScalar, classifying 16 bytes at once, or 32 for a longer item; an item that
/// reaches past 32 bytes is left to ScanScalar.
inline bool ScanWide(const char* begin, const char* limit, ScannedNumber& n) {
  bool ended = false;
  if (ScanClassified(begin, limit, Classify16(begin), 16, n, &ended)) return true;
  if (ended) return false;
  n = ScannedNumber{};
  if (ScanClassified(begin, limit, Classify32(begin), 32, n, &ended)) return true;
  if (ended) return false;
  n = ScannedNumber{};
  return ScanScalar(begin, limit, n);
}

#else

inline constexpr bool kWideBuilt = false;

inline bool ScanWide(const char* begin, const char* limit, ScannedNumber& n) { return ScanScalar(begin, limit, n); }

#endif

/// The scan that `which` names.
template <Scan kWhich>
inline bool ScanNumber(const char* begin, const char* limit, ScannedNumber& n) {
  if constexpr (kWhich == Scan::Wide) {
    return ScanWide(begin, limit, n);
  } else {
    return ScanScalar(begin, limit, n);
  }
}

/// The room that PlaceDigits writes at its destination: the value and scratch space behind it.
inline constexpr std::size_t kPlacementRoom = kValueWidth - 1 + 2 * kMostDigits;

/// Writes the digits of `n` in the field `value` with the point moved by the exponent; false when
/// the point would lie beyond the field. Each fixed-length copy may take bytes behind the digits it
/// is meant for (the padding behind the item allows it); a later copy or the zeros written after
/// the digits replace them.
inline bool PlaceDigits(const ScannedNumber& n, char* value) {
  constexpr std::size_t kTail = kMostDigits;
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

/// Whether a digit other than "0" of the mantissa D (the integer digits, then the fraction digits)
/// lies beyond the value written with the point moved by `exponent`. Out of line: the quick
/// rewriting asks it only for the few numbers that DropsDigits cannot tell at once.
bool DigitsCutOff(const char* integer, std::size_t integer_count, const char* fraction, std::size_t fraction_count,
                  std::int64_t exponent);

/// DigitsCutOff, with the common case told at once: the value shows at least the 15 places after
/// the point or after the first digit, whichever comes first.
inline bool DropsDigits(const char* integer, std::size_t integer_count, const char* fraction,
                        std::size_t fraction_count, std::int64_t exponent) {
  const auto integers = static_cast<std::int64_t>(integer_count);
  const std::int64_t shown_surely = 15 + std::min<std::int64_t>(integers + exponent, 0);
  if (integers + static_cast<std::int64_t>(fraction_count) <= shown_surely) return false;
  return DigitsCutOff(integer, integer_count, fraction, fraction_count, exponent);
}

}  // namespace zelmor::scan
