#pragma once
// The rows of a save to a file, formatted on several threads a block of rows at a time and
// written in their order: a data set of millions of observations is saved at the speed of all
// the cores, while a small one is formatted on the caller's thread alone.

#include <cstddef>
#include <functional>
#include <string>

#include "dataio/report_output.h"

namespace morvalix {

/// Appends rows `first` to `last` (counted from 1) to `out`, each with its line end.
using RowFormatter = std::function<void(int first, int last, std::string& out)>;

/// Writes rows 1 to `rows` to the report, which must be bound to a file, as `format` makes them;
/// `row_bytes` is about the bytes of a row, by which the rows are shared into blocks. While the
/// caller's thread writes a wave of blocks, the other threads format the next. False when a write failed (no
/// message written).
[[nodiscard]] bool WriteRowsToFile(ReportFile& report, int rows, std::size_t row_bytes, const RowFormatter& format);

}  // namespace morvalix
