/*
 * Checks how one chunk of a table's text is parsed into column arrays that the whole table shares.
 * A test owns the arrays, points one ColumnSink per column at them, and hands ParseChunk the text
 * with a ChunkRegion: start byte, number of records, first row and first line. It then looks at
 * the arrays, at the text pieces and at the fault or the notes in the result.
 */
#include "dataio/chunk_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvalix {
namespace {

// A chunk writes its own rows only, and tells the first text item of each column with its line.
TEST(ChunkParserTest, WritesItsRowsAndNotesTheFirstText) {
  const std::string text = "1,a\n2,b\n3,x\n4,#\n";
  TableLayout layout;
  layout.separator = Separator::Comma;
  // The table has six rows, and -1 marks those the chunk must leave alone: rows 0, 1 and 5.
  std::vector<double> values(6, -1.0);
  MissingMask numbers_missing(6);
  // One more than the rows, because row r's text ends at offsets[r + 1].
  std::vector<std::uint64_t> offsets(7, 0);
  MissingMask text_missing(6);
  std::vector<ColumnSink> sinks(2);
  sinks[0].plan = ColumnPlan::Numeric;
  sinks[0].values = values.data();
  sinks[0].missing = &numbers_missing;
  sinks[1].plan = ColumnPlan::Text;
  sinks[1].offsets = offsets.data();
  sinks[1].missing = &text_missing;
  sinks[1].piece = 0;
  // The records from line 2 on are rows 2 to 4 of the table.
  const ChunkRegion region{4, 3, 2, 2};
  const ChunkParse parse = ParseChunk(text, layout, region, sinks, 1, false);
  ASSERT_EQ(parse.fault, ChunkFault::None);
  EXPECT_EQ(values, (std::vector<double>{-1, -1, 2, 3, 4, -1}));
  EXPECT_EQ(parse.pieces[0], "bx");
  // Row 2 holds "b" and ends at 1, row 3 holds "x" and ends at 2, and the missing row 4 adds no
  // text and ends at 2 again.
  EXPECT_EQ(offsets, (std::vector<std::uint64_t>{0, 0, 0, 1, 2, 2, 0}));
  EXPECT_TRUE(text_missing.Test(4));
  EXPECT_EQ(text_missing.Count(), 1U);
  ASSERT_EQ(parse.text_notes.size(), 1U);
  EXPECT_EQ(parse.text_notes[0].column, 1);
  EXPECT_EQ(parse.text_notes[0].row, 2);
  EXPECT_EQ(parse.text_notes[0].line, 2);
  EXPECT_EQ(parse.text_notes[0].item, "b");
}

TEST(ChunkParserTest, FaultsStopTheChunk) {
  TableLayout layout;
  layout.separator = Separator::Comma;
  std::vector<double> values(4, 0.0);
  MissingMask missing(4);
  std::vector<ColumnSink> sinks(2);
  for (ColumnSink& sink : sinks) {
    sink.plan = ColumnPlan::Numeric;
    sink.values = values.data();
    sink.missing = &missing;
  }
  const ChunkParse count = ParseChunk("1,2\n3\n", layout, ChunkRegion{0, 2, 0, 10}, sinks, 0, false);
  EXPECT_EQ(count.fault, ChunkFault::FieldCount);
  EXPECT_EQ(count.fault_line, 11);
  EXPECT_EQ(count.fault_row, 1);
  EXPECT_EQ(count.fault_fields, 1U);
  // An infinity is noted as an illegal item but does not stop the chunk.
  const ChunkParse infinity = ParseChunk("1,inf\n", layout, ChunkRegion{0, 1, 0, 1}, sinks, 0, false);
  EXPECT_EQ(infinity.fault, ChunkFault::None);
  ASSERT_EQ(infinity.illegal_notes.size(), 1U);
  EXPECT_EQ(infinity.illegal_notes[0].item, "inf");
  // The region promises two records and the text holds one.
  const ChunkParse short_text = ParseChunk("1,2\n", layout, ChunkRegion{0, 2, 0, 1}, sinks, 0, false);
  EXPECT_EQ(short_text.fault, ChunkFault::RecordsShort);
}

TEST(ChunkParserTest, CodePage437TextComesOutInUtf8) {
  std::vector<std::uint64_t> offsets(2, 0);
  MissingMask missing(1);
  std::vector<ColumnSink> sinks(1);
  sinks[0].plan = ColumnPlan::Text;
  sinks[0].offsets = offsets.data();
  sinks[0].missing = &missing;
  sinks[0].piece = 0;
  // Byte 8E is Ä in code page 437; the last argument, true in this call alone, asks for the
  // conversion. The note carries the converted text too.
  const ChunkParse parse = ParseChunk("M\x8e\x8eR\x8e\n", TableLayout{}, ChunkRegion{0, 1, 0, 1}, sinks, 1, true);
  EXPECT_EQ(parse.pieces[0], "MÄÄRÄ");
  ASSERT_EQ(parse.text_notes.size(), 1U);
  EXPECT_EQ(parse.text_notes[0].item, "MÄÄRÄ");
}

}  // namespace
}  // namespace morvalix
