#include "dosutil/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace morvalix {
namespace {

TEST(ParseNumberText, AcceptsPlainDecimalNotation) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"12", 12.0},   {"+12", 12.0}, {"-12.5", -12.5}, {".5", 0.5},       {"-.5", -0.5},
      {"5.", 5.0},    {"007", 7.0},  {"-0", 0.0},      {"0.125", 0.125}, {"9119.8", 9119.8},
      {std::string(38, '9'), 1e38},  {"1." + std::string(300, '0') + "1", 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const NumberText n = ParseNumberText(c.text);
    EXPECT_TRUE(n.accepted);
    EXPECT_DOUBLE_EQ(n.value, c.value);
  }
  EXPECT_FALSE(std::signbit(ParseNumberText("-0").value)) << "-0 gives 0 without a sign";
}

TEST(ParseNumberText, RefusesEverythingElse) {
  const std::string refused[] = {
      "",    "+",   "-",     ".",     "12-", "1+2", "1.2.3", "1E5", "1.5D3",
      "1 2", "1,5", "+-1",   "--1",   "#",
      std::string(39, '9'),  std::string(39, '9') + ".5", "-" + std::string(39, '1'),
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    const NumberText n = ParseNumberText(text);
    EXPECT_FALSE(n.accepted);
    EXPECT_EQ(n.value, 0.0);
  }
  EXPECT_TRUE(ParseNumberText("-" + std::string(38, '1')).accepted) << "the sign is not part of the integer part";
}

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
