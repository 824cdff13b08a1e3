#pragma once
// Finding a data table's layout from a sample of its records, as data.table's fread and DuckDB's
// sniffer do: the separator that splits the records into a steady number of fields, and the
// columns that hold text.

#include <cstddef>
#include <string_view>
#include <vector>

#include "dataio/table_records.h"

namespace morvalix {

/// Records of the sample taken at the start, and at each point of a jump.
inline constexpr int kSampleRecords = 100;
/// Points through the data, besides its start, at which records are sampled for the columns' kinds.
inline constexpr int kSampleJumps = 10;

/// The layout of `head`, the text from the first record on (comment rows before it already
/// passed): of tab, comma, semicolon and "|", in this order, the first that splits every record
/// of the sample outside quotes into the same number of fields, more than one; a semicolon that
/// does so wins over a comma when its fields, with a decimal comma, hold more numbers. A file of
/// the own format's characters whose commas stand beside blanks, before every record's first
/// item or after every record's last is the own format (items between blanks and commas in any
/// number), so that every file of the standard grammar reads as that grammar reads it. Failing
/// that, a sample that shows the own format (a continuation mark at a row's end, an END row) is
/// blank separated; otherwise the separator whose most frequent count (more than one) holds the
/// most records, at least half of them, or else blanks. A semicolon layout has a decimal comma when more of its
/// numbers are written with a comma than with a point.
TableLayout SniffLayout(std::string_view head);

/// The columns (of `columns`) that the sample shows as text: a field that is neither a number
/// nor missing in a record of the right number of fields, among the first records from `start`
/// and those after each jump through `text` (which holds no Ctrl+Z before `end`). The jumps are
/// left out when the first records have a line end inside quotes, where a jump may land inside
/// a field.
std::vector<bool> SniffTextColumns(std::string_view text, std::size_t start, std::size_t end, int columns,
                                   const TableLayout& layout);

}  // namespace morvalix
