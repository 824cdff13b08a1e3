#pragma once
// Taking an item apart into its number parts, and rewriting a number as the
// 18-character plain decimal value by shifting its digit texts, without arithmetic.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelmor {

/// Width of every rewritten value: the sign position and 17 characters.
inline constexpr std::size_t kValueWidth = 18;
/// The largest exponent that is rewritten; a larger one makes the value too large.
inline constexpr int kLargestExponent = 32;

/// The parts of one item, read position by position from its start; the views point into the item.
struct ItemParts {
  char sign = ' ';                  // ' ' when the item has none, else '-' or '+'
  std::string_view integer;         // the integer digits ("1" when only an exponent was given)
  std::string_view fraction;        // the digits after the decimal point
  std::string_view exponent_text;   // the exponent's own sign and digits, empty without a mark
  std::int64_t exponent = 0;        // exponent_text read as a signed number, held within +-10^18
  bool exponent_too_large = false;  // the exponent is above kLargestExponent (the item was read no further)
  bool whole = false;               // every character of the item was read: the item is a number
};

/// Takes an item apart: sign, integer digits, optional "." and fraction digits, optional exponent.
ItemParts TakeItemApart(std::string_view item);

/// Outcome of rewriting a number.
enum class Rewrite { Written, TooLarge };

/// Writes the number's 18-character value into `value`, or reports that it needs more than 17 integer digits;
/// the digits are shifted exactly for any exponent and any number of digits.
Rewrite RewriteNumber(const ItemParts& parts, char (&value)[kValueWidth]);

/// Whether the value that RewriteNumber writes for the number leaves out a digit other than "0": one that lies
/// beyond its 18 characters. Zeros cut off lose nothing.
bool LosesDigits(const ItemParts& parts);

/// How the quick rewriting reads a number: 16 bytes at a time with the vector instructions of
/// x86-64 (SSE2), or byte by byte on any machine. Both take the same items and write the same
/// values; on a machine without the vector instructions Scan::Wide reads byte by byte too.
enum class Scan { Wide, Scalar };

/// Bytes that must be readable behind the end of a buffer given to RewriteNumberInPlace, the first of them 0.
inline constexpr std::size_t kInPlacePadding = 64;
/// Room that RewriteNumberInPlace may write at its destination: the value and scratch space behind it.
inline constexpr std::size_t kInPlaceRoom = 96;

/// Writes the value of the number at `begin` to `value` (kInPlaceRoom bytes) when the number has the common
/// form (not empty, at most 32 digits, an exponent of up to 6 digits between -999999 and 32, not a bare
/// exponent, at most 17 integer digits in the value) and ends before `limit` at a blank, a tab, a line end, a
/// comma, a comment mark or a continuation mark, whose position goes to `*end`, and whether the value loses digits
/// (as LosesDigits tells) to `*lost_digits` when it is given; false leaves every other item to TakeItemApart and
/// RewriteNumber. `scan` reads the number.
bool RewriteNumberInPlace(const char* begin, const char* limit, const char** end, char* value,
                          bool* lost_digits = nullptr, Scan scan = Scan::Wide);

}  // namespace zelmor
