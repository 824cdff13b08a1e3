#include "dosutil/quick_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "dataio/delimited_save.h"
#include "dosutil/shortest_decimal.h"

namespace morvalix {
namespace {

// The plain text with at least three decimals made from the shortest digits that the general
// algorithm (std::to_chars) finds: what every quick text must equal.
std::string GeneralPlainText(double value) {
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
    text += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0') + ".";
  } else {
    text += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
            digits.substr(static_cast<std::size_t>(exponent) + 1);
    decimals = digits.size() - static_cast<std::size_t>(exponent) - 1;
  }
  if (decimals < 3) text += std::string(3 - decimals, '0');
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
  return values;
}

// Whichever path a value takes, its text is the one the general algorithm gives: the plain text
// of the own format, and the shortest text of CSV.
TEST(QuickDecimal, TheTextsAreThoseOfTheGeneralAlgorithm) {
  int quick = 0;
  for (const double value : Values()) {
    if (QuickDecimalOf(value)) ++quick;
    ASSERT_EQ(ShortestDecimalText(value), GeneralPlainText(value)) << ToChars(value);
    std::string csv;
    AppendShortestNumber(csv, value);
    ASSERT_EQ(csv, ToChars(value));
  }
  EXPECT_GT(quick, 50000) << "the quick path is taken";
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
