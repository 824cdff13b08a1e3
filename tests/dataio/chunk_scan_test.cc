/*
 * Checks the quick first pass over a table's text, which counts lines and records and finds where
 * the text stops, before the records are parsed. Its counts are held against ReadRecord, the
 * reader that takes records one by one, for whole texts and for texts cut in two. What one chunk
 * must tell the next is whether it ended inside quotes, and the last test passes that on.
 */
#include "dataio/chunk_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvalix {
namespace {

TableLayout Delimited(Separator separator) {
  TableLayout layout;
  layout.separator = separator;
  return layout;
}

// The number of records ReadRecord reads in `text`.
std::size_t RecordsRead(const std::string& text, const TableLayout& layout) {
  std::size_t count = 0;
  // ReadRecord moves `pos` and `line` forward itself; the loop ends at its first answer that is
  // not a record.
  std::size_t pos = 0;
  std::int64_t line = 1;
  Record record;
  while (ReadRecord(text, pos, line, layout, true, record) == RecordRead::Record) ++count;
  return count;
}

// The first step's count of records and lines agrees with what ReadRecord reads, for every
// chunk boundary at a line start.
TEST(ChunkScanTest, CountsWhatRecordsRead) {
  struct Case {
    const char* name;
    std::string text;
    TableLayout layout;
  };
  // Between them the texts mix CR LF, LF and a lone CR, and hold empty rows, a row of blanks, a
  // comment inside a continued record and a last row without a line end.
  const std::vector<Case> cases = {
      {"comma", "1,2\r\n\r\n3,4\n  \n5,\"6\"\r7,8", Delimited(Separator::Comma)},
      {"own format", "1 2 &\n! c\n3\n\n4 5\nx \"y z\" &\n&\n1\n", TableLayout{}},
      {"tabs", "\t\n1\t2\n\n", Delimited(Separator::Tab)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t records = RecordsRead(c.text, c.layout);
    const ChunkScan whole = ScanChunk(c.text, 0, c.text.size(), c.layout);
    EXPECT_EQ(static_cast<std::size_t>(whole.records), records);
    EXPECT_FALSE(whole.open);
    // The cut may fall inside a record continued with &, which must then be counted by exactly one
    // of the two scans. None of these texts has a line end inside quotes, so the second scan needs
    // no state from the first.
    for (std::size_t split = NextLineStart(c.text, 0); split < c.text.size(); split = NextLineStart(c.text, split)) {
      SCOPED_TRACE(split);
      const ChunkScan a = ScanChunk(c.text, 0, split, c.layout);
      const ChunkScan b = ScanChunk(c.text, split, c.text.size(), c.layout);
      EXPECT_EQ(a.lines + b.lines, whole.lines);
      EXPECT_EQ(static_cast<std::size_t>(a.records + b.records), records);
    }
  }
}

TEST(ChunkScanTest, FindsTheEndOfTheTextAndTheEncoding) {
  const std::string own = "1 2\n3 4\n  end\n5 6\n";
  const ChunkScan end_row = ScanChunk(own, 0, own.size(), TableLayout{});
  EXPECT_TRUE(end_row.stops);
  // The two rows before it take 8 bytes, so the stop is the start of the END row, not its first
  // letter at byte 10.
  EXPECT_EQ(end_row.stop, 8U);
  EXPECT_EQ(end_row.records, 2);
  const std::string ctrl_z = "1,2\n3,4\x1a\xff\n";
  const ChunkScan z = ScanChunk(ctrl_z, 0, ctrl_z.size(), Delimited(Separator::Comma));
  EXPECT_TRUE(z.stops);
  // The Ctrl+Z is byte 7, and the record it cuts off counts although no line end follows.
  EXPECT_EQ(z.stop, 7U);
  EXPECT_EQ(z.records, 2);
  EXPECT_TRUE(z.valid_utf8);  // the byte after the Ctrl+Z is no text
  const std::string utf8 = "M\xc3\xa4\xc3\xa4r\xc3\xa4,\xc5\x82\n";
  EXPECT_TRUE(ScanChunk(utf8, 0, utf8.size(), Delimited(Separator::Comma)).valid_utf8);
  // A lone byte 84 cannot begin a UTF-8 character.
  const std::string cp437 = "M\x84\x84r\x84,1\n";
  EXPECT_FALSE(ScanChunk(cp437, 0, cp437.size(), Delimited(Separator::Comma)).valid_utf8);
  const std::string quoted = "\"a\nb\",1\n";
  EXPECT_TRUE(ScanChunk(quoted, 0, quoted.size(), Delimited(Separator::Comma)).quoted_line_end);
  // The first three bytes are the quote, the a and the line end, so the scan stops with the quotes
  // still open.
  const ChunkScan open = ScanChunk(quoted, 0, 3, Delimited(Separator::Comma));
  EXPECT_TRUE(open.in_quotes);
}

// A chunk that begins inside the quotes the chunk before left open counts the record that they
// belong to.
TEST(ChunkScanTest, BeginsInsideQuotes) {
  const std::string text = "1,\"a\nb\nc\",2\n3,4\n";
  // The split is after the first line end, byte 5, although that line end lies inside quotes.
  const std::size_t split = NextLineStart(text, 0);
  const ChunkScan a = ScanChunk(text, 0, split, Delimited(Separator::Comma));
  EXPECT_TRUE(a.in_quotes);
  EXPECT_EQ(a.records, 0);
  // The record is counted where it ends: none in the first chunk, two in the second, and the lines
  // add up as 1 + 3.
  const ChunkScan b = ScanChunk(text, split, text.size(), Delimited(Separator::Comma), a.in_quotes);
  EXPECT_FALSE(b.in_quotes);
  EXPECT_EQ(b.records, 2);
  EXPECT_EQ(a.lines + b.lines, 4);
}

}  // namespace
}  // namespace morvalix
