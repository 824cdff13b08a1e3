#pragma once
// The second step of reading a data table: the records of one chunk of its text parsed into the
// columns, at the rows that the first step gave the chunk. It is a pure function of the chunk's
// text and the layout that writes only its own rows, so that chunks run on several threads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataio/table_records.h"
#include "dataio/table_values.h"
#include "model/column_data.h"

namespace morvalix {

/// What a parse does with a column's items.
enum class ColumnPlan : unsigned char {
  Skip,     // nothing: the column is read in another pass
  Numeric,  // its numbers into `values`, its missing items into `missing`
  Text,     // its items into the chunk's piece, their ends into `offsets`
};

/// Where a column's items go.
struct ColumnSink {
  ColumnPlan plan = ColumnPlan::Skip;
  double* values = nullptr;          // Numeric: one per row of the table
  MissingMask* missing = nullptr;    // Numeric and Text
  std::uint64_t* offsets = nullptr;  // Text: offsets[row + 1] gets the item's end within the piece
  int piece = -1;                    // Text: the chunk's piece that takes its items
};

/// The records of one chunk: where the first begins, how many there are, and their place.
struct ChunkRegion {
  std::size_t begin = 0;
  std::int64_t records = 0;
  std::int64_t first_row = 0;   // counted from 0
  std::int64_t first_line = 0;  // the line of the file at `begin`, counted from 1
};

/// The first item of a column in the chunk that is of a kind worth telling.
struct ItemNote {
  int column = 0;  // counted from 0
  std::int64_t row = 0;
  std::int64_t line = 0;
  std::string item;  // as written (UTF-8)
  ItemKind kind = ItemKind::Text;
};

/// What stopped the parse of a chunk.
enum class ChunkFault { None, FieldCount, QuoteNotClosed, ContinuedAtEnd, RecordsShort };

/// What the parse of a chunk found.
struct ChunkParse {
  ChunkFault fault = ChunkFault::None;
  std::int64_t fault_row = 0;
  std::int64_t fault_line = 0;
  std::size_t fault_fields = 0;  // FieldCount: the fields of the record
  int fault_column = -1;         // QuoteNotClosed: the field where the quote stood, when known
  std::string fault_item;
  std::vector<ItemNote> text_notes;     // per column, the first item that is text
  std::vector<ItemNote> illegal_notes;  // per column, the first that is Illegal or OutOfRange
  std::vector<std::string> pieces;      // the text columns' items, one after the other
};

/// Parses the `region.records` records of `text` (cut where the text ends) from `region.begin`
/// into `sinks`, one per column, with `pieces` pieces of text. The items of a text column come
/// out in UTF-8: decoded from code page 437 when `cp437`.
ChunkParse ParseChunk(std::string_view text, const TableLayout& layout, const ChunkRegion& region,
                      std::span<const ColumnSink> sinks, int pieces, bool cp437);

}  // namespace morvalix
