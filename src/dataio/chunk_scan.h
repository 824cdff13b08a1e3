#pragma once
// The first step of reading a data table: one chunk of its text scanned for the records that end
// in it and its line ends, as ReadRecord would read them, for a Ctrl+Z or an END row that ends
// the text, and for bytes that are no UTF-8. It is a pure function of the chunk's text and the
// layout, so that the chunks of a text are scanned on several threads at once.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dataio/table_records.h"

namespace morvalix {

/// What the first step of reading found in one chunk of the text.
struct ChunkScan {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::int64_t records = 0;      // records that end in the chunk
  std::int64_t lines = 0;        // line ends in the chunk before `stop`
  std::int64_t data_rows = 0;    // rows of data in it (own format), or records begun (delimited)
  bool stops = false;            // a Ctrl+Z or an END row ends the text in this chunk
  std::size_t stop = 0;          // where the text ends then: the Ctrl+Z, or the END row's start
  bool open = false;             // the chunk ends inside a record (continued, or quoted)
  bool in_quotes = false;        // it ends inside a quoted field
  bool quoted_line_end = false;  // a line end stood inside quotes
  std::size_t open_start = 0;    // the start of the first row of data after the last record's
  std::int64_t open_line = 0;    // end, and its line counted from the chunk's first as 0
  bool high_bytes = false;       // a byte above 127 stands before `stop`
  bool valid_utf8 = true;        // the bytes before `stop` are valid UTF-8
};

/// Scans the chunk from `begin` (a line start) to `end` (just after a line end, or the text's
/// end) of `text`, as ReadRecord would read it, counting records and lines, finding a Ctrl+Z or
/// an END row, and checking the bytes as UTF-8. The chunk begins at a record's start, or, with
/// `in_quotes` (delimited layouts), inside a quoted field of a record begun before it.
ChunkScan ScanChunk(std::string_view text, std::size_t begin, std::size_t end, const TableLayout& layout,
                    bool in_quotes = false);

}  // namespace morvalix
