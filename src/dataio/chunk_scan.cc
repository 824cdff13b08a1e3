/*
 * Finds the record ends, line ends and stopping point of one chunk without converting any value.
 * ScanChunk sets the bounds and hands a single ChunkScan to one of two scanners. The delimited one
 * jumps between special bytes and tracks quotes, since a line end inside them does not end a
 * record; the own-format one classifies each row and follows continuations.
 */
#include "dataio/chunk_scan.h"

namespace morvalix {
namespace {

// The scan of a delimited chunk: a record ends at a line end outside quotes, unless its text is
// blank.
void ScanDelimited(std::string_view text, ChunkScan& scan, const TableLayout& layout, bool in_quotes) {
  const char separator = layout.SeparatorByte();
  const char* base = text.data();
  const char* e = base + scan.end;
  const char* p = base + scan.begin;
  const char* record_start = p;
  // A line end inside quotes moves line_start but not record_start: a quote is judged within its
  // own line, while the test for text looks at the whole record.
  const char* line_start = p;
  // A record begun in the chunk before holds text: its quote.
  bool begun_before = in_quotes;
  const auto record_holds_text = [&](const char* upto) {
    if (begun_before) return true;
    for (const char* c = record_start; c < upto; ++c)
      if (!IsFieldBlank(*c, separator)) return true;
    return false;
  };
  const auto check_utf8 = [&](const char* at) {
    scan.high_bytes = true;
    const std::size_t length = Utf8SequenceLength(at, e);
    if (length == 0) scan.valid_utf8 = false;
    // An invalid byte is passed alone, so the byte after it is examined afresh.
    return at + (length == 0 ? 1 : length);
  };
  const auto end_inside = [&] {
    scan.open = scan.in_quotes = true;
    // The unfinished record counts as begun in data_rows but not in records, which counts ends.
    ++scan.data_rows;
  };
  // Inside quotes only the closing quote, line ends, a Ctrl+Z and the check of UTF-8 count;
  // false when the chunk or the text ends first.
  const auto skip_quoted = [&](const char* x) {
    for (;;) {
      const char* r = NextSpecialByte(x, e);
      if (r == e) {
        end_inside();
        return false;
      }
      const unsigned char d = static_cast<unsigned char>(*r);
      if (d == '"') {
        // A doubled quote stands for a quote within the field, and the field goes on.
        if (r + 1 < e && r[1] == '"') {
          x = r + 2;
          continue;
        }
        p = r + 1;
        return true;
      }
      if (d == '\n' || d == '\r') {
        ++scan.lines;
        scan.quoted_line_end = true;
        x = r + LineEndLength(r, e);
        line_start = x;
        continue;
      }
      if (d == kCtrlZ) {
        scan.stops = true;
        scan.stop = static_cast<std::size_t>(r - base);
        end_inside();
        return false;
      }
      x = check_utf8(r);
    }
  };
  if (in_quotes && !skip_quoted(p)) return;
  for (;;) {
    const char* q = NextSpecialByte(p, e);
    if (q == e) {
      // A last record without a line end counts here. After a line end record_start equals e, so
      // nothing is counted twice.
      if (record_holds_text(e)) {
        ++scan.records;
        ++scan.data_rows;
      }
      return;
    }
    const unsigned char c = static_cast<unsigned char>(*q);
    if (c > 127) {
      p = check_utf8(q);
      continue;
    }
    if (c == kCtrlZ) {
      scan.stops = true;
      scan.stop = static_cast<std::size_t>(q - base);
      if (record_holds_text(q)) {
        ++scan.records;
        ++scan.data_rows;
      }
      return;
    }
    if (c == '"') {
      // A quote that opens no field is an ordinary byte, and a line end after it still ends the
      // record.
      if (!OpensQuotedField(line_start, q, separator)) {
        p = q + 1;
        continue;
      }
      if (!skip_quoted(q + 1)) return;
      continue;
    }
    // A line end outside quotes.
    if (record_holds_text(q)) {
      ++scan.records;
      ++scan.data_rows;
    }
    // Only the first record can come from the chunk before. Left set, the flag would make every
    // later blank line count as a record.
    begun_before = false;
    ++scan.lines;
    p = q + LineEndLength(q, e);
    record_start = line_start = p;
    // Moved past blank lines as well. With a comma as separator, the lines a,1 then a blank one
    // then "x and y",2 give 2 records, 4 line ends and an open_line of 4.
    scan.open_start = static_cast<std::size_t>(p - base);
    scan.open_line = scan.lines;
  }
}

// The scan of a chunk of the own format, a line at a time.
void ScanOwn(std::string_view text, ChunkScan& scan) {
  const char* base = text.data();
  const char* e = base + scan.end;
  const char* p = base + scan.begin;
  while (p < e) {
    const char* line_start = p;
    bool high = false;
    bool valid = true;
    bool marked = false;  // a quote or a "!" stands in the row
    const char* q = p;
    for (;;) {
      q = NextOwnSpecialByte(q, e);
      if (q == e || *q == '\n' || *q == '\r' || *q == kCtrlZ) break;
      if (static_cast<unsigned char>(*q) > 127) {
        high = true;
        std::size_t length = Utf8SequenceLength(q, e);
        if (length == 0) {
          valid = false;
          length = 1;
        }
        q += length;
      } else {
        marked = true;
        ++q;
      }
    }
    const std::string_view row(line_start, static_cast<std::size_t>(q - line_start));
    const OwnLine own = marked ? ReadOwnLine(row, true) : ReadPlainOwnLine(row, true);
    // Returns before the UTF-8 findings are merged, because the END row lies after the stop and
    // its bytes do not count.
    if (own.kind == OwnLineKind::End) {
      scan.stops = true;
      scan.stop = static_cast<std::size_t>(line_start - base);
      return;
    }
    scan.high_bytes = scan.high_bytes || high;
    scan.valid_utf8 = scan.valid_utf8 && valid;
    if (own.kind == OwnLineKind::Data) {
      // Only a record's first row sets the start. A record continued over three rows adds 3 to
      // data_rows and 1 to records, and open_start stays at the first of them.
      if (!scan.open) {
        scan.open_start = static_cast<std::size_t>(line_start - base);
        scan.open_line = scan.lines;
      }
      ++scan.data_rows;
      scan.open = own.continued;
      if (!own.continued) ++scan.records;
    }
    // The row before the Ctrl+Z has been counted by now, so data in front of it on the same line
    // is kept.
    if (q < e && *q == kCtrlZ) {
      scan.stops = true;
      scan.stop = static_cast<std::size_t>(q - base);
      return;
    }
    const std::size_t line_end = LineEndLength(q, e);
    if (line_end > 0) ++scan.lines;
    p = q + line_end;
    if (line_end == 0) break;
  }
}

}  // namespace

ChunkScan ScanChunk(std::string_view text, std::size_t begin, std::size_t end, const TableLayout& layout,
                    bool in_quotes) {
  ChunkScan scan;
  scan.begin = begin;
  scan.end = end;
  // Without a Ctrl+Z or an END row, stop remains the chunk's end.
  scan.stop = end;
  scan.open_start = begin;
  if (layout.OwnFormat()) {
    ScanOwn(text, scan);
  } else {
    ScanDelimited(text, scan, layout, in_quotes);
  }
  return scan;
}

}  // namespace morvalix
