/*
 * Holds the plain-notation text of a double to fixed expected strings, then to properties checked
 * over the extremes of the type. The table covers padding to three decimals, long runs of zeros,
 * both signs and the non-finite values. For the extremes, each value is turned into text and
 * parsed back, and the two are compared by their bits. The longest text seen must also equal the
 * declared maximum length, so a limit set too high fails just as one set too low does.
 */
#include "dosutil/shortest_decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dosutil/number_text.h"

namespace morvalix {
namespace {

// Compares representations rather than values: with == the two zeros would pass as equal.
std::uint64_t Bits(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

TEST(ShortestDecimalText, PlainDecimalsWithAtLeastThreeDecimals) {
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {5.0, "5.000"},
      {0.0000123, "0.0000123"},
      {1.0 / 3.0, "0.3333333333333333"},
      {-2.0 / 3.0, "-0.6666666666666666"},
      {0.0, "0.000"},
      {-0.0, "0.000"},
      {0.5, "0.500"},
      {-0.25, "-0.250"},
      {2.302585092994046, "2.302585092994046"},
      {123456789.5, "123456789.500"},
      {1e8, "100000000.000"},
      {-1e7, "-10000000.000"},
      {0.1, "0.100"},
      {0.001, "0.001"},
      {0.0015, "0.0015"},
      {1e-30, "0." + std::string(29, '0') + "1"},
      {1e16, "10000000000000000.000"},
      {1e20, "100000000000000000000.000"},
      // The shortest digits, then zeros: not the 22 digits of the exact binary value.
      {std::ldexp(1.0, 70), "1180591620717411300000.000"},
      {1234.5678, "1234.5678"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShortestDecimalText(c.value), c.text);
  }
  EXPECT_EQ(ShortestDecimalText(std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(ShortestDecimalText(-std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(ShortestDecimalText(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

// The extremes of the double: around every power of two, from the smallest subnormal to the
// largest double, and around the powers of ten, both signs.
std::vector<double> ExtremeValues() {
  std::vector<double> values;
  const double limits[] = {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    // At e = -1074 the neighbour below is 0, which the filter drops; the round trip therefore
    // never meets a zero.
    for (const double x : {p, std::nextafter(p, limits[0]), std::nextafter(p, limits[1]), p * 1.5})
      if (std::isfinite(x) && x != 0.0) values.insert(values.end(), {x, -x});
  }
  for (int e = -323; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    for (const double x : {p, std::nextafter(p, limits[0]), std::nextafter(p, limits[1])})
      if (std::isfinite(x) && x != 0.0) values.insert(values.end(), {x, -x});
  }
  values.insert(values.end(), {DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, std::nextafter(DBL_MIN, 0.0),
                               -std::nextafter(DBL_MIN, 0.0), DBL_TRUE_MIN, -DBL_TRUE_MIN});
  return values;
}

TEST(ShortestDecimalText, EveryTextReadsBackExactlyAndNoneIsLongerThanTheLimit) {
  std::size_t longest = 0;
  for (const double x : ExtremeValues()) {
    const std::string text = ShortestDecimalText(x);
    SCOPED_TRACE(text);
    longest = std::max(longest, text.size());
    EXPECT_LE(text.size(), static_cast<std::size_t>(ShortestDecimalMaxLength));
    const NumberText back = ParseNumberText(text, morvalix::NumberReading::Nearest);
    // Stops the test here if the text is refused, before the parsed value is used.
    ASSERT_TRUE(back.accepted);
    EXPECT_EQ(Bits(back.value), Bits(x));
    // One significant digit fewer no longer gives the value back (the digits are the shortest).
    const std::size_t last = text.find_last_not_of('0');
    // With more than three decimals there is no padding, so the last character is a significant
    // digit: 0.0015 is cut to 0.001, which must read as another double. Shorter fractions may end
    // in padding zeros and are passed over.
    if (text[last] != '.' && text.size() - text.find('.') - 1 > 3) {
      const std::string shorter = text.substr(0, last);
      EXPECT_NE(Bits(ParseNumberText(shorter, morvalix::NumberReading::Nearest).value), Bits(x)) << shorter;
    }
  }
  EXPECT_EQ(longest, static_cast<std::size_t>(ShortestDecimalMaxLength)) << "the limit is reached";
  // A sign, "0.", 307 zeros and the 17 digits 22250738585072014 make 327 characters.
  EXPECT_EQ(ShortestDecimalText(-DBL_MIN).size(), static_cast<std::size_t>(ShortestDecimalMaxLength));
  // A sign, 309 integer digits, the point and three padding zeros.
  EXPECT_EQ(ShortestDecimalText(-DBL_MAX).size(), 314u);
}

}  // namespace
}  // namespace morvalix
