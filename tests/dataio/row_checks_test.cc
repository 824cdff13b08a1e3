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

}  // namespace
}  // namespace morvalix
