#include "dataio/table_records.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "dosutil/quick_decimal.h"

namespace morvalix {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

constexpr std::uint64_t Broadcast(unsigned char c) { return kOnes * c; }
// The high bit of each zero byte of `v`; the lowest one marked is always a true zero byte.
constexpr std::uint64_t ZeroBytes(std::uint64_t v) { return (v - kOnes) & ~v & kHighs; }

bool IsSpecialByte(unsigned char c) { return c == '\n' || c == '\r' || c == '"' || c == kCtrlZ || c > 127; }

// Separates the items of the own format: blanks, control characters and commas.
bool IsItemSeparator(char c) { return static_cast<unsigned char>(c) <= 32 || c == ','; }

bool IsContinuationMark(char c) { return c == '&' || c == '*' || c == '\\'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The first position of `word` (upper case) in `text`, ignoring letter case; npos when absent.
std::size_t FindIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < word.size() && Upper(text[i + k]) == word[k]) ++k;
    if (k == word.size()) return i;
  }
  return std::string_view::npos;
}

// The own format's end row: let p be the later of the first END and the first LOPPU; the row
// ends the data when everything in front of p is blank. p is then the row's first character
// other than a blank, so a row that begins otherwise is no end row.
bool IsEndRow(std::string_view row) {
  std::size_t first = 0;
  while (first < row.size() && static_cast<unsigned char>(row[first]) <= 32) ++first;
  if (first == row.size()) return false;
  const char c = Upper(row[first]);
  if (c != 'E' && c != 'L') return false;
  const std::size_t end = FindIgnoringCase(row, "END");
  const std::size_t loppu = FindIgnoringCase(row, "LOPPU");
  std::size_t p = std::string_view::npos;
  if (end != std::string_view::npos) p = end;
  if (loppu != std::string_view::npos && (p == std::string_view::npos || loppu > p)) p = loppu;
  return p == first;
}

std::size_t TrimmedLength(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 32) --n;
  return n;
}

// The line ends in [first, last); a CR LF counts once.
std::int64_t CountLineEnds(const char* first, const char* last) {
  std::int64_t count = 0;
  for (const char* p = first; p < last; ++p) {
    if (*p == '\n') {
      ++count;
    } else if (*p == '\r' && (p + 1 >= last || p[1] != '\n')) {
      ++count;
    }
  }
  return count;
}

// Splits the own format's `content` into the record's items; false when a quote is not closed.
bool SplitOwnItems(std::string_view content, Record& record) {
  std::size_t i = 0;
  const std::size_t n = content.size();
  while (i < n) {
    while (i < n && IsItemSeparator(content[i])) ++i;
    if (i >= n) break;
    FieldSpan span;
    span.offset = record.bytes.size();
    span.copied = true;
    if (content[i] == '"') {
      span.quoted = true;
      const std::size_t open = i;
      ++i;
      bool closed = false;
      while (i < n) {
        if (content[i] == '"') {
          if (i + 1 < n && content[i + 1] == '"') {
            record.bytes.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        record.bytes.push_back(content[i++]);
      }
      if (!closed) {
        record.fault_item.assign(content.substr(open));
        return false;
      }
    }
    // An unquoted item, or what follows a closing quote up to the separator.
    const std::size_t from = i;
    while (i < n && !IsItemSeparator(content[i])) ++i;
    record.bytes.append(content.substr(from, i - from));
    span.length = record.bytes.size() - span.offset;
    record.fields.push_back(span);
  }
  return true;
}

// What a byte is to a plain row of the own format: Number for one that may begin a number
// (a digit, "-", "."), Item for any other of an item. The kinds that end an item come last.
enum class OwnByte : unsigned char { Number, Item, Other, Separator, LineEnd };

constexpr std::array<OwnByte, 256> kOwnBytes = [] {
  std::array<OwnByte, 256> kinds{};
  kinds.fill(OwnByte::Item);
  for (int c = '0'; c <= '9'; ++c) kinds[static_cast<std::size_t>(c)] = OwnByte::Number;
  kinds['-'] = kinds['.'] = OwnByte::Number;
  for (int c = 0; c <= 32; ++c) kinds[static_cast<std::size_t>(c)] = OwnByte::Separator;
  kinds[','] = OwnByte::Separator;
  kinds['\n'] = kinds['\r'] = OwnByte::LineEnd;
  kinds['"'] = kinds['!'] = OwnByte::Other;
  return kinds;
}();

OwnByte KindOf(char c) { return kOwnBytes[static_cast<unsigned char>(c)]; }

// True when an item ends before `p`: at a blank, a comma, a line end or the text's end.
bool EndsItem(const char* p, const char* end) { return p == end || KindOf(*p) >= OwnByte::Separator; }

// True when only blanks other than line ends stand from `p` to the line's end.
bool BlankToLineEnd(const char* p, const char* end) {
  while (p < end && KindOf(*p) == OwnByte::Separator && *p != ',') ++p;
  return p == end || KindOf(*p) == OwnByte::LineEnd;
}

// True when an item of the own format ends before `p`, or a continuation mark there ends the row.
bool EndsOwnItem(const char* p, const char* end) {
  return EndsItem(p, end) || (IsContinuationMark(*p) && BlankToLineEnd(p + 1, end));
}

// The high bit of each byte of `v` that is zero, every one of them (no borrow reaches the next).
constexpr std::uint64_t EachZeroByte(std::uint64_t v) { return ~(((v & ~kHighs) + ~kHighs) | v) & kHighs; }

// The first byte from `p` that is no space; `end` when none. The runs of blanks that align the
// own format's columns are passed eight bytes at a time.
const char* SkipSpaces(const char* p, const char* end) {
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    const std::uint64_t others = ~EachZeroByte(w ^ Broadcast(' ')) & kHighs;
    if (others != 0) return p + (std::countr_zero(others) >> 3);
    p += 8;
  }
  while (p < end && *p == ' ') ++p;
  return p;
}

// The eight bytes from `p` with '0' taken out of each, a digit's value where a digit stands, and
// the high bit of each byte that is no digit. A byte that is no digit is above 9 then: it has
// its high bit, or adding 0x76 sets it; only a byte from 128 on carries into the next, and no
// digit and no point does.
struct DigitRun {
  std::uint64_t values = 0;
  std::uint64_t others = 0;
};

DigitRun DigitsAt(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  const std::uint64_t values = w ^ Broadcast('0');
  return DigitRun{values, ((values + Broadcast(0x76)) | values) & kHighs};
}

// The digits before the first byte that `others` marks, which is not 0.
unsigned DigitCount(std::uint64_t others) { return static_cast<unsigned>(std::countr_zero(others)) >> 3; }

// The number that eight digit values make, the first (the most significant) in the lowest byte.
std::uint64_t EightDigitsValue(std::uint64_t values) {
  values = values * 10 + (values >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
  return (((values & kPairs) * (100 + (1000000ULL << 32))) + (((values >> 16) & kPairs) * (1 + (10000ULL << 32)))) >>
         32;
}

// The low `n` bytes of a word (0 to 8).
constexpr std::uint64_t kLowBytes[] = {
    0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF};

// 10^(8 - n), and its negative, for the n digits before the point: the divisors that give the
// value of eight digit places filled with the number's digits and zeros behind them.
constexpr double kShortDivisors[2][9] = {{1e8, 1e7, 1e6, 1e5, 1e4, 1e3, 1e2, 1e1, 1e0},
                                         {-1e8, -1e7, -1e6, -1e5, -1e4, -1e3, -1e2, -1e1, -1e0}};

// Reads the number at `p` as ReadQuickDecimal does when it is short: an optional "-", digits
// with perhaps a point among or after them, one to eight digits in all, no more than seven on
// either side of the point, followed by a blank, a comma or a line end. The end of the number,
// or null for any other text. At least 17 bytes must stand from `p`.
const char* ReadShortDecimal(const char* p, double& value) {
  const bool negative = *p == '-';
  const char* s = p + (negative ? 1 : 0);
  const DigitRun run = DigitsAt(s);
  if (run.others == 0) return nullptr;
  const unsigned whole_count = DigitCount(run.others);
  // The digits one after the other from the lowest byte, the point left out.
  std::uint64_t digits = 0;
  unsigned count = 0;
  const char* e = s + whole_count;
  if (*e != '.') {
    digits = run.values & kLowBytes[whole_count];
    count = whole_count;
  } else if (const std::uint64_t after = run.others & (run.others - 1); after != 0) {
    // The number ends within the eight bytes: the digits after the point move down one byte.
    const unsigned end_place = DigitCount(after);
    const std::uint64_t low = kLowBytes[whole_count];
    count = end_place - 1;
    digits = ((run.values & low) | ((run.values >> 8) & ~low)) & kLowBytes[count];
    e = s + end_place;
  } else {
    const DigitRun fraction = DigitsAt(e + 1);
    if (fraction.others == 0) return nullptr;
    const unsigned fraction_count = DigitCount(fraction.others);
    count = whole_count + fraction_count;
    if (count > 8) return nullptr;
    digits = (run.values & kLowBytes[whole_count]) |
             ((fraction.values & kLowBytes[fraction_count]) << (8 * whole_count));
    e += 1 + fraction_count;
  }
  if (count == 0 || KindOf(*e) < OwnByte::Separator) return nullptr;
  // The eight places hold the digits times 10^(8 - count), and the divisor is that over the
  // power of ten of the decimals: both are exact, and so the correctly rounded quotient is the
  // nearest double to the decimal, as ReadQuickDecimal gives it.
  value = static_cast<double>(EightDigitsValue(digits)) / kShortDivisors[negative ? 1 : 0][whole_count];
  return e;
}

// Reads the short numbers between spaces from `p` before `roomy_words` (24 bytes before the
// text's end) as ReadShortDecimal reads them, item by item into values[at] with missing[at] 0,
// `at` moving on by `stride`, until `last`. Where it stopped: at a byte that is neither a space
// nor the start of a short number, or at or after `roomy_words`.
[[gnu::noinline]] const char* ReadShortNumbers(const char* p, const char* roomy_words, double* values,
                                               unsigned char* missing, std::size_t& at, std::size_t last,
                                               std::size_t stride) {
  std::size_t next = at;
  while (p < roomy_words) {
    // The spaces that align the columns, eight at a time: the first byte that is none holds the
    // lowest bit that differs from them.
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    const std::uint64_t others = w ^ Broadcast(' ');
    if (others == 0) {
      p += 8;
      continue;
    }
    p += std::countr_zero(others) >> 3;
    if (KindOf(*p) != OwnByte::Number || next == last) break;
    const char* number_end = ReadShortDecimal(p, values[next]);
    if (number_end == nullptr) break;
    missing[next] = 0;
    next += stride;
    p = number_end;
  }
  at = next;
  return p;
}

// The first byte from `p` that is of no item (OwnByte::Number or OwnByte::Item); `end` when none.
const char* SkipItem(const char* p, const char* end) {
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    // Bytes up to 34 (the blanks, "!" and the quote; those from 128 on are items), and commas.
    static_assert('!' == 33 && '"' == 34);
    const std::uint64_t low = ~(((w & ~kHighs) + Broadcast(0x80 - 35)) | w) & kHighs;
    const std::uint64_t stops = low | EachZeroByte(w ^ Broadcast(','));
    if (stops != 0) return p + (std::countr_zero(stops) >> 3);
    p += 8;
  }
  while (p < end && KindOf(*p) <= OwnByte::Item) ++p;
  return p;
}

// A row of the own format read by PlainOwnRow.
struct PlainRow {
  OwnLineKind kind = OwnLineKind::Empty;
  bool continued = false;
  std::size_t next = 0;
  bool has_end = false;
};

// Reads the row at `pos` in one pass when it is plain: no quote, no "!", and (with `data_rows`)
// no item that begins with a letter of END or LOPPU. Its items are added to `record` as they
// stand in the text, as ReadOwnLine and SplitOwnItems would find them. False, with nothing
// added, for any other row.
bool PlainOwnRow(std::string_view text, std::size_t pos, bool data_rows, Record& record, PlainRow& row) {
  const char* begin = text.data() + pos;
  const char* end = text.data() + text.size();
  const std::size_t first_field = record.fields.size();
  const char* p = begin;
  for (;;) {
    p = SkipSpaces(p, end);
    if (p == end || KindOf(*p) == OwnByte::LineEnd) break;
    if (KindOf(*p) == OwnByte::Separator) {
      ++p;
      continue;
    }
    if (KindOf(*p) == OwnByte::Other ||
        (data_rows && record.fields.size() == first_field && (Upper(*p) == 'E' || Upper(*p) == 'L'))) {
      record.fields.resize(first_field);
      return false;
    }
    const char* item = p;
    p = SkipItem(p, end);
    record.fields.push_back(
        FieldSpan{static_cast<std::size_t>(item - text.data()), static_cast<std::size_t>(p - item), false, false});
  }
  const std::size_t line_end = LineEndLength(p, end);
  row.has_end = line_end > 0;
  row.next = static_cast<std::size_t>(p - text.data()) + line_end;
  const char* last = p;
  while (last > begin && static_cast<unsigned char>(last[-1]) <= 32) --last;
  row.continued = false;
  if (last == begin) {
    row.kind = OwnLineKind::Empty;
    return true;
  }
  row.kind = OwnLineKind::Data;
  // A mark that is the row's last character other than a blank ends its last item (a comma is
  // no blank); the item loses it, and an item of the mark alone is none.
  if (IsContinuationMark(last[-1])) {
    row.continued = true;
    if (--record.fields.back().length == 0) record.fields.pop_back();
  }
  return true;
}

RecordRead ReadOwnRecord(std::string_view text, std::size_t& pos, std::int64_t& line, bool data_rows, Record& record) {
  bool started = false;
  for (;;) {
    if (pos >= text.size()) {
      if (!started) return RecordRead::TextEnd;
      record.fault = RecordFault::ContinuedAtEnd;
      record.fault_line = record.first_line;
      return RecordRead::Fault;
    }
    if (PlainRow plain; PlainOwnRow(text, pos, data_rows, record, plain)) {
      if (plain.kind == OwnLineKind::Data && !started) {
        started = true;
        record.first_line = line;
      }
      pos = plain.next;
      line += plain.has_end ? 1 : 0;
      if (plain.kind == OwnLineKind::Data && !plain.continued) return RecordRead::Record;
      continue;
    }
    const LineSpan span = LineAt(text, pos);
    const OwnLine own = ReadOwnLine(span.text, data_rows);
    if (own.kind == OwnLineKind::End) return RecordRead::DataEnd;
    if (own.kind == OwnLineKind::Data) {
      if (!started) {
        started = true;
        record.first_line = line;
      }
      if (!SplitOwnItems(own.content, record)) {
        record.fault = RecordFault::QuoteNotClosed;
        record.fault_line = line;
        pos = span.next;
        line += span.has_end ? 1 : 0;
        return RecordRead::Fault;
      }
    }
    pos = span.next;
    line += span.has_end ? 1 : 0;
    if (own.kind == OwnLineKind::Data && !own.continued) return RecordRead::Record;
  }
}

RecordRead ReadDelimitedRecord(std::string_view text, std::size_t& pos, std::int64_t& line, const TableLayout& layout,
                               Record& record) {
  const char separator = layout.SeparatorByte();
  for (;;) {
    if (pos >= text.size()) return RecordRead::TextEnd;
    const LineSpan span = LineAt(text, pos);
    bool blank = true;
    for (const char c : span.text) blank = blank && IsFieldBlank(c, separator);
    if (!blank) break;
    pos = span.next;
    line += span.has_end ? 1 : 0;
  }
  record.first_line = line;
  const char* p = text.data() + pos;
  const char* end = text.data() + text.size();
  std::string scratch;
  for (;;) {
    FieldText field;
    std::int64_t lines = 0;
    const char* field_start = p;
    const FieldEnd how = ReadDelimitedField(p, end, layout, scratch, field, lines);
    if (how == FieldEnd::QuoteNotClosed) {
      record.fault = RecordFault::QuoteNotClosed;
      record.fault_line = line;
      const LineSpan rest = LineAt(text, static_cast<std::size_t>(field_start - text.data()));
      record.fault_item.assign(rest.text);
      pos = text.size();
      return RecordRead::Fault;
    }
    const std::int64_t inside = how == FieldEnd::LineEnd ? lines - 1 : lines;
    if (inside > 0) record.quoted_line_end = true;
    line += lines;
    // A field read in place is taken from the text; one put together in `scratch`, copied.
    if (field.text.data() != scratch.data()) {
      record.fields.push_back(
          FieldSpan{static_cast<std::size_t>(field.text.data() - text.data()), field.text.size(), field.quoted, false});
    } else {
      record.fields.push_back(FieldSpan{record.bytes.size(), field.text.size(), field.quoted, true});
      record.bytes.append(field.text);
    }
    if (how != FieldEnd::Separator) break;
  }
  pos = static_cast<std::size_t>(p - text.data());
  return RecordRead::Record;
}

}  // namespace

bool ReadNumericOwnRecord(std::string_view text, std::size_t& pos, std::int64_t& line, std::size_t items,
                          double* values, unsigned char* missing, std::size_t stride) {
  const char* p = text.data() + pos;
  const char* end = text.data() + text.size();
  // Before `roomy` at least 17 bytes stand, before `roomy_words` 8 more: words are read there
  // without a look at the end.
  const char* roomy = text.size() > 16 ? end - 16 : text.data();
  const char* roomy_words = text.size() > 24 ? end - 24 : text.data();
  std::int64_t lines = 0;
  // Item i goes to place i * stride; `at` is the next item's place, `last` is the place after
  // the last item's.
  std::size_t at = 0;
  const std::size_t last = items * stride;
  bool quick = true;  // the record's numbers have been short
  for (;;) {
    // One row: its items up to its line end, or to a mark that continues the record.
    bool graphic = false;  // the row holds more than blanks: it is a row of data
    bool continued = false;
    for (;;) {
      // Most items are short numbers between spaces. Where one is not, the record's others are
      // read by the general loop.
      if (quick) {
        const std::size_t before = at;
        p = ReadShortNumbers(p, roomy_words, values, missing, at, last, stride);
        graphic = graphic || at != before;
      }
      // It stops at a byte that is no space, unless near the end.
      if (p >= roomy_words || !quick) {
        p = SkipSpaces(p, end);
        if (p == end) break;
      }
      const char c = *p;
      const OwnByte kind = KindOf(c);
      if (kind == OwnByte::Number) {
        if (at == last) return false;
        double& value = values[at];
        // A number that ReadShortNumbers left is no short one; near the end, it did not look. Any
        // other by the quick reading or the general one.
        const char* item_end = nullptr;
        if (p < roomy_words) {
          quick = false;
        } else if (p < roomy) {
          item_end = ReadShortDecimal(p, value);
        }
        if (item_end == nullptr) {
          item_end = ReadQuickDecimal(p, end, value);
          if (item_end == nullptr) {
            // The general reading, as ReadItem does it: a finite double read whole.
            const std::from_chars_result read = std::from_chars(p, end, value);
            if (read.ec == std::errc() && std::isfinite(value)) item_end = read.ptr;
          }
          // The item must end where the number does: at a blank, a comma, the line's end or a
          // mark that ends the row.
          if (item_end == nullptr || !EndsOwnItem(item_end, end)) return false;
        }
        missing[at] = 0;
        at += stride;
        graphic = true;
        p = item_end;
        continue;
      }
      if (kind == OwnByte::LineEnd) break;
      if (kind == OwnByte::Separator) {
        // A Ctrl+Z ends the text: the record is left to the reading that stops there.
        if (c == kCtrlZ) return false;
        graphic = graphic || c == ',';
        ++p;
        continue;
      }
      graphic = true;
      if (c == '#' && EndsOwnItem(p + 1, end)) {
        if (at == last) return false;
        values[at] = 0.0;
        missing[at] = 1;
        at += stride;
        ++p;
        continue;
      }
      if (!IsContinuationMark(c) || !BlankToLineEnd(p + 1, end)) return false;
      continued = true;
      ++p;
      while (p < end && KindOf(*p) == OwnByte::Separator) {
        if (*p == kCtrlZ) return false;
        ++p;
      }
      break;
    }
    const std::size_t line_end = LineEndLength(p, end);
    p += line_end;
    lines += line_end > 0 ? 1 : 0;
    if (graphic && !continued) break;
    // The text ends with the record still open: ReadRecord tells the fault.
    if (p == end) return false;
  }
  if (at != last) return false;
  pos = static_cast<std::size_t>(p - text.data());
  line += lines;
  return true;
}

bool ReadNumericOwnRecord(std::string_view text, std::size_t& pos, std::int64_t& line, std::span<double> values,
                          std::span<unsigned char> missing) {
  return ReadNumericOwnRecord(text, pos, line, values.size(), values.data(), missing.data(), 1);
}

char TableLayout::SeparatorByte() const {
  switch (separator) {
    case Separator::Comma:
      return ',';
    case Separator::Semicolon:
      return ';';
    case Separator::Tab:
      return '\t';
    case Separator::Pipe:
      return '|';
    case Separator::Blanks:
      break;
  }
  return 0;
}

std::string_view DescribeLayout(const TableLayout& layout) {
  switch (layout.separator) {
    case Separator::Comma:
      return "COMMA SEPARATED";
    case Separator::Semicolon:
      return layout.decimal_comma ? "SEMICOLON SEPARATED, DECIMAL COMMA" : "SEMICOLON SEPARATED";
    case Separator::Tab:
      return "TAB SEPARATED";
    case Separator::Pipe:
      return "| SEPARATED";
    case Separator::Blanks:
      break;
  }
  return "BLANK SEPARATED";
}

std::size_t Utf8SequenceLength(const char* p, const char* end) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(p[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  const auto continuation = [&](std::size_t i) { return p + i < end && (byte(i) & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) return continuation(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (b0 == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
    if (b0 == 0xED && byte(1) > 0x9F) return 0;  // a surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (b0 == 0xF0 && byte(1) < 0x90) return 0;  // overlong
    if (b0 == 0xF4 && byte(1) > 0x8F) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

namespace {

// The first byte from `p` that is a line end, a quote, a Ctrl+Z, above 127 or `also`.
const char* NextByteOf(const char* p, const char* end, char also) {
#if defined(__SSE2__)
  // Sixteen bytes at a time where the machine compares them at once; the high bit of each byte
  // marks those above 127 by itself.
  using Bytes16 = unsigned char __attribute__((vector_size(16)));
  using Chars16 = char __attribute__((vector_size(16)));
  const auto extra = static_cast<unsigned char>(also);
  while (end - p >= 16) {
    Bytes16 bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const auto hits = (bytes == '\n') | (bytes == '\r') | (bytes == '"') |
                      (bytes == static_cast<unsigned char>(kCtrlZ)) | (bytes == extra);
    const auto marks = static_cast<unsigned>(__builtin_ia32_pmovmskb128(reinterpret_cast<Chars16>(hits)) |
                                             __builtin_ia32_pmovmskb128(reinterpret_cast<Chars16>(bytes)));
    if (marks != 0) return p + std::countr_zero(marks);
    p += 16;
  }
#endif
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    const std::uint64_t marks = ZeroBytes(w ^ Broadcast('\n')) | ZeroBytes(w ^ Broadcast('\r')) |
                                ZeroBytes(w ^ Broadcast('"')) | ZeroBytes(w ^ Broadcast(kCtrlZ)) |
                                ZeroBytes(w ^ Broadcast(static_cast<unsigned char>(also))) | (w & kHighs);
    if (marks != 0) return p + (std::countr_zero(marks) >> 3);
    p += 8;
  }
  while (p < end && !IsSpecialByte(static_cast<unsigned char>(*p)) && *p != also) ++p;
  return p;
}

}  // namespace

// A line end stands in for the byte that NextSpecialByte has no more of.
const char* NextSpecialByte(const char* p, const char* end) { return NextByteOf(p, end, '\n'); }

const char* NextOwnSpecialByte(const char* p, const char* end) { return NextByteOf(p, end, '!'); }

LineSpan LineAt(std::string_view text, std::size_t pos) {
  const char* begin = text.data() + pos;
  const char* end = text.data() + text.size();
  const char* p = begin;
  while (p < end && *p != '\n' && *p != '\r') {
    const char* q = NextSpecialByte(p, end);
    if (q == end || *q == '\n' || *q == '\r') {
      p = q;
      break;
    }
    p = q + 1;
  }
  LineSpan span;
  span.text = std::string_view(begin, static_cast<std::size_t>(p - begin));
  const std::size_t line_end = LineEndLength(p, end);
  span.has_end = line_end > 0;
  span.next = static_cast<std::size_t>(p - text.data()) + line_end;
  return span;
}

bool IsCommentLine(std::string_view line) {
  for (const char c : line) {
    if (c == '!') return true;
    if (static_cast<unsigned char>(c) > 32) return false;
  }
  return false;
}

bool IsBlankLine(std::string_view line) {
  for (const char c : line)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

OwnLine ReadPlainOwnLine(std::string_view line, bool data_rows) {
  OwnLine own;
  std::size_t first = 0;
  while (first < line.size() && static_cast<unsigned char>(line[first]) <= 32) ++first;
  if (first == line.size()) return own;
  std::string_view content = line.substr(0, TrimmedLength(line));
  // Only a row that begins with a letter of END or LOPPU may be an END row.
  const char c = Upper(line[first]);
  if (data_rows && (c == 'E' || c == 'L') && IsEndRow(content)) {
    own.kind = OwnLineKind::End;
    return own;
  }
  own.kind = OwnLineKind::Data;
  if (IsContinuationMark(content.back())) {
    own.continued = true;
    content.remove_suffix(1);
    content = content.substr(0, TrimmedLength(content));
  }
  own.content = content;
  return own;
}

OwnLine ReadOwnLine(std::string_view line, bool data_rows) {
  OwnLine own;
  if (IsCommentLine(line)) {
    own.kind = OwnLineKind::Comment;
    return own;
  }
  // Most rows hold neither a quote nor a comment: their last character is the one to look at.
  if (std::memchr(line.data(), '"', line.size()) == nullptr && std::memchr(line.data(), '!', line.size()) == nullptr)
    return ReadPlainOwnLine(line, data_rows);
  // The first "!" outside quotes begins a comment; a quote opens only at an item's start, so
  // that 5" in an item is a character of it. The last character outside quotes may be a mark.
  std::size_t length = line.size();
  bool in_quotes = false;
  bool item_start = true;
  std::size_t last_outside = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (in_quotes) {
      if (c == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          ++i;
        } else {
          in_quotes = false;
        }
      }
      continue;
    }
    if (c == '!') {
      length = i;
      break;
    }
    if (c == '"' && item_start) {
      in_quotes = true;
      item_start = false;
      continue;
    }
    item_start = IsItemSeparator(c);
    if (static_cast<unsigned char>(c) > 32) last_outside = i;
  }
  std::string_view content = line.substr(0, TrimmedLength(line.substr(0, length)));
  if (data_rows && IsEndRow(content)) {
    own.kind = OwnLineKind::End;
    return own;
  }
  if (content.empty()) return own;
  own.kind = OwnLineKind::Data;
  if (last_outside == content.size() - 1 && IsContinuationMark(content.back())) {
    own.continued = true;
    content.remove_suffix(1);
    content = content.substr(0, TrimmedLength(content));
  }
  own.content = content;
  return own;
}

FieldEnd ReadDelimitedField(const char*& p, const char* end, const TableLayout& layout, std::string& scratch,
                            FieldText& field, std::int64_t& lines) {
  const char separator = layout.SeparatorByte();
  const char* s = p;
  while (s < end && IsFieldBlank(*s, separator)) ++s;
  const char* r = s;
  field.quoted = false;
  if (s < end && *s == '"') {
    field.quoted = true;
    const char* segment = s + 1;
    const char* q = segment;
    bool copied = false;
    for (;;) {
      const char* close = static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(end - q)));
      if (close == nullptr) {
        lines += CountLineEnds(q, end);
        p = end;
        return FieldEnd::QuoteNotClosed;
      }
      lines += CountLineEnds(q, close);
      if (close + 1 < end && close[1] == '"') {
        if (!copied) scratch.clear();
        scratch.append(segment, close + 1);
        copied = true;
        q = segment = close + 2;
        continue;
      }
      if (copied) {
        scratch.append(segment, close);
        field.text = scratch;
      } else {
        field.text = std::string_view(segment, static_cast<std::size_t>(close - segment));
      }
      r = close + 1;
      break;
    }
    // What stands between the closing quote and the separator is kept behind the quoted text.
    const char* rest = r;
    while (r < end && *r != separator && *r != '\n' && *r != '\r') ++r;
    const char* rest_end = r;
    while (rest_end > rest && IsFieldBlank(rest_end[-1], separator)) --rest_end;
    while (rest < rest_end && IsFieldBlank(*rest, separator)) ++rest;
    if (rest < rest_end) {
      if (!copied) scratch.assign(field.text);
      scratch.append(rest, rest_end);
      field.text = scratch;
    }
  } else {
    while (r < end && *r != separator && *r != '\n' && *r != '\r') ++r;
    const char* t = r;
    while (t > s && IsFieldBlank(t[-1], separator)) --t;
    field.text = std::string_view(s, static_cast<std::size_t>(t - s));
  }
  if (r >= end) {
    p = end;
    return FieldEnd::TextEnd;
  }
  if (*r == separator) {
    p = r + 1;
    return FieldEnd::Separator;
  }
  p = r + LineEndLength(r, end);
  lines += 1;
  return FieldEnd::LineEnd;
}

RecordRead ReadRecord(std::string_view text, std::size_t& pos, std::int64_t& line, const TableLayout& layout,
                      bool data_rows, Record& record) {
  record.text = text;
  record.bytes.clear();
  record.fields.clear();
  record.fault = RecordFault::None;
  record.fault_item.clear();
  record.quoted_line_end = false;
  if (layout.OwnFormat()) return ReadOwnRecord(text, pos, line, data_rows, record);
  return ReadDelimitedRecord(text, pos, line, layout, record);
}

bool OpensQuotedField(const char* line_start, const char* q, char separator) {
  const char* b = q;
  while (b > line_start && IsFieldBlank(b[-1], separator)) --b;
  return b == line_start || b[-1] == separator;
}

std::size_t NextLineStart(std::string_view text, std::size_t pos) {
  const char* end = text.data() + text.size();
  for (const char* p = text.data() + pos; p < end; ++p) {
    if (*p == '\n' || *p == '\r') return static_cast<std::size_t>(p - text.data()) + LineEndLength(p, end);
  }
  return text.size();
}

}  // namespace morvalix
