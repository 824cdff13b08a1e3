#include "dosutil/quick_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "dataio/delimited_save.h"
#include "dosutil/shortest_decimal.h"

namespace morvalix {
namespace {

// `quick` in plain notation with at least `least_decimals` decimals, a digit at a time: the
// reference for the writers' blocks of digits.
void AppendQuickDecimal(std::string& out, const QuickDecimal& quick, std::size_t least_decimals) {
  // The digits from the last: the fraction's, the point, the integer part's (at least a 0).
  char text[24];
  char* p = text + sizeof text;
  std::uint64_t digits = quick.digits;
  for (int d = 0; d < quick.decimals; ++d) {
    *--p = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  if (quick.decimals > 0 || least_decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  if (quick.negative) *--p = '-';
  out.append(p, static_cast<std::size_t>(text + sizeof text - p));
  const auto decimals = static_cast<std::size_t>(quick.decimals);
  if (decimals < least_decimals) out.append(least_decimals - decimals, '0');
}

// The plain text with at least `least` decimals made from the shortest digits that the general
// algorithm (std::to_chars) finds: what every quick text must equal.
std::string GeneralPlainText(double value, std::size_t least = 3) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific).ptr;
  const std::string shortest(buffer, end);
  const std::size_t e = shortest.find('e');
  std::string digits;
  for (const char c : shortest.substr(0, e))
    if (c != '.') digits += c;
  const int exponent = std::stoi(shortest.substr(e + 1));
  std::string text = value < 0 ? "-" : "";
  std::size_t decimals = 0;
  if (exponent < 0) {
    text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    decimals = static_cast<std::size_t>(-exponent - 1) + digits.size();
  } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
    text += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0') + (least > 0 ? "." : "");
  } else {
    text += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
            digits.substr(static_cast<std::size_t>(exponent) + 1);
    decimals = digits.size() - static_cast<std::size_t>(exponent) - 1;
  }
  if (decimals < least) text += std::string(least - decimals, '0');
  return text;
}

std::string ToChars(double value) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Values of the kinds data sets hold: decimals of a few digits, whole numbers, values of 15, 16
// and 17 significant digits, and any double at all.
std::vector<double> Values() {
  std::mt19937_64 random(11);
  std::vector<double> values = {0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 9.5, 99.99999999999999, 0.09999999999999999,
                                123456789012340, 999999999999999, 1e15, 1e15 - 1, 5e-324, 1e-30, 1e16, 0.00012,
                                0.0012, 1.2e-5, 12000000, 120000000, 100, 1e-3, 1e-17, 1.5e-17, 4.35, 2.675};
  for (int i = 0; i < 200000; ++i) {
    const int decimals = static_cast<int>(random() % 18);
    const auto digits = static_cast<std::int64_t>(random() % 1000000000000000ULL) >> (random() % 50);
    double value = static_cast<double>(digits) / std::pow(10.0, decimals);
    switch (random() % 4) {
      case 0:
        value = std::bit_cast<double>(random());
        break;
      case 1:
        value = std::ldexp(static_cast<double>(random() >> 11), -53) * std::pow(10.0, static_cast<int>(random() % 20) - 8);
        break;
      default:
        break;
    }
    if (std::isfinite(value) && value != 0) values.push_back(random() % 2 ? value : -value);
  }
  // Around the bounds of the quick paths: 10^12 and 10^15 (few decimals), 2^-34 and 2^53 (the
  // exact integer path), and around every power of two between, where the doubles below are
  // twice as close as those above.
  for (const double bound : {1e12, 1e15, ShortestQuickLeast, ShortestQuickBound}) {
    double below = bound, above = bound;
    for (int k = 0; k < 50; ++k) {
      values.insert(values.end(), {below, above, -below});
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, HUGE_VAL);
    }
  }
  for (int e = -40; e <= 56; ++e) {
    const double p = std::ldexp(1.0, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), p * 1.5, -p});
  }
  return values;
}

// Whichever path a value takes, its text is the one the general algorithm gives: the plain text
// of the own format, and the shortest text of CSV.
TEST(QuickDecimal, TheTextsAreThoseOfTheGeneralAlgorithm) {
  int quick = 0;
  for (const double value : Values()) {
    if (QuickDecimalOf(value)) ++quick;
    ASSERT_EQ(ShortestDecimalText(value), GeneralPlainText(value)) << ToChars(value);
    ASSERT_EQ(ShortestDecimalText(value, 0), GeneralPlainText(value, 0)) << ToChars(value);
    std::string csv;
    AppendShortestNumber(csv, value);
    ASSERT_EQ(csv, ToChars(value));
  }
  EXPECT_GT(quick, 50000) << "the quick path is taken";
}

// A number in its field is the text of the general algorithm right-aligned, whatever the width
// and whatever the room held before: around the bounds of the quick path of the fields (eight
// integer digits, three decimals) and for every kind of value.
TEST(QuickDecimal, AFieldHoldsTheGeneralTextRightAligned) {
  std::vector<double> values = Values();
  for (const double bound : {1e8, 1e7, 1e4, 1.0, 0.001}) {
    for (const double x : {bound, bound - 0.001, bound + 0.001, std::nextafter(bound, 0.0), std::nextafter(bound, 2e8)})
      values.insert(values.end(), {x, -x});
  }
  values.insert(values.end(), {0.0, -0.0, 0.0005, 99999999.999, 12345678.5, HUGE_VAL, -HUGE_VAL, std::nan("")});
  // Eight integer digits with a sign, which pass a field of 12, and the multiples of 10^4 and
  // their neighbours, whose upper four digits come from a product.
  for (const double x : {12345678.5, 10000000.0, 1234567.125, 30000.0, 99990000.0, 12340000.001, 0.001, 9999.999}) {
    for (const double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 2e8)}) values.insert(values.end(), {y, -y});
  }
  // Values of 16 and 17 digits whose integer parts are of one to four digits and just past them.
  for (const double x : {0.30000000000000004, 1.0000000000000002, 999.1234567890123, 9999.123456789012,
                         10000.12345678901, 12345.678901234567}) {
    for (const double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 2e8)}) values.insert(values.end(), {y, -y});
  }
  char field[ShortestDecimalWriteRoom + 16];
  for (const double value : values) {
    const std::string text = std::isfinite(value) ? GeneralPlainText(value) : ShortestDecimalText(value);
    for (const int width : {0, 5, 12, 13, 16}) {
      std::memset(field, 'x', sizeof field);
      const char* end = WriteShortestDecimalField(field, value, width);
      const std::size_t blanks = text.size() < static_cast<std::size_t>(width) ? width - text.size() : 0;
      ASSERT_EQ(std::string(field, static_cast<std::size_t>(end - field)), std::string(blanks, ' ') + text)
          << ToChars(value) << " in " << width;
    }
  }
}

// The plain writer of a decimal's digits puts the point among them or zeros in front of them,
// and zeros after them up to the least decimals, for digits of every count and decimals up to 27;
// up to 17 decimals it writes what the writer digit by digit appends.
TEST(QuickDecimal, TheDigitsAreWrittenWithThePointInItsPlace) {
  std::mt19937_64 random(17);
  for (int i = 0; i < 200000; ++i) {
    const int count = 1 + static_cast<int>(random() % 18);
    std::uint64_t digits = random() % 1000000000000000000ULL;
    for (int k = count; k < 18; ++k) digits /= 10;
    const QuickDecimal quick{digits, static_cast<int>(random() % 28), random() % 2 == 0};
    const auto least = static_cast<std::size_t>(random() % 4);
    const std::string all = std::to_string(digits);
    const auto decimals = static_cast<std::size_t>(quick.decimals);
    const std::string integer = all.size() > decimals ? all.substr(0, all.size() - decimals) : "0";
    std::string fraction = all.size() > decimals ? all.substr(all.size() - decimals)
                                                 : std::string(decimals - all.size(), '0') + all;
    if (fraction.size() < least) fraction += std::string(least - fraction.size(), '0');
    const std::string expected = (quick.negative ? "-" : "") + integer + (fraction.empty() ? "" : "." + fraction);
    char text[QuickDecimalWriteRoom];
    const char* end = WriteQuickDecimal(text, quick, static_cast<int>(least));
    ASSERT_EQ(std::string(text, static_cast<std::size_t>(end - text)), expected)
        << digits << " with " << quick.decimals << " decimals, at least " << least;
    if (decimals > 17) continue;
    std::string appended;
    AppendQuickDecimal(appended, quick, least);
    ASSERT_EQ(appended, expected);
  }
}

// The exact integer path finds the very digits of the general algorithm, the power of ten
// included, for every value in its range, and takes no value outside it.
TEST(QuickDecimal, TheShortestQuickDecimalHasTheDigitsOfTheGeneralAlgorithm) {
  std::mt19937_64 random(13);
  std::vector<double> values = Values();
  // Doubles of every bit pattern in the range, and decimals of 16 and 17 digits there.
  for (int i = 0; i < 300000; ++i) {
    const int power = static_cast<int>(random() % 90) - 36;
    values.push_back(std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 12), -52), power));
    const auto digits = static_cast<double>(random() % 100000000000000000ULL);
    values.push_back(digits / std::pow(10.0, static_cast<int>(random() % 28)));
  }
  int taken = 0;
  for (const double value : values) {
    const std::optional<QuickDecimal> quick = ShortestQuickDecimalOf(value);
    const double magnitude = std::fabs(value);
    ASSERT_EQ(quick.has_value(), magnitude >= ShortestQuickLeast && magnitude < ShortestQuickBound) << ToChars(value);
    if (!quick) continue;
    ++taken;
    // The general digits without the point and their power of ten, against those of the quick
    // decimal without its trailing zeros.
    char buffer[64];
    const std::string general(
        buffer, std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr);
    const std::size_t e = general.find('e');
    std::string digits;
    for (const char c : general.substr(0, e))
      if (c != '.') digits += c;
    std::string quick_digits = std::to_string(quick->digits);
    const int exponent = static_cast<int>(quick_digits.size()) - 1 - quick->decimals;
    while (quick_digits.size() > 1 && quick_digits.back() == '0') quick_digits.pop_back();
    ASSERT_EQ(quick_digits, digits) << ToChars(value);
    ASSERT_EQ(exponent, std::stoi(general.substr(e + 1))) << ToChars(value);
    ASSERT_EQ(quick->negative, value < 0) << ToChars(value);
  }
  EXPECT_GT(taken, 500000) << "the values are in the range";
}

// The path of one product finds the digits and decimals of the exact integer path, for every
// value in its range but the powers of two, and takes no value outside it: doubles of every bit
// pattern, decimals of few digits and of 15 to 17, whole numbers, the ends of the range, the
// powers of two and their neighbours, and the values halfway between two integers at the
// decimals the path works with (quarters from 2^50 on).
TEST(QuickDecimal, TheNearShortestDecimalIsTheShortestQuickDecimal) {
  std::mt19937_64 random(19);
  std::vector<double> values = Values();
  for (int i = 0; i < 300000; ++i) {
    const int power = static_cast<int>(random() % 90) - 36;
    values.push_back(std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 12), -52), power));
    const auto digits = static_cast<double>(random() % 100000000000000000ULL >> (random() % 40));
    values.push_back(digits / std::pow(10.0, static_cast<int>(random() % 28)));
    values.push_back(std::ldexp(static_cast<double>((random() >> 13) | 1), -2));
    values.push_back(std::floor(std::ldexp(static_cast<double>(random() >> 11), -(static_cast<int>(random() % 30)))));
  }
  for (const double bound : {NearShortestQuickLeast, NearShortestQuickBound}) {
    double below = bound, above = bound;
    for (int k = 0; k < 50; ++k) {
      values.insert(values.end(), {below, above, -below});
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, HUGE_VAL);
    }
  }
  int taken = 0;
  for (const double value : values) {
    const std::optional<QuickDecimal> near = NearShortestQuickDecimalOf(value);
    const double magnitude = std::fabs(value);
    const bool power_of_two = magnitude == std::ldexp(1.0, std::ilogb(magnitude));
    ASSERT_EQ(near.has_value(), magnitude >= NearShortestQuickLeast && magnitude < NearShortestQuickBound &&
                                    !power_of_two)
        << ToChars(value);
    if (!near) continue;
    ++taken;
    const std::optional<QuickDecimal> exact = ShortestQuickDecimalOf(value);
    ASSERT_TRUE(exact.has_value()) << ToChars(value);
    ASSERT_EQ(near->digits, exact->digits) << ToChars(value);
    ASSERT_EQ(near->decimals, exact->decimals) << ToChars(value);
    ASSERT_EQ(near->negative, exact->negative) << ToChars(value);
  }
  EXPECT_GT(taken, 1000000) << "the values are in the range";
}

// A value with the given decimals is one only when the general algorithm finds no more decimals.
TEST(QuickDecimal, AValueOfFewDecimalsIsTakenWithExactlyThose) {
  for (const double value : Values()) {
    for (const int decimals : {0, 3, 8}) {
      const std::optional<QuickDecimal> quick = QuickDecimalWith(value, decimals);
      const std::string general = GeneralPlainText(value, 0);
      const std::size_t point = general.find('.');
      const std::size_t general_decimals = point == std::string::npos ? 0 : general.size() - point - 1;
      if (general_decimals <= static_cast<std::size_t>(decimals) &&
          std::fabs(value) * std::pow(10.0, decimals) < 1e15) {
        ASSERT_TRUE(quick.has_value()) << ToChars(value) << " with " << decimals;
      }
      if (!quick) continue;
      ASSERT_LE(general_decimals, static_cast<std::size_t>(decimals)) << ToChars(value);
      std::string text;
      AppendQuickDecimal(text, *quick, 0);
      ASSERT_EQ(text, GeneralPlainText(value, static_cast<std::size_t>(decimals))) << ToChars(value);
    }
  }
}

// A plain decimal of up to 15 digits reads as the general reader reads it; anything else is left
// to that reader.
TEST(QuickDecimal, ATextReadsAsTheGeneralReaderReadsIt) {
  std::mt19937_64 random(12);
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 3 == 0 ? "-" : "";
    const int length = static_cast<int>(random() % 17) + 1;
    const int point = static_cast<int>(random() % (length + 2));
    for (int k = 0; k < length; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (point == length) text += '.';
    double quick = 0;
    const char* end = ReadQuickDecimal(text.data(), text.data() + text.size(), quick);
    if (end == nullptr) {
      ASSERT_GT(length, 15) << text;
      continue;
    }
    ASSERT_EQ(end, text.data() + text.size()) << text;
    double general = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), general);
    ASSERT_EQ(result.ec, std::errc()) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(quick), std::bit_cast<std::uint64_t>(general)) << text;
  }
  const struct {
    const char* text;
    bool quick;
    std::size_t length;
  } cases[] = {{"1.5e3", false, 0}, {"1.5E-3", false, 0}, {"12,5", true, 2},     {"+1", false, 0}, {".", false, 0},
               {"-", false, 0},     {"1.2.3", true, 3},   {"1234567890123456", false, 0}, {"7 ", true, 1}};
  for (const auto& c : cases) {
    const std::string text = c.text;
    double value = 0;
    const char* end = ReadQuickDecimal(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(end != nullptr, c.quick) << text;
    if (end != nullptr) {
      EXPECT_EQ(static_cast<std::size_t>(end - text.data()), c.length) << text;
    }
  }
}

}  // namespace
}  // namespace morvalix
