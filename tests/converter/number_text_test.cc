#include "number_text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

namespace zelmor {
namespace {

struct ValueCase {
  std::string item;
  std::string value;  // the 18 characters, or "" when the value is too large
};

// Rewrites a whole item that must be a number.
std::string Rewritten(const std::string& item) {
  const ItemParts parts = TakeItemApart(item);
  EXPECT_TRUE(parts.whole) << item;
  EXPECT_FALSE(parts.exponent_too_large) << item;
  char value[kValueWidth];
  if (RewriteNumber(parts, value) == Rewrite::TooLarge) return "";
  return std::string(value, kValueWidth);
}

// Rewrites the item in place as the converter does inside its buffer: followed by a blank
// and the zero padding; nullopt when the in-place rewriting leaves the item to the general one.
std::optional<std::string> RewrittenInPlace(const std::string& item) {
  std::string buffer = item + " ";
  const std::size_t limit = buffer.size();
  buffer.append(kInPlacePadding, '\0');
  char value[kInPlaceRoom];
  const char* end = nullptr;
  if (!RewriteNumberInPlace(buffer.data(), buffer.data() + limit, &end, value)) return std::nullopt;
  EXPECT_EQ(end, buffer.data() + item.size());
  return std::string(value, kValueWidth);
}

// Both rewritings give the expected value; the in-place one may decline an item.
void ExpectValue(const ValueCase& c) {
  SCOPED_TRACE(c.item.substr(0, 24));
  EXPECT_EQ(Rewritten(c.item), c.value);
  if (const std::optional<std::string> in_place = RewrittenInPlace(c.item)) {
    EXPECT_EQ(*in_place, c.value);
  }
}

TEST(RewriteNumber, WorkedConversions) {
  const ValueCase cases[] = {
      {"1.5E2", " 150.0000000000000"},    {"-2.5e-3", "-0.002500000000000"},
      {"3", " 3.000000000000000"},        {".5", " 0.500000000000000"},
      {"6E1", " 60.00000000000000"},      {"0.5E1", " 05.00000000000000"},
      {"+1.5E2", "+150.0000000000000"},   {"E5", " 100000.0000000000"},
      {"1E-15", " 0.000000000000001"},    {"1E-16", " 0.000000000000000"},
      {"9.999E16", " 99990000000000000"}, {"12345678901234567.5", " 12345678901234567"},
      {"007", " 007.0000000000000"},
  };
  for (const ValueCase& c : cases) {
    ExpectValue(c);
    // Every worked form but the bare exponent is the common form taken in place.
    if (c.item != "E5") {
      EXPECT_TRUE(RewrittenInPlace(c.item).has_value()) << c.item;
    }
  }
}

TEST(RewriteNumber, DigitShiftsAtTheEdgesOfTheLayout) {
  const ValueCase cases[] = {
      // Signs and points alone are numbers with no digits.
      {"-", "-0.000000000000000"},
      {"+", "+0.000000000000000"},
      {".", " 0.000000000000000"},
      {"-.", "-0.000000000000000"},
      {"5E0", " 5.000000000000000"},
      {"5e+0", " 5.000000000000000"},
      {"9119.8", " 9119.800000000000"},
      // A point without integer digits keeps the zero before it, also when shifted left.
      {".5E1", " 05.00000000000000"},
      {".5E-1", " 0.050000000000000"},
      {".1E16", " 01000000000000000"},
      {".1E17", ""},
      // 16 integer digits leave room for the point only, 17 for neither.
      {"1234567890123456", " 1234567890123456."},
      {"1E15", " 1000000000000000."},
      {"1E16", " 10000000000000000"},
      {"1E17", ""},
      {"1E32", ""},
      {"0.0001E20", ""},
      {"123456789012345678", ""},
      // Fraction digits that do not fit are cut, not rounded.
      {"0.99999999999999999", " 0.999999999999999"},
      {"1.23456789012345678E2", " 123.4567890123456"},
      {"1.5E-1", " 0.150000000000000"},
      // The point moving left among the integer digits.
      {"1234.5E-2", " 12.34500000000000"},
      {"-98765e-3", "-98.76500000000000"},
      {"12345678901234567890E-5", " 123456789012345.6"},
      {"12345678901234567890E-19", " 1.234567890123456"},
      {"12345678901234567890E-20", " 0.123456789012345"},
      {"123E-17", " 0.000000000000001"},
      {"123E-18", " 0.000000000000000"},
      {"-7E-17", "-0.000000000000000"},
      {"-7E-63", "-0.000000000000000"},
      {"-7E-64", "-0.000000000000000"},
      {"+7E-99999", "+0.000000000000000"},
      {"1E-000000000000000000000000000015", " 0.000000000000001"},
      {"1E+0000000000000000000000000000002", " 100.0000000000000"},
  };
  for (const ValueCase& c : cases) ExpectValue(c);
}

TEST(RewriteNumber, ItemsLongerThanTheFieldAreTakenWhole) {
  const std::string seventy(70, '7');
  const std::string fifty(50, '5');
  const std::string fraction_of_200 = "0." + std::string(199, '0') + "1";
  const ValueCase cases[] = {
      // 70 integer digits shifted 60 places right keep 10 integer digits.
      {seventy + "E-60", " 7777777777.777777"},
      {seventy + "E-63", " 7777777.777777777"},
      {seventy + "E-69", " 7.777777777777777"},
      {seventy + "E-70", " 0.777777777777777"},
      // Below -63 the digits shift on like every other exponent: zero unless the mantissa is long.
      {fifty + "E-64", " 0.000000000000005"},
      {fifty + "E-65", " 0.000000000000000"},
      {seventy + "E-99999999999999999999", " 0.000000000000000"},
      {seventy, ""},
      {seventy + "E1", ""},
      {fraction_of_200, " 0.000000000000000"},
      {"1." + std::string(300, '5'), " 1.555555555555555"},
  };
  for (const ValueCase& c : cases) ExpectValue(c);
}

// The quick rewriting takes a number up to whatever ends an item in the data format, and leaves
// any other following byte to the general one.
TEST(RewriteNumberInPlace, EndsWhereTheDataFormatEndsAnItem) {
  for (const std::string end : {" ", "\t", "\n", "\r\n", ",", "!", "&", "*", "\\"}) {
    SCOPED_TRACE(end);
    std::string buffer = "1.5E2" + end;
    const std::size_t limit = buffer.size();
    buffer.append(kInPlacePadding, '\0');
    char value[kInPlaceRoom];
    const char* stop = nullptr;
    ASSERT_TRUE(RewriteNumberInPlace(buffer.data(), buffer.data() + limit, &stop, value));
    EXPECT_EQ(stop, buffer.data() + 5);
    EXPECT_EQ(std::string(value, kValueWidth), " 150.0000000000000");
  }
  for (const std::string end : {"\r", "\r2", "\x0c", "#", "x"}) {
    SCOPED_TRACE(end);
    std::string buffer = "1.5E2" + end + " ";
    const std::size_t limit = buffer.size();
    buffer.append(kInPlacePadding, '\0');
    char value[kInPlaceRoom];
    const char* stop = nullptr;
    EXPECT_FALSE(RewriteNumberInPlace(buffer.data(), buffer.data() + limit, &stop, value));
  }
}

// A value loses digits when a digit other than "0" lies beyond its 18 characters; the general and
// the quick rewriting tell alike.
TEST(LosesDigits, OnlyDigitsOtherThanZeroCutOffAreLost) {
  struct LossCase {
    std::string item;
    std::string value;
    bool lost;
  };
  const LossCase cases[] = {
      {"0.10353709371032427", " 0.103537093710324", true},
      {"0.5000000000000000000", " 0.500000000000000", false},
      {"0.123456789012345", " 0.123456789012345", false},  // fits exactly
      {"0.1234567890123456", " 0.123456789012345", true},
      {"0.1234567890123450", " 0.123456789012345", false},
      {"12345678901234567.5", " 12345678901234567", true},
      {"12345678901234567.000", " 12345678901234567", false},
      {"1234567890123456.7", " 1234567890123456.", true},
      {"-0.99999999999999999", "-0.999999999999999", true},
      {"1.23456789012345678E2", " 123.4567890123456", true},
      {"1.234567890123456E2", " 123.4567890123456", false},
      {"12345678901234567890E-5", " 123456789012345.6", true},
      {"12345678901234560000E-5", " 123456789012345.6", false},
      {".1234567890123456E1", " 01.23456789012345", true},
      {".123456789012345E1", " 01.23456789012345", false},
      {"1E-15", " 0.000000000000001", false},
      {"1E-16", " 0.000000000000000", true},
      {"0E-16", " 0.000000000000000", false},
      {"+7E-99999", "+0.000000000000000", true},
      {"9.999E16", " 99990000000000000", false},
      {"1.5E2", " 150.0000000000000", false},
      {"E5", " 100000.0000000000", false},
      {"-", "-0.000000000000000", false},
      {"1." + std::string(300, '5'), " 1.555555555555555", true},
      {"1." + std::string(300, '0'), " 1.000000000000000", false},
      {std::string(70, '7') + "E-69", " 7.777777777777777", true},
  };
  std::size_t taken_in_place = 0;
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.item.substr(0, 24));
    const ItemParts parts = TakeItemApart(c.item);
    char value[kValueWidth];
    ASSERT_EQ(RewriteNumber(parts, value), Rewrite::Written);
    EXPECT_EQ(std::string(value, kValueWidth), c.value);
    EXPECT_EQ(LosesDigits(parts), c.lost);
    std::string buffer = c.item + " ";
    const std::size_t limit = buffer.size();
    buffer.append(kInPlacePadding, '\0');
    char in_place[kInPlaceRoom];
    const char* end = nullptr;
    bool lost = !c.lost;
    if (RewriteNumberInPlace(buffer.data(), buffer.data() + limit, &end, in_place, &lost)) {
      ++taken_in_place;
      EXPECT_EQ(lost, c.lost);
    }
  }
  // Every case but the bare exponent and the three mantissas of more than 32 digits.
  EXPECT_EQ(taken_in_place, std::size(cases) - 4);
}

TEST(TakeItemApart, FindsTheParts) {
  struct PartsCase {
    std::string item;
    char sign;
    std::string integer, fraction, exponent_text;
    std::int64_t exponent;
  };
  const PartsCase cases[] = {
      {"-12.50e+07", '-', "12", "50", "+07", 7},
      {"+E-3", '+', "1", "", "-3", -3},
      {".e2", ' ', "1", "", "2", 2},
      {"0.e2", ' ', "0", "", "2", 2},
      {"5E-", ' ', "5", "", "-", 0},
      {"1e-99999999999999999999", ' ', "1", "", "-99999999999999999999", -1000000000000000000},
  };
  for (const PartsCase& c : cases) {
    SCOPED_TRACE(c.item);
    const ItemParts parts = TakeItemApart(c.item);
    EXPECT_EQ(parts.sign, c.sign);
    EXPECT_EQ(parts.integer, c.integer);
    EXPECT_EQ(parts.fraction, c.fraction);
    EXPECT_EQ(parts.exponent_text, c.exponent_text);
    EXPECT_EQ(parts.exponent, c.exponent);
  }
}

TEST(TakeItemApart, TellsNumbersFromOtherItems) {
  struct WholeCase {
    std::string item;
    bool whole;
  };
  const WholeCase cases[] = {
      {"5E", false},      {"5E+", false},     {"5e-", false}, {"E", false},    {"-E", false},  {"E+", false},
      {"1.5&", false},    {"1.5,2.5", false}, {"END", false}, {"#", false},    {"--5", false}, {"1.2.3", false},
      {"1.5e2.3", false}, {"1E5x", false},    {"X1", false},  {"1,", false},   {"1\r", false}, {"5E0", true},
      {"E1", true},       {"-", true},        {".", true},    {"+.E-0", true}, {"007", true},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.item);
    const ItemParts parts = TakeItemApart(c.item);
    EXPECT_FALSE(parts.exponent_too_large);
    EXPECT_EQ(parts.whole, c.whole);
  }
}

TEST(TakeItemApart, AnExponentAbove32StopsTheReadingWhateverFollows) {
  for (const std::string item : {"1E33", "1E33x", "E+33", "5E99999999999999999999", "1.5E0033"}) {
    SCOPED_TRACE(item);
    EXPECT_TRUE(TakeItemApart(item).exponent_too_large);
  }
  EXPECT_FALSE(TakeItemApart("1E32").exponent_too_large);
  EXPECT_EQ(TakeItemApart("E33").integer, "");  // taken before "E5 means 1E5" applies
}

}  // namespace
}  // namespace zelmor
