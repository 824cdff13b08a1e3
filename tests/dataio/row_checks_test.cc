#include "dataio/row_checks.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeConsole;

// The name checks as the naming of a new variable uses them: a typed name, a table of its own.
TEST(NameChecks, OnATableAndATypedName) {
  {
    FakeConsole console;
    EXPECT_FALSE(CheckRowCharacters(console, RowKind::Names, "LN-PRICE", false));
    EXPECT_EQ(console.Text(), "ILLEGAL CHARACTER -\n") << "a typed name has no file line";
    EXPECT_EQ(console.beeps, 0) << "the caller beeps";
  }
  {
    FakeConsole console;
    EXPECT_TRUE(CheckRowCharacters(console, RowKind::Names, "LNPRICE2", false));
    EXPECT_FALSE(CheckRowCharacters(console, RowKind::Names, "12", false));
    EXPECT_EQ(console.Text(), "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED\n");
  }
  std::array<std::string, MaxVariables> table{};
  table[0] = "PRICE";
  table[1] = "LNPRICE";
  table[2] = "PRICE";  // beyond the count: a leftover, not a name
  {
    FakeConsole console;
    EXPECT_TRUE(CheckDuplicateNames(console, table, 2));
    EXPECT_FALSE(CheckDuplicateNames(console, table, 3));
    EXPECT_EQ(console.Text(), "DUPLICATE NAME PRICE\n");
  }
  {
    FakeConsole console;
    const std::array<std::string, 1> single = {"RESIDUAL1"};
    EXPECT_TRUE(CheckReservedNames(console, table, 3));
    EXPECT_FALSE(CheckReservedNames(console, single, 1));
    EXPECT_EQ(console.Text(), "Name RESIDUAL1 is reserved\n");
  }
}

TEST(RowCharacters, EveryByteOfEachSet) {
  // Values: digits, blank, comma, sign, point and the missing mark. Names: the capitals with the
  // national Ä, Å and Ö of code page 437, digits, blank and comma; the extended mode adds "_".
  const auto digit_or_separator = [](unsigned char c) { return (c >= '0' && c <= '9') || c == ' ' || c == ','; };
  const auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || c == 142 || c == 143 || c == 153; };
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<unsigned char>(code);
    SCOPED_TRACE(code);
    const std::string value_row = std::string("1 ") + static_cast<char>(c);
    const std::string name_row = std::string("A ") + static_cast<char>(c);
    const bool in_values = digit_or_separator(c) || c == '+' || c == '-' || c == '.' || c == '#';
    const bool in_names = digit_or_separator(c) || letter(c);
    FakeConsole console;
    EXPECT_EQ(CheckRowCharacters(console, RowKind::Values, value_row, RowOrigin{}, false), in_values);
    EXPECT_EQ(CheckRowCharacters(console, RowKind::Names, name_row, RowOrigin{}, false), in_names);
    EXPECT_EQ(CheckRowCharacters(console, RowKind::Names, name_row, RowOrigin{}, true), in_names || c == '_');
    const int refused = (in_values ? 0 : 1) + (in_names ? 0 : 1) + (in_names || c == '_' ? 0 : 1);
    const std::string text = console.Text();
    int messages = 0;
    for (std::size_t at = text.find("ILLEGAL CHARACTER"); at != std::string::npos; at = text.find("ILLEGAL", at + 1))
      ++messages;
    EXPECT_EQ(messages, refused);
    if (c > ' ' && c < 127 && refused > 0) {
      EXPECT_EQ(text.substr(0, 20), std::string("ILLEGAL CHARACTER ") + static_cast<char>(c) + "\n");
    }
  }
}

}  // namespace
}  // namespace morvalix
