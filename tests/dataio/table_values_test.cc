/*
 * Checks how the text of a single item is classed as a number, a missing value, plain text, an
 * illegal value or a number out of range. Tables of items go through ReadItem, with the decimal
 * comma on or off, and the value is compared only where a number is expected. IsMissingMarker is
 * tested beside it, and ReadItem must agree on every marker.
 */
#include "dataio/table_values.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace morvalix {
namespace {

TEST(TableValuesTest, MissingMarkersInAnyLetterCase) {
  // The empty item and a lone point are missing too. The marker nan wins over its reading as a
  // number, whereas nan(1) below is Illegal.
  for (const char* item : {"", "#", ".", "NA", "na", "NaN", "nan", "NAN", "N/A", "n/a", "null", "NULL", "Null"}) {
    SCOPED_TRACE(item);
    EXPECT_TRUE(IsMissingMarker(item));
    EXPECT_EQ(ReadItem(item, false).kind, ItemKind::Missing);
  }
  // A marker must be the whole item: NA. with its point is none, nor is a doubled ##.
  for (const char* item : {"##", "..", "NA.", "none", "nil", "-", "0"}) {
    SCOPED_TRACE(item);
    EXPECT_FALSE(IsMissingMarker(item));
  }
}

TEST(TableValuesTest, ItemsRead) {
  struct Case {
    const char* item;
    bool decimal_comma;
    ItemKind kind;
    double value;
  };
  // With the decimal comma on, a point is not accepted as well: 3.14 becomes Text. A number too
  // small to hold, 1e-400, is OutOfRange and not zero, while the smallest denormal is still read.
  const std::vector<Case> cases = {
      {"12", false, ItemKind::Number, 12},
      {"+12", false, ItemKind::Number, 12},
      {"-12.5", false, ItemKind::Number, -12.5},
      {".5", false, ItemKind::Number, 0.5},
      {"5.", false, ItemKind::Number, 5},
      {"1.5E2", false, ItemKind::Number, 150},
      {"2.5e-3", false, ItemKind::Number, 0.0025},
      {"1e-300", false, ItemKind::Number, 1e-300},
      {"4.9e-324", false, ItemKind::Number, std::numeric_limits<double>::denorm_min()},
      {"0.1", false, ItemKind::Number, 0.1},
      {"1.7976931348623157e308", false, ItemKind::Number, std::numeric_limits<double>::max()},
      {"3,14", true, ItemKind::Number, 3.14},
      {"-2,5e3", true, ItemKind::Number, -2500},
      {"3.14", true, ItemKind::Text, 0},
      {"3,14", false, ItemKind::Text, 0},
      {"1,2,3", true, ItemKind::Text, 0},
      {"inf", false, ItemKind::Illegal, 0},
      {"-Infinity", false, ItemKind::Illegal, 0},
      {"+inf", false, ItemKind::Illegal, 0},
      {"nan(1)", false, ItemKind::Illegal, 0},
      {"1e400", false, ItemKind::OutOfRange, 0},
      {"-1e400", false, ItemKind::OutOfRange, 0},
      {"1e-400", false, ItemKind::OutOfRange, 0},
      {"++1", false, ItemKind::Text, 0},
      {"+-1", false, ItemKind::Text, 0},
      {"+", false, ItemKind::Text, 0},
      {"1e", false, ItemKind::Text, 0},
      {"0x10", false, ItemKind::Text, 0},
      {"1 2", false, ItemKind::Text, 0},
      {"12-", false, ItemKind::Text, 0},
      {"2024-01-31", false, ItemKind::Text, 0},
      {"North", false, ItemKind::Text, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const ItemValue value = ReadItem(c.item, c.decimal_comma);
    EXPECT_EQ(value.kind, c.kind);
    if (c.kind == ItemKind::Number) {
      // Exact equality is meant: 0.1 must give the same double as the literal in the source.
      EXPECT_EQ(value.value, c.value);
    }
  }
}

TEST(TableValuesTest, LongItemsWithDecimalComma) {
  // The item has 203 characters, and its 1 is the 201st decimal, hence 1e-201. Turning the comma
  // into a point must not cut a long item short.
  const std::string zeros = "0," + std::string(200, '0') + "1";
  const ItemValue value = ReadItem(zeros, true);
  ASSERT_EQ(value.kind, ItemKind::Number);
  EXPECT_EQ(value.value, 1e-201);
}

}  // namespace
}  // namespace morvalix
