#include "dosutil/fixed_point.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <locale>
#include <string>
#include <vector>

namespace morvalix {
namespace {

TEST(FixedPointText, RoundsAndRightAligns) {
  const struct {
    double value;
    int width;
    int decimals;
    const char* text;
  } cases[] = {
      {1.0, 12, 3, "       1.000"},
      {10.0, 12, 3, "      10.000"},
      {3.5, 12, 3, "       3.500"},
      {2.302585, 12, 3, "       2.303"},
      {0.5, 12, 3, "       0.500"},
      {-0.5, 12, 3, "      -0.500"},
      {-0.0, 12, 3, "       0.000"},
      {1.0E-11, 12, 3, "       0.000"},
      {99999999.9994, 12, 3, "99999999.999"},
      {99999999.9996, 12, 3, "100000000.000"},
      {123456789.5, 12, 3, "123456789.500"},
      {-9999999.9994, 12, 3, "-9999999.999"},
      {-10000000.0, 12, 3, "-10000000.000"},
      {1.0E20, 12, 3, "100000000000000000000.000"},
      {1.0E23, 12, 3, "100000000000000000000000.000"},
      {-1.0E38, 12, 3, "-100000000000000000000000000000000000000.000"},
      {9007199254740993.0, 12, 2, "9007199254740992.00"},
      {123456789012.3456, 12, 3, "123456789012.346"},
      {20000000000.0, 11, 3, "20000000000.000"},
      {-4.0, 2, 3, "-4.000"},
      {12.4, 5, 0, "   12"},
      {3.14159, 0, 3, "3.142"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FixedPointText(c.value, c.width, c.decimals), c.text);
  }
}

TEST(FixedPointText, RoundsTheExactValueWithTiesToEven) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      // 0.0625 and 0.1875 are exact: true ties, which go to the even last digit.
      {0.0625, 3, "0.062"},
      {0.1875, 3, "0.188"},
      {-0.0625, 3, "-0.062"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-2.5, 0, "-2"},
      // 1.0005 and 2.0005 are not exact: their doubles lie below and above the tie.
      {1.0005, 3, "1.000"},
      {2.0005, 3, "2.001"},
      {5.8725, 3, "5.872"},
      // A negative value that rounds to zero keeps its sign.
      {-0.0004, 3, "-0.000"},
      {0.0004, 3, "0.000"},
      {-1234567.8915, 3, "-1234567.891"},
      {-1234567.8916, 3, "-1234567.892"},
      {4503599627.3704995, 3, "4503599627.370"},
      {0.123456789, 6, "0.123457"},
      {1e-300, 3, "0.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FixedPointText(c.value, 0, c.decimals), c.text);
  }
}

TEST(FixedPointText, AgreesWithTheStandardLibrary) {
  // A fixed sequence of values over the magnitudes of data files, the quick path's limits and
  // beyond, each written with 0 to 15 decimals and compared with std::to_chars.
  std::uint64_t state = 12345;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 11;
  };
  int compared = 0;
  for (int i = 0; i < 60000; ++i) {
    const double mantissa = static_cast<double>(next()) / 9007199254740992.0;
    const int exponent = static_cast<int>(next() % 40) - 20;
    double value = mantissa * std::pow(10.0, exponent);
    // Every eighth value a multiple of 1/16, often a true tie.
    if (i % 8 == 0) value = std::round(value * 16.0) / 16.0;
    if (next() % 2 == 0) value = -value;
    const int decimals = static_cast<int>(next() % 16);
    std::array<char, 400> expected{};
    const auto result =
        std::to_chars(expected.data(), expected.data() + expected.size(), value, std::chars_format::fixed, decimals);
    ASSERT_EQ(result.ec, std::errc{});
    const std::string expected_text(expected.data(), result.ptr);
    // Zero has no sign here; from 2 to the power 53 on the text is made another way.
    if (value == 0.0 || std::fabs(value) >= 9007199254740992.0) continue;
    ASSERT_EQ(FixedPointText(value, 0, decimals), expected_text) << "value " << value << " decimals " << decimals;
    ++compared;
  }
  EXPECT_GT(compared, 40000);
}

// A value of one of the kinds that a save meets: a decimal text of a data file (often just off a
// tie), a product of any magnitude, an exact tie, or one next to the quick path's limit.
double SavedValue(std::uint64_t (&next)()) {
  const std::uint64_t kind = next() % 4;
  double value = 0.0;
  if (kind == 0) {
    value = static_cast<double>(next() % 100000000) / std::pow(10.0, static_cast<int>(next() % 8));
  } else if (kind == 1) {
    value = static_cast<double>(next()) / 9007199254740992.0 * std::pow(10.0, static_cast<int>(next() % 44) - 22);
  } else if (kind == 2) {
    value = static_cast<double>(next() % 1000000) / static_cast<double>(1 << (next() % 12));
  } else {
    value = std::nextafter(4503599627370496.0 / std::pow(10.0, static_cast<int>(next() % 16)),
                           next() % 2 == 0 ? 0.0 : 1e300);
  }
  return next() % 2 == 0 ? -value : value;
}

std::uint64_t g_state = 2026;
std::uint64_t NextRandom() {
  g_state = g_state * 6364136223846793005ULL + 1442695040888963407ULL;
  return g_state >> 11;
}

TEST(FixedPointText, AppendedFieldsAgreeWithTheExactExpansionOverAMillionValues) {
  // The text rounded from the exact decimal expansion (std::to_chars), right-aligned in widths on
  // both sides of what the quick path builds in place, appended behind what the line holds.
  g_state = 2026;
  std::string line = "prefix";
  for (int i = 0; i < 1000000; ++i) {
    const double value = SavedValue(NextRandom);
    const int decimals = i % 4 != 0 ? 3 : static_cast<int>(NextRandom() % 16);
    const int width = i % 8 != 0 ? 12 : static_cast<int>(NextRandom() % 40);
    if (value == 0.0 || std::fabs(value) >= 9007199254740992.0) continue;
    std::array<char, 400> exact{};
    const auto result =
        std::to_chars(exact.data(), exact.data() + exact.size(), value, std::chars_format::fixed, decimals);
    ASSERT_EQ(result.ec, std::errc{});
    std::string expected(exact.data(), result.ptr);
    if (static_cast<int>(expected.size()) < width)
      expected.insert(0, static_cast<std::size_t>(width) - expected.size(), ' ');
    line.resize(6);
    AppendFixedPointText(line, value, width, decimals);
    ASSERT_EQ(line.substr(6), expected) << "value " << value << " width " << width << " decimals " << decimals;
    ASSERT_EQ(line.substr(0, 6), "prefix");
  }
}

TEST(FixedPointText, AppendsWhatItReturns) {
  const double values[] = {0.0, -0.0, 1.5, -2.25, 1e-300, 1e20, -1e38, 9007199254740993.0, INFINITY, -INFINITY, NAN};
  for (const double value : values) {
    for (const int width : {-1, 0, 5, 12, 32, 33, 60}) {
      for (const int decimals : {-2, 0, 3, 15, 16, 30, 31}) {
        SCOPED_TRACE(std::to_string(value) + " " + std::to_string(width) + " " + std::to_string(decimals));
        std::string line = "ab";
        AppendFixedPointText(line, value, width, decimals);
        EXPECT_EQ(line, "ab" + FixedPointText(value, width, decimals));
      }
    }
  }
  EXPECT_EQ(FixedPointText(NAN, 6, 3), "   NAN");
  EXPECT_EQ(FixedPointText(-INFINITY, 0, 3), "-INF");
}

TEST(ExponentText, TenDigitsAndSignedExponent) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.5, " 5.0000000000E-01"},       {0.0, " 0.0000000000E+00"},           {-0.0, " 0.0000000000E+00"},
      {-4.0, "-4.0000000000E+00"},      {20000000000.0, " 2.0000000000E+10"}, {1.0E-11, " 1.0000000000E-11"},
      {1.0E-30, " 1.0000000000E-30"},   {123456.789, " 1.2345678900E+05"},    {9.999999999996, " 1.0000000000E+01"},
      {-1.0E100, "-1.0000000000E+100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExponentText(c.value), c.text);
  }
  EXPECT_EQ(ExponentText(-2.5).size(), 17u);
}

TEST(FixedPointText, WrittenInPlaceWhereTheQuickWayTakesIt) {
  const struct {
    double value;
    int width;
    int decimals;
    bool quick;
  } cases[] = {
      {1248.0, 12, 3, true}, {-0.0004, 12, 3, true}, {0.0, 0, 0, true},        {123456789012.3456, 12, 3, true},
      {-2.5, 32, 15, true},  {1.5, 33, 3, false},    {1.5, 12, 16, false},     {4503599627370496.0, 12, 0, false},
      {1e20, 12, 3, false},  {1e-300, 12, 3, false}, {INFINITY, 12, 3, false}, {NAN, 12, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.width) + " " + std::to_string(c.decimals));
    std::array<char, QuickFieldWidth + 4> out;
    out.fill('x');
    const char* const end = WriteQuickFixedPointText(out.data(), c.value, c.width, c.decimals);
    EXPECT_EQ(end != nullptr, c.quick);
    if (end == nullptr) {
      EXPECT_EQ(std::string(out.data(), out.size()), std::string(out.size(), 'x')) << "nothing is written";
      continue;
    }
    EXPECT_EQ(std::string(static_cast<const char*>(out.data()), end), FixedPointText(c.value, c.width, c.decimals));
    EXPECT_EQ(std::string(out.data() + QuickFieldWidth, 4), "xxxx") << "nothing beyond the room";
  }
}

// A value of the kinds that meet the places of a three-decimal field: any magnitude, decimal
// texts just off a tie at the fourth decimal, exact ties, values next to a power of ten or to the
// rounding that carries into the units, and the largest that fit a field.
double FieldValue(std::uint64_t (&next)()) {
  const std::uint64_t kind = next() % 6;
  const double ten_to = std::pow(10.0, static_cast<int>(next() % 10));
  double value = 0.0;
  if (kind == 0) {
    value = static_cast<double>(next()) / 9007199254740992.0 * std::pow(10.0, static_cast<int>(next() % 30) - 18);
  } else if (kind == 1) {
    // A tie at the fourth decimal as a data file writes it: the double lies just below or above.
    value = (static_cast<double>(next() % 100000000000) * 10 + 5) / 10000.0 / ten_to * 1000.0;
  } else if (kind == 2) {
    value = static_cast<double>(next() % 10000000000) / static_cast<double>(std::uint64_t{1} << (next() % 14));
  } else if (kind == 3) {
    // Around 10^k and 10^k - 0.0005, where the digits and the carry change.
    const double at = next() % 2 == 0 ? ten_to : ten_to - 0.0005;
    value = at;
    for (std::uint64_t steps = next() % 4; steps > 0; --steps) value = std::nextafter(value, next() % 2 ? 0.0 : 1e300);
  } else if (kind == 4) {
    // Around the largest value of each width: 10^(width - 4) - 0.0005 and its negative counterpart.
    value = std::nextafter(ten_to - 0.0005, next() % 2 ? 0.0 : 1e300);
  } else {
    value = static_cast<double>(next() % 100000000000) / 1000.0;
  }
  return next() % 2 == 0 ? -value : value;
}

TEST(WriteThousandthsField, WritesWhatFixedPointTextWritesWhereItFits) {
  g_state = 1981;
  int written = 0;
  for (int i = 0; i < 2000000; ++i) {
    const double value = FieldValue(NextRandom);
    const int width = ThousandthsFieldMinWidth + static_cast<int>(NextRandom() % 5);
    const std::string expected = FixedPointText(value, width, 3);
    std::array<char, 24> out;
    out.fill('x');
    const bool fits = WriteThousandthsField(out.data(), value, width);
    ASSERT_EQ(fits, static_cast<int>(expected.size()) == width) << "value " << value << " width " << width;
    if (!fits) {
      ASSERT_EQ(std::string(out.data(), out.size()), std::string(out.size(), 'x')) << "nothing is written";
      continue;
    }
    ASSERT_EQ(std::string(out.data(), static_cast<std::size_t>(width)), expected)
        << "value " << value << " width " << width;
    ASSERT_EQ(std::string(out.data() + width, out.size() - static_cast<std::size_t>(width)),
              std::string(out.size() - static_cast<std::size_t>(width), 'x'))
        << "nothing beyond the field";
    ++written;
  }
  EXPECT_GT(written, 800000);
}

TEST(WriteThousandthsField, EdgesOfTheField) {
  const struct {
    double value;
    int width;
    const char* text;  // nullptr: left to the general way
  } cases[] = {
      {0.0, 12, "       0.000"},
      {-0.0, 12, "       0.000"},
      {-0.0004, 12, "      -0.000"},
      {-1e-310, 12, "      -0.000"},
      {0.0625, 12, "       0.062"},
      {0.1875, 12, "       0.188"},
      {2.0005, 12, "       2.001"},
      {1.0005, 12, "       1.000"},
      {0.9995, 8, "   1.000"},
      {99999999.9994, 12, "99999999.999"},
      {99999999.9995, 12, nullptr},
      {-9999999.9994, 12, "-9999999.999"},
      {-9999999.9996, 12, nullptr},
      {9999.9994, 8, "9999.999"},
      {-999.9994, 8, "-999.999"},
      {-999.9996, 8, nullptr},
      {10000.0, 8, nullptr},
      {1e20, 12, nullptr},
      {INFINITY, 12, nullptr},
      {-INFINITY, 12, nullptr},
      {NAN, 12, nullptr},
      {1.5, 7, nullptr},
      {1.5, 13, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.width));
    std::array<char, 16> out;
    out.fill('x');
    const bool fits = WriteThousandthsField(out.data(), c.value, c.width);
    EXPECT_EQ(fits, c.text != nullptr);
    if (fits) {
      EXPECT_EQ(std::string(out.data(), static_cast<std::size_t>(c.width)), c.text);
    }
  }
}

// Checks the fields that WriteThousandthsFields wrote from `values` in `buffer` (filled with 'x'
// before), one every `stride` characters: FixedPointText's where it fits, untouched where not and
// between the fields, and the bits of the values left unwritten.
void ExpectFields(const std::string& buffer, std::size_t stride, const double* values, int count, int width,
                  std::uint64_t unwritten) {
  const auto field_width = static_cast<std::size_t>(width);
  for (int r = 0; r < count; ++r) {
    const std::string expected = FixedPointText(values[r], width, 3);
    // NAN and INF, which may fill a field as well, are left to the general way.
    const bool fits = std::isfinite(values[r]) && expected.size() == field_width;
    const std::string field = buffer.substr(static_cast<std::size_t>(r) * stride, field_width);
    ASSERT_EQ((unwritten >> r) % 2 == 0, fits) << "value " << values[r] << " width " << width;
    ASSERT_EQ(field, fits ? expected : std::string(field_width, 'x')) << "value " << values[r] << " width " << width;
    ASSERT_EQ(buffer.substr(static_cast<std::size_t>(r) * stride + field_width, stride - field_width),
              std::string(stride - field_width, 'x'))
        << "nothing between the fields";
  }
  if (count < 64) {
    ASSERT_EQ(unwritten >> count, 0u);
  }
}

TEST(WriteThousandthsFields, WritesWhatFixedPointTextWritesOverTwoMillionValues) {
  // Blocks of any length (so that a value is written beside any other, and alone at a block's
  // end) of the values that meet a field, now and then one that no field takes.
  g_state = 4711;
  const double misfits[] = {NAN, -NAN, INFINITY, -INFINITY, 1e20, -1e300, 0.0, -0.0, -1e-310, 5e-324};
  std::vector<double> values(64);
  int values_written = 0;
  for (int block = 0; values_written < 2000000; ++block) {
    const int count = static_cast<int>(NextRandom() % 65);
    const int width = ThousandthsFieldMinWidth + static_cast<int>(NextRandom() % 5);
    const std::size_t stride = static_cast<std::size_t>(width) + 1 + NextRandom() % 4;
    for (int r = 0; r < count; ++r)
      values[static_cast<std::size_t>(r)] = NextRandom() % 32 == 0 ? misfits[NextRandom() % std::size(misfits)]
                                                                   : FieldValue(NextRandom);
    std::string buffer(stride * 64, 'x');
    const std::uint64_t unwritten = WriteThousandthsFields(buffer.data(), stride, values.data(), count, width);
    ExpectFields(buffer, stride, values.data(), count, width, unwritten);
    if (::testing::Test::HasFatalFailure()) return;
    values_written += count;
  }
}

TEST(WriteThousandthsFields, PairsOfTiesMisfitsAndSigns) {
  // Each pair is written together: both of a kind, and each kind beside an ordinary value.
  const double kinds[] = {
      1.2345,        2.0005,        1.0005,        0.0625,          0.1875,     -0.0625,
      5.8725,        33.0625,       9999.9995,     -999.9995,       -0.0004,    -1e-310,
      -0.0,          0.0,           NAN,           INFINITY,        1e20,       99999999.9994,
      99999999.9995, -9999999.9994, -9999999.9996, 4503599.6273705, 12345678.5, 0.9995,
      7.0,
  };
  for (const int width : {8, 10, 12}) {
    for (const double a : kinds) {
      for (const double b : {a, 3.25, -41.5}) {
        SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b) + " width " + std::to_string(width));
        const double values[] = {a, b, b, a, a};
        const std::size_t stride = static_cast<std::size_t>(width) + 1;
        std::string buffer(stride * 5, 'x');
        const std::uint64_t unwritten = WriteThousandthsFields(buffer.data(), stride, values, 5, width);
        ExpectFields(buffer, stride, values, 5, width, unwritten);
      }
    }
  }
}

TEST(WriteThousandthsFields, NoFieldOfAnotherWidthOrOfNoValue) {
  const double values[64] = {1.5, -2.5};
  for (const int width : {-1, 0, 7, 13, 40}) {
    std::string buffer(64 * 50, 'x');
    EXPECT_EQ(WriteThousandthsFields(buffer.data(), 50, values, 64, width), ~std::uint64_t{0});
    EXPECT_EQ(WriteThousandthsFields(buffer.data(), 50, values, 3, width), 7u);
    EXPECT_EQ(buffer, std::string(64 * 50, 'x'));
  }
  std::string buffer(16, 'x');
  EXPECT_EQ(WriteThousandthsFields(buffer.data(), 13, values, 0, 12), 0u);
  EXPECT_EQ(buffer, std::string(16, 'x'));
}

// Writes numbers with a comma as the decimal point, as several locales do.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(FixedPointText, DecimalPointWhateverTheLocale) {
  const std::locale saved_global;
  const std::string saved_c = std::setlocale(LC_ALL, nullptr);
  std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "fi_FI.UTF-8"})
    if (std::setlocale(LC_ALL, name) != nullptr) break;

  EXPECT_EQ(FixedPointText(1234.5, 10, 3), "  1234.500");
  EXPECT_EQ(ExponentText(0.5), " 5.0000000000E-01");

  std::setlocale(LC_ALL, saved_c.c_str());
  std::locale::global(saved_global);
}

}  // namespace
}  // namespace morvalix
