#pragma once
// SAVE to a file named for a spreadsheet's formats: .csv writes comma-separated values, .tsv
// tab-separated ones, as spreadsheets, R, pandas and gretl read them. One header row of the
// names, one row for each observation, LF line ends, UTF-8 without a byte-order mark; a missing
// value is an empty field, a number the shortest text that reads back as the same double (plain,
// or in exponent notation where that is shorter), a text item as it was read; a name or an item
// is quoted when it must be. No continuation lines and no comment rows.

#include <optional>
#include <string>
#include <string_view>

#include "dataio/report_output.h"
#include "model/workspace.h"

namespace morvalix {

/// The separator of the format that a save to `name` writes: ',' for a name ending in ".csv",
/// '\t' for ".tsv" (in any letter case); none for any other name.
std::optional<char> DelimiterForName(std::string_view name);

/// `field` as a field between `delimiter`s: in quotes, with every quote doubled, when it holds
/// the delimiter, a quote, a line break, a blank, a tab, a comma, a semicolon or a "|"; as it is
/// otherwise.
std::string DelimitedField(std::string_view field, char delimiter);

/// Appends the shortest text that reads back as exactly `value` (std::to_chars): 1.5, 0.1, 1e+20,
/// 1e-300; a zero of either sign is 0.
void AppendShortestNumber(std::string& out, double value);

/// Writes the data set to the bound, open report in the delimited format of `delimiter`, in
/// blocks. Flow::End after a write error (reported).
[[nodiscard]] Flow SaveDataSetDelimited(ReportFile& report, const Workspace& workspace, char delimiter);

}  // namespace morvalix
