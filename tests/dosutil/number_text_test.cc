#include "dosutil/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace morvalix {
namespace {

TEST(ParseNumberText, AcceptsPlainDecimalNotation) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"12", 12.0},
      {"+12", 12.0},
      {"-12.5", -12.5},
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5.0},
      {"007", 7.0},
      {"-0", 0.0},
      {"0.125", 0.125},
      {"9119.8", 9119.8},
      {std::string(38, '9'), 1e38},
      {"1." + std::string(300, '0') + "1", 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const NumberText n = ParseNumberText(c.text);
    EXPECT_TRUE(n.accepted);
    // This comparison allows a few units in the last place, because the digit sum may miss the
    // nearest double. It also treats -0 and 0 as equal, hence the separate sign check after the
    // loop.
    EXPECT_DOUBLE_EQ(n.value, c.value);
  }
  EXPECT_FALSE(std::signbit(ParseNumberText("-0").value)) << "-0 gives 0 without a sign";
}

// Thirty-nine integer digits are one too many, with or without a fraction. A refused text must
// also leave the value at 0.
TEST(ParseNumberText, RefusesEverythingElse) {
  const std::string refused[] = {
      "",
      "+",
      "-",
      ".",
      "12-",
      "1+2",
      "1.2.3",
      "1E5",
      "1.5D3",
      "1 2",
      "1,5",
      "+-1",
      "--1",
      "#",
      std::string(39, '9'),
      std::string(39, '9') + ".5",
      "-" + std::string(39, '1'),
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    const NumberText n = ParseNumberText(text);
    EXPECT_FALSE(n.accepted);
    EXPECT_EQ(n.value, 0.0);
  }
  EXPECT_TRUE(ParseNumberText("-" + std::string(38, '1')).accepted) << "the sign is not part of the integer part";
}

// The bits of a double, so that two values compare as exactly the same number.
std::uint64_t Bits(double x) {
  std::uint64_t bits = 0;
  // Copying the bytes tells 0 from -0, which == would call equal.
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// The reading of the standard mode as it was first written, one division after another: the
// reference that its quicker form must agree with, bit for bit.
NumberText DigitByDigit(std::string_view text) {
  if (text.empty()) return {};
  bool has_digit = false;
  std::size_t points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' || c == '-') {
      if (i != 0) return {};
    } else if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      has_digit = true;
    } else {
      return {};
    }
  }
  // Catches texts such as + or . that passed the character check without holding a digit.
  if (!has_digit || points > 1) return {};
  const std::size_t start = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  const std::size_t point = text.find('.', start);
  const std::size_t integer_end = point == std::string_view::npos ? text.size() : point;
  // The limit counts digits, leading zeros included, but not the sign.
  if (integer_end - start > 38) return {};
  double integer_part = 0.0;
  for (std::size_t i = start; i < integer_end; ++i) integer_part = integer_part * 10.0 + (text[i] - '0');
  double fraction = 0.0;
  if (point != std::string_view::npos) {
    // Runs from the last digit back to the point. For .125 the sum goes 0.5, then 0.05 + 0.2 =
    // 0.25, then 0.025 + 0.1 = 0.125. Each step rounds, so another order or grouping of the
    // operations can change the last bits. A text ending in its point skips the loop and gets
    // fraction 0.
    for (std::size_t i = text.size(); i > point + 1; --i) fraction = fraction / 10.0 + (text[i - 1] - '0') / 10.0;
  }
  double value = integer_part + fraction;
  // Zero is left alone so that -0 gives 0 without a sign.
  if (text[0] == '-' && value != 0.0) value = -value;
  return NumberText{true, value};
}

// A text that a data file may hold, or one just beside it: a sign, digits, a point, more digits,
// now and then a character out of place.
std::string NumberLikeText(std::uint64_t (&next)()) {
  static constexpr char kOdd[] = "+-.#E ,x";
  std::string text;
  const std::uint64_t sign = next() % 8;
  if (sign == 0) text += '-';
  if (sign == 1) text += '+';
  const std::uint64_t long_part = next() % 64;
  // One text in 64 gets 14 to 39 integer digits, enough to cross the limit of 38; the others get 0
  // to 8. A value of 1 in long_part gives 20 to 319 decimals instead, if a point is written.
  const std::size_t integer_digits = long_part == 0 ? 14 + next() % 26 : next() % 9;
  for (std::size_t i = 0; i < integer_digits; ++i) text += static_cast<char>('0' + next() % 10);
  if (next() % 4 != 0) {
    text += '.';
    const std::size_t fraction_digits = long_part == 1 ? 20 + next() % 300 : next() % 8;
    for (std::size_t i = 0; i < fraction_digits; ++i) text += static_cast<char>('0' + next() % 10);
  }
  // The text may be empty here, and a remainder by size 0 is undefined, so that test comes first.
  // The - 1 leaves out the terminating null of kOdd.
  if (next() % 32 == 0 && !text.empty()) text[next() % text.size()] = kOdd[next() % (sizeof kOdd - 1)];
  return text;
}

std::uint64_t g_state = 400;
std::uint64_t NextRandom() {
  // The unsigned product wraps modulo 2 to the power 64. The shift drops the 11 lowest bits, which
  // repeat soonest in such a generator and would spoil the small remainders taken by the callers.
  g_state = g_state * 6364136223846793005ULL + 1442695040888963407ULL;
  return g_state >> 11;
}

TEST(ParseNumberText, AgreesWithTheDigitByDigitSumBitForBit) {
  std::vector<std::string> texts;
  // Every fraction of up to three digits, behind integer parts short and long.
  for (const std::string integer : {"", "0", "7", "123", "4503599627370495", "98765432109876543210"}) {
    for (int f = 0; f < 1000; ++f) {
      const std::string digits = std::to_string(f);
      // Pads with zeros to widths up to three: 7 gives .7, .07 and .007, while 123 gives only
      // .123.
      for (std::size_t width = digits.size(); width <= 3; ++width)
        texts.push_back(integer + "." + std::string(width - digits.size(), '0') + digits);
    }
  }
  g_state = 400;
  for (int i = 0; i < 1000000; ++i) texts.push_back(NumberLikeText(NextRandom));
  int accepted = 0;
  for (const std::string& text : texts) {
    const NumberText expected = DigitByDigit(text);
    const NumberText got = ParseNumberText(text);
    ASSERT_EQ(got.accepted, expected.accepted) << text;
    // Compared for refused texts as well, so both readings must then return the same zero.
    ASSERT_EQ(Bits(got.value), Bits(expected.value)) << text;
    accepted += got.accepted ? 1 : 0;
  }
  // Guards against a generator that yields mostly refused texts, for which the comparison would
  // prove little.
  EXPECT_GT(accepted, 900000) << "most texts are numbers";
}

TEST(ParseNumberTextExactly, GivesTheNearestDouble) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"0.0000123", 0.0000123},
      {"0.1", 0.1},
      {"-2.302585092994046", -2.302585092994046},
      {"0.3333333333333333", 1.0 / 3.0},
      {"+12", 12.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"-.5", -0.5},
      {"007", 7.0},
      // Halfway between 1 and the next double: ties go to the even one, 1.
      {"1.00000000000000011102230246251565404236316680908203125", 1.0},
      // A hair above halfway: the next double.
      {"1.000000000000000111022302462515654042363166809082031251", 1.0000000000000002},
      {std::string(38, '9'), 1e38},
      {"1" + std::string(38, '0'), 1e38},
      // The exact value of the largest double.
      {"1797693134862315708145274237317043567980705675258449965989174768031572607800285387605895586327668781715404"
       "5895351438246423432132688946418276846754670353751698604991057655128207624549009038932894407586850845513394"
       "2304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.000",
       DBL_MAX},
      {"0." + std::string(307, '0') + "22250738585072014", DBL_MIN},
      {"0." + std::string(323, '0') + "5", 4.9406564584124654e-324},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const NumberText n = ParseNumberText(c.text, morvalix::NumberReading::Nearest);
    EXPECT_TRUE(n.accepted);
    EXPECT_EQ(Bits(n.value), Bits(c.value));
  }
  // Summed digit by digit the value can miss the nearest double.
  EXPECT_NE(Bits(ParseNumberText("0.3333333333333333").value),
            Bits(ParseNumberText("0.3333333333333333", morvalix::NumberReading::Nearest).value));
}

TEST(ParseNumberTextExactly, ZeroHasNoSignAndTooSmallIsZero) {
  for (const std::string& text : {std::string("-0"), std::string("-0.000"), "0." + std::string(330, '0') + "1",
                                  "-0." + std::string(330, '0') + "1"}) {
    SCOPED_TRACE(text);
    const NumberText n = ParseNumberText(text, morvalix::NumberReading::Nearest);
    EXPECT_TRUE(n.accepted);
    EXPECT_EQ(Bits(n.value), Bits(0.0));
  }
}

TEST(ParseNumberTextExactly, KeepsTheChecksOfTheTextAndRefusesWhatNoDoubleHolds) {
  const std::string refused[] = {
      "",
      "+",
      "-",
      ".",
      "12-",
      "1+2",
      "1.2.3",
      "1E5",
      "1.5D3",
      "1 2",
      "1,5",
      "+-1",
      "#",
      "inf",
      "nan",
      "0x1p3",
      // Beyond the largest double, and more integer digits than it has.
      "2" + std::string(308, '0'),
      "1" + std::string(309, '0'),
      std::string(310, '0'),
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    const NumberText n = ParseNumberText(text, morvalix::NumberReading::Nearest);
    EXPECT_FALSE(n.accepted);
    EXPECT_EQ(n.value, 0.0);
  }
  EXPECT_TRUE(ParseNumberText(std::string(309, '0'), morvalix::NumberReading::Nearest).accepted)
      << "309 integer digits are taken";
}

// The quick reading of short numbers gives what ParseNumberText gives for the text it reads, bit
// for bit, in both readings: on random texts of digits, points, signs and other characters,
// each followed by digits that lie beyond its end and must not be read.
TEST(ReadPlainNumber, ReadsAsParseNumberTextReads) {
  const std::string alphabet = "0123456789012345678901234567890123456789....-+ ,e#:/\xca\xcf";
  std::mt19937_64 random(21);
  int quick = 0;
  for (int round = 0; round < 300000; ++round) {
    std::string text = random() % 4 == 0 ? (random() % 2 ? "-" : "+") : "";
    const auto length = static_cast<std::size_t>(random() % 22);
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    // The number that the text begins with: a sign, digits, a point and digits.
    std::size_t end = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    std::size_t integer = 0, fraction = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end, ++integer;
    const bool point = end < text.size() && text[end] == '.';
    if (point)
      for (++end; end < text.size() && text[end] >= '0' && text[end] <= '9';) ++end, ++fraction;
    const std::string buffer = text + "12345678901234567";
    const char* const first = buffer.data();
    const char* const last = first + text.size();
    for (const NumberReading reading : {NumberReading::Summed, NumberReading::Nearest}) {
      SCOPED_TRACE(text);
      const bool short_form = integer + fraction > 0 && integer <= 15 && fraction <= 15 &&
                              (reading == NumberReading::Summed || integer + fraction <= 15);
      double value = 1234.5;
      const char* read = ReadPlainNumber(first, last, reading, value);
      if (!short_form) {
        ASSERT_EQ(read, nullptr);
        ASSERT_EQ(value, 1234.5) << "nothing is stored";
        continue;
      }
      ASSERT_EQ(read, first + end);
      const NumberText general = ParseNumberText(std::string_view(first, end), reading);
      ASSERT_TRUE(general.accepted);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(general.value));
      ++quick;
    }
  }
  EXPECT_GT(quick, 100000) << "the quick path is taken";
}

// Decimals of the kind data files hold, of every length the quick reading takes, far from the
// end of their text and at it.
TEST(ReadPlainNumber, ShortDecimalsOfEveryLength) {
  std::mt19937_64 random(22);
  for (int round = 0; round < 200000; ++round) {
    const auto integer = static_cast<std::size_t>(random() % 16);
    const auto fraction = static_cast<std::size_t>(random() % 16);
    std::string text = random() % 3 == 0 ? "-" : "";
    for (std::size_t i = 0; i < integer; ++i) text += static_cast<char>('0' + random() % 10);
    if (fraction > 0 || random() % 2) text += '.';
    for (std::size_t i = 0; i < fraction; ++i) text += static_cast<char>('0' + random() % 10);
    if (integer + fraction == 0) continue;
    for (const std::string& after : {std::string(), std::string(" 1234567890123456"), std::string(",")}) {
      const std::string buffer = text + after;
      for (const NumberReading reading : {NumberReading::Summed, NumberReading::Nearest}) {
        SCOPED_TRACE(buffer);
        double value = 0;
        const char* read = ReadPlainNumber(buffer.data(), buffer.data() + buffer.size(), reading, value);
        if (reading == NumberReading::Nearest && integer + fraction > 15) {
          ASSERT_EQ(read, nullptr);
          continue;
        }
        ASSERT_EQ(read, buffer.data() + text.size());
        const NumberText general = ParseNumberText(text, reading);
        ASSERT_TRUE(general.accepted);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(general.value));
      }
    }
  }
}

// The inline reading of the numbers of a data file gives what ReadPlainNumber gives, bit for bit
// and to the same end, in both readings: on random short texts with and without a sign, point
// and fraction (up to the eight bytes of one word and past them), followed by what ends a number
// in a row (blanks, a comma, the end of the text) or by what may continue it.
TEST(ReadWordNumber, ReadsAsReadPlainNumberReads) {
  // How a row reader takes them: the quick case where a word of text is there to read, else the
  // general one.
  const auto read_short_number = [](const char* first, const char* last, NumberReading reading, double& value) {
    if (last - first >= 10)
      if (const char* end = ReadWordNumber(first, reading, value)) return end;
    return ReadPlainNumber(first, last, reading, value);
  };
  const std::string alphabet = "0123456789012345678901234567890123456789...-+ ,#\xca";
  std::mt19937_64 random(23);
  int word = 0;
  for (int round = 0; round < 400000; ++round) {
    std::string text = random() % 4 == 0 ? (random() % 2 ? "-" : "+") : "";
    if (random() % 2) {
      // A decimal of the kind data files hold.
      for (auto i = random() % 9; i > 0; --i) text += static_cast<char>('0' + random() % 10);
      if (random() % 4 != 0) text += '.';
      for (auto i = random() % 7; i > 0; --i) text += static_cast<char>('0' + random() % 10);
    } else {
      for (auto i = random() % 12; i > 0; --i) text += alphabet[random() % alphabet.size()];
    }
    for (const std::string& after :
         {std::string("         "), std::string(",        "), std::string("1234567890"), std::string("")}) {
      const std::string buffer = text + after;
      for (const NumberReading reading : {NumberReading::Summed, NumberReading::Nearest}) {
        SCOPED_TRACE(buffer);
        const char* const first = buffer.data();
        const char* const last = first + buffer.size();
        double expected = 1234.5, value = 1234.5;
        const char* const plain = ReadPlainNumber(first, last, reading, expected);
        ASSERT_EQ(read_short_number(first, last, reading, value), plain);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected));
        if (last - first >= 10 && after != "1234567890") {
          double quick = 1234.5;
          const char* const end = ReadWordNumber(first, reading, quick);
          if (end == nullptr) {
            ASSERT_EQ(quick, 1234.5) << "nothing is stored";
            continue;
          }
          ++word;
          ASSERT_EQ(end, plain);
          ASSERT_EQ(std::bit_cast<std::uint64_t>(quick), std::bit_cast<std::uint64_t>(expected));
        }
      }
    }
  }
  EXPECT_GT(word, 300000) << "the quick case is taken";
}

// The fraction is cut off, not rounded, so 9.99 has width 1. The sign counts even when the integer
// part is 0: -0.5 needs 2, as in -0.
TEST(IntegerPartWidth, CountsDigitsAndTheSign) {
  const struct {
    double x;
    int width;
  } cases[] = {{0, 1}, {0.5, 1}, {9.99, 1}, {10, 2}, {-10, 3}, {-0.5, 2}, {123456789.5, 9}, {1e38, 39}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(IntegerPartWidth(c.x), c.width);
  }
}

}  // namespace
}  // namespace morvalix
