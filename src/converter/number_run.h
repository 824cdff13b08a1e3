#pragma once
// A run of numbers of the common form, taken where they stand in the input buffer and written into
// an output buffer: one after the other, apart by blanks, tabs and commas, and on across a single
// line end to a row that begins with a number, just as the converter's main loop would take them.
// A run needs nothing of the conversion but where it starts, so rows further on can be run on other
// threads, each into a buffer of its own, while the first is run on the converter's.

#include <cstddef>
#include <cstdint>

#include "line_writer.h"
#include "number_scan.h"
#include "number_text.h"

namespace zelmor {

/// Where a run stands, and what it has counted.
struct RunState {
  const char* at = nullptr;      // the next byte to take
  const char* limit = nullptr;   // the end of the bytes read; a 0 stands there and 64 readable bytes behind it
  const char* stop = nullptr;    // a row start where the run ends once it gets there; null for none
  char* out = nullptr;           // where the next output byte goes
  char* last_value = nullptr;    // a value may start at or before this: LineWriter::kValueRoom bytes follow it
  int item_count = 1;            // one more than the items on the current output line
  bool line_start = true;        // no item since the row began
  std::uint64_t lines = 0;       // the line ends taken
  std::uint64_t lost = 0;        // the values that lost digits
  std::uint64_t first_lost = 0;  // `lines` at the first of them
};

/// Why a run ended.
enum class RunEnd {
  Item,  // the next item is none that a run takes (at the start of the run: nothing was taken)
  Room,  // the output buffer has no room for another value
  Stop,  // the row start `stop` was reached
};

/// Takes numbers from `run.at` on until one of RunEnd's reasons; `kScan` reads them.
template <Scan kScan>
[[gnu::always_inline]] inline RunEnd RunNumbers(RunState& run) {
  const char* p = run.at;
  const char* const limit = run.limit;
  char* out = run.out;
  int item_count = run.item_count;
  RunEnd end = RunEnd::Item;
  for (;;) {
    if (out > run.last_value) {
      end = RunEnd::Room;
      break;
    }
    // A fifth item on the line goes to the next one, behind "&" and a line end. Both are written in
    // any case: a value that stays on the line is written over them.
    const bool wraps = item_count > LineWriter::kItemsPerLine;
    out[0] = '&';
    out[1] = '\n';
    char* const value = out + (wraps ? 2 : 0);
    // What cannot begin a number (a missing value, a name, the end of the bytes read) ends the run
    // at once, without the scan.
    scan::ScannedNumber n;
    if (!scan::MayBeginNumber(*p) || !scan::ScanNumber<kScan>(p, limit, n) || !scan::PlaceDigits(n, value)) break;
    value[kValueWidth] = ' ';
    out = value + kValueWidth + 1;
    item_count = (wraps ? 1 : item_count) + 1;
    if (scan::DropsDigits(n.integer, n.integer_count, n.fraction, n.fraction_count, n.exponent)) [[unlikely]] {
      if (run.lost++ == 0) run.first_lost = run.lines;
    }
    run.line_start = false;
    p = n.next;
    const char* const line_end = *p == '\r' && p[1] == '\n' ? p + 1 : p;
    if (*line_end == '\n' && scan::MayBeginNumber(line_end[1])) {
      // The row ends, as the main loop ends it, and the next one begins with a number.
      *out++ = '\n';
      item_count = 1;
      run.line_start = true;
      ++run.lines;
      p = line_end + 1;
      if (p == run.stop) {
        end = RunEnd::Stop;
        break;
      }
    }
  }
  run.at = p;
  run.out = out;
  run.item_count = item_count;
  return end;
}

}  // namespace zelmor
