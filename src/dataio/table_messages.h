#pragma once
// What the extended mode's reader of data tables says: its errors, each naming the line of the
// file where the record began, the column and the item, and the lines of its summary. The
// caller writes "ERROR IN FILE " and the name in front of an error.

#include <cstdint>
#include <string>
#include <string_view>

#include "dataio/column_names.h"
#include "dataio/table_records.h"

namespace morvalix {

inline constexpr std::string_view kIllegalValueMessage = "ILLEGAL VALUE ";
inline constexpr std::string_view kOutOfRangeMessage = "VALUE OUT OF RANGE ";
inline constexpr std::string_view kQuoteNotClosedMessage = "QUOTE NOT CLOSED ";
inline constexpr std::string_view kContinuedAtEndMessage = "PREMATURE END OF FILE AFTER A CONTINUATION MARK";
inline constexpr std::string_view kNoRowsMessage = "PREMATURE END OF FILE (MAY BE EMPTY)";
inline constexpr std::string_view kProgramFailureMessage = "PROGRAM FAILURE";

/// What the number of fields of a record is measured against.
enum class FieldCountBasis {
  NamesRow,    // the names row of the file
  NamesGiven,  // the names the caller gave
  FirstRow,    // the file's first record, without names
};

/// "LINE 7 HAS 5 FIELDS, THE NAMES ROW 6" ("ITEMS" in the own format; "THE FIRST ROW 6",
/// "6 NAMES GIVEN" for the other bases).
std::string FieldCountMessage(std::int64_t line, std::size_t found, std::size_t expected, FieldCountBasis basis,
                              bool own_format);

/// "LINE 12, COLUMN PRICE: " followed by `what` and the item in quotes; without the column part
/// when `column` is empty.
std::string ItemMessage(std::int64_t line, std::string_view column, std::string_view what, std::string_view item);

/// "LINE 9: " followed by `what`.
std::string LineMessage(std::int64_t line, std::string_view what);

/// "READ 612 OBSERVATIONS OF 7 VARIABLES, COMMA SEPARATED, 1 TEXT COLUMN" (the text columns
/// only when there are any).
std::string ReadSummaryLine(std::int64_t rows, int columns, const TableLayout& layout, int text_columns);

/// COLUMN 3 "real gdp (bn)" IS NAMED real_gdp_bn_
std::string RenamingLine(const ColumnRenaming& renaming);

/// VARIABLE name HOLDS TEXT, FIRST AT LINE n: 'item'
std::string TextColumnLine(std::string_view name, std::int64_t line, std::string_view item);

}  // namespace morvalix
