/*
 * Fixes the exact wording of the reader's messages and report lines by comparing whole strings, so
 * a changed comma, plural or quote mark fails here. No table is read: each function gets its
 * counts, names and items directly.
 */
#include "dataio/table_messages.h"

#include <gtest/gtest.h>

namespace morvalix {
namespace {

TEST(TableMessagesTest, ErrorLines) {
  // The last argument picks the word, FIELDS for false and ITEMS for true; the basis picks what
  // the count is held against.
  EXPECT_EQ(FieldCountMessage(7, 5, 6, FieldCountBasis::NamesRow, false), "LINE 7 HAS 5 FIELDS, THE NAMES ROW 6");
  EXPECT_EQ(FieldCountMessage(7, 5, 6, FieldCountBasis::NamesRow, true), "LINE 7 HAS 5 ITEMS, THE NAMES ROW 6");
  EXPECT_EQ(FieldCountMessage(2, 3, 2, FieldCountBasis::FirstRow, false), "LINE 2 HAS 3 FIELDS, THE FIRST ROW 2");
  EXPECT_EQ(FieldCountMessage(1, 3, 2, FieldCountBasis::NamesGiven, false), "LINE 1 HAS 3 FIELDS, 2 NAMES GIVEN");
  EXPECT_EQ(ItemMessage(12, "PRICE", kIllegalValueMessage, "inf"), "LINE 12, COLUMN PRICE: ILLEGAL VALUE 'inf'");
  // An empty column name drops the COLUMN part, leaving just the line.
  EXPECT_EQ(ItemMessage(3, "", kQuoteNotClosedMessage, "\"x"), "LINE 3: QUOTE NOT CLOSED '\"x'");
  EXPECT_EQ(LineMessage(9, kContinuedAtEndMessage), "LINE 9: PREMATURE END OF FILE AFTER A CONTINUATION MARK");
}

TEST(TableMessagesTest, SummaryLines) {
  TableLayout comma;
  comma.separator = Separator::Comma;
  TableLayout decimal;
  decimal.separator = Separator::Semicolon;
  decimal.decimal_comma = true;
  EXPECT_EQ(ReadSummaryLine(612, 7, comma, 1), "READ 612 OBSERVATIONS OF 7 VARIABLES, COMMA SEPARATED, 1 TEXT COLUMN");
  // A count of 1 takes the singular, and 0 text columns leave that part out altogether.
  EXPECT_EQ(ReadSummaryLine(1, 1, decimal, 0), "READ 1 OBSERVATION OF 1 VARIABLE, SEMICOLON SEPARATED, DECIMAL COMMA");
  EXPECT_EQ(ReadSummaryLine(3, 2, TableLayout{}, 2),
            "READ 3 OBSERVATIONS OF 2 VARIABLES, BLANK SEPARATED, 2 TEXT COLUMNS");
  EXPECT_EQ(RenamingLine(ColumnRenaming{3, "real gdp (bn)", "real_gdp_bn_"}),
            "COLUMN 3 \"real gdp (bn)\" IS NAMED real_gdp_bn_");
  EXPECT_EQ(TextColumnLine("Region", 2, "North"), "VARIABLE Region HOLDS TEXT, FIRST AT LINE 2: 'North'");
}

}  // namespace
}  // namespace morvalix
