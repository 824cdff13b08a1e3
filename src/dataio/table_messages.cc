/*
 * Turns the line numbers, names, items and counts of a table's reading into finished one-line
 * texts, keeping no state and writing nothing itself, so that the caller decides whether a text
 * goes to the console or into an error.
 */
#include "dataio/table_messages.h"

namespace morvalix {
namespace {

// Exactly 1 takes the singular, so a count of 0 gives "0 OBSERVATIONS".
std::string Counted(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string FieldCountMessage(std::int64_t line, std::size_t found, std::size_t expected, FieldCountBasis basis,
                              bool own_format) {
  std::string message =
      "LINE " + std::to_string(line) + " HAS " + std::to_string(found) + (own_format ? " ITEMS, " : " FIELDS, ");
  switch (basis) {
    case FieldCountBasis::NamesRow:
      return message + "THE NAMES ROW " + std::to_string(expected);
    case FieldCountBasis::FirstRow:
      return message + "THE FIRST ROW " + std::to_string(expected);
    // The number stands before the words here, unlike in the other two cases, so the text is
    // finished after the switch: 6 expected ends in "6 NAMES GIVEN".
    case FieldCountBasis::NamesGiven:
      break;
  }
  return message + std::to_string(expected) + " NAMES GIVEN";
}

std::string ItemMessage(std::int64_t line, std::string_view column, std::string_view what, std::string_view item) {
  std::string message = "LINE " + std::to_string(line);
  if (!column.empty()) message.append(", COLUMN ").append(column);
  return message.append(": ").append(what).append("'").append(item).append("'");
}

std::string LineMessage(std::int64_t line, std::string_view what) {
  return "LINE " + std::to_string(line) + ": " + std::string(what);
}

std::string ReadSummaryLine(std::int64_t rows, int columns, const TableLayout& layout, int text_columns) {
  std::string line = "READ " + Counted(rows, "OBSERVATION", "OBSERVATIONS") + " OF " +
                     Counted(columns, "VARIABLE", "VARIABLES") + ", " + std::string(DescribeLayout(layout));
  if (text_columns > 0) line += ", " + Counted(text_columns, "TEXT COLUMN", "TEXT COLUMNS");
  return line;
}

std::string RenamingLine(const ColumnRenaming& renaming) {
  return "COLUMN " + std::to_string(renaming.column) + " \"" + renaming.written + "\" IS NAMED " + renaming.given;
}

std::string TextColumnLine(std::string_view name, std::int64_t line, std::string_view item) {
  return "VARIABLE " + std::string(name) + " HOLDS TEXT, FIRST AT LINE " + std::to_string(line) + ": '" +
         std::string(item) + "'";
}

}  // namespace morvalix
