#pragma once
// The extended mode's reader of data files: a table of any size read from a file's bytes into
// the columns that the data set takes over by move.
//
// It reads in two steps over chunks of the text. Scan finds the layout (the separator, quotes,
// the program's own format), the comment rows and the names, then the record boundaries of
// every chunk, so that the number of rows is known and the columns are allocated once, exactly;
// the caller can refuse there when the memory needed would not be had. Read parses each chunk
// into the columns at its rows. Both steps run the chunks on several threads; the table is the
// same for any number of them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataio/chunk_parser.h"
#include "dataio/column_names.h"
#include "dataio/table_messages.h"
#include "dataio/table_records.h"
#include "model/column_data.h"
#include "platform/mapped_file.h"

namespace morvalix {

/// The size of the chunks the text is read in: large enough that the work of a chunk outweighs
/// its bookkeeping, small enough that the threads share the work of a file of a few megabytes.
inline constexpr std::size_t kTableChunkBytes = std::size_t{1} << 20;

/// How to read a table.
struct TableReadOptions {
  bool names_in_file = true;       // the first record holds the names
  std::vector<std::string> names;  // without names in the file: the names (UTF-8); empty gives
                                   // V1, V2, ... for the columns of the first record
  int max_threads = 0;             // 0: as many as the machine has cores
  std::size_t chunk_bytes = kTableChunkBytes;
};

/// What went wrong with a table.
enum class TableFault {
  None,
  FieldCount,      // a record with another number of fields than the names
  IllegalValue,    // an infinity or a NaN in a numeric column
  OutOfRange,      // a number beyond the range of a double in a numeric column
  QuoteNotClosed,  // a quote that no quote closes
  ContinuedAtEnd,  // the file ends after a continuation mark
  NoRows,          // nothing to read: no names row, or no record to count the columns of
  ProgramFailure,  // the two steps disagree: a fault of the reader itself
};

/// An error, with the line of the file where its record began, the column's name where there
/// is one, the item, and the message in the program's words ("LINE 12, COLUMN PRICE: ILLEGAL
/// VALUE 'inf'"), to be written after the "ERROR IN FILE" line.
struct TableError {
  TableFault fault = TableFault::None;
  std::int64_t line = 0;
  std::string column;
  std::string item;
  std::string message;
};

/// What Scan found: enough for the caller to decide whether to read on.
struct TableFacts {
  std::int64_t rows = 0;
  int columns = 0;
  TableLayout layout;
  bool utf8 = true;               // false: the text was code page 437 and is decoded
  std::int64_t value_bytes = 0;   // rows × columns × 8: the values' storage
  std::int64_t text_bytes = 0;    // the bytes of the text, at most what its text columns take
  std::int64_t bytes_needed = 0;  // value_bytes + text_bytes
  std::size_t chunks = 0;         // the chunks of the second step
  int threads = 1;                // the threads that read
};

/// A column that holds text, and its first item that is no number.
struct TextColumnNote {
  int column = 0;  // counted from 1
  std::int64_t line = 0;
  std::string item;
};

/// What Scan gives.
struct TableScanResult {
  bool ok = false;
  TableError error;
  TableFacts facts;
};

/// What Read gives: the table when ok.
struct TableReadResult {
  bool ok = false;
  TableError error;
  TableFacts facts;
  DataTable table;
  std::vector<ColumnRenaming> renamings;
  std::vector<TextColumnNote> text_columns;
};

/// Reads one table from `bytes`, which must outlive the reader; its pages are released as the
/// chunks are done.
class TableReader {
 public:
  TableReader(FileBytes& bytes, TableReadOptions options);

  /// The first step: the layout, the comment rows, the names and the number of rows.
  TableScanResult Scan();
  /// The second step, after a Scan that was ok: the table. A column with an item that is no
  /// number is a text column, its items kept as written; a numeric column's infinity, NaN or
  /// number out of range is an error, and so is a record with another number of fields.
  TableReadResult Read();

 private:
  // The first step over the chunks from the data's start: the regions of the second step, the
  // rows and where the text ends; false after an error (error_).
  // Gives back the file's bytes from `begin` to `end` and those that a read near them mapped.
  void ReleaseAround(std::size_t begin, std::size_t end);
  bool ScanChunks();
  // Reads the records of numbers at the data's start into the prefix, up to the first record of
  // any other kind; gives where the scan goes on and the line ends passed.
  std::size_t ReadNumericPrefix(std::string_view all, std::int64_t& lines);
  // Marks the prefix's missing items in the masks of the Numeric sinks, whose columns were given
  // its numbers when they were allocated; false when a sink takes text.
  bool FillFromPrefix(const std::vector<ColumnSink>& sinks);
  // Runs the parse of every region with `sinks`, and gives the parse of each.
  std::vector<ChunkParse> ParseAll(const std::vector<ColumnSink>& sinks, int pieces, bool stop_at_fault);
  TableError ErrorOf(const ChunkParse& parse) const;
  TableError Fail(TableFault fault, std::int64_t line, std::string column, std::string item, std::string message);

  FileBytes& bytes_;
  TableReadOptions options_;
  int threads_ = 1;
  std::string_view text_;  // from after a byte-order mark up to where the text ends
  std::size_t data_start_ = 0;
  std::int64_t data_line_ = 1;
  std::vector<std::string> comments_;       // raw
  std::vector<std::string> names_written_;  // raw
  FieldCountBasis basis_ = FieldCountBasis::NamesRow;
  TableLayout layout_;
  bool utf8_ = true;
  bool scanned_ = false;
  std::vector<ChunkRegion> regions_;
  std::vector<std::pair<std::size_t, std::size_t>> region_bytes_;  // for releasing the pages
  std::int64_t rows_ = 0;
  // A text of one chunk: its first records, when they are of numbers alone, read as the scan
  // passes them (the first region's rows), column after column of `prefix_capacity_` rows each,
  // with the missing items marked.
  std::int64_t prefix_rows_ = 0;
  std::size_t prefix_capacity_ = 0;
  std::unique_ptr<double[]> prefix_values_;
  std::unique_ptr<unsigned char[]> prefix_missing_;
  ColumnNaming naming_;
  std::vector<bool> text_plan_;
  TableFacts facts_;
  TableError error_;
};

/// Scans and reads `bytes` in one go.
TableReadResult ReadTable(FileBytes& bytes, const TableReadOptions& options);

}  // namespace morvalix
