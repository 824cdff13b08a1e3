#pragma once
// The records of a data table's text and the fields or items of a record, in each layout that
// the extended mode reads: fields between a separator (comma, semicolon, tab, "|") with quotes
// as RFC 4180 has them, or the program's own format of items between blanks and commas, with
// "!" comments, continuation marks and an END row. A line ends at LF, CR LF or a CR alone.
//
// Each routine here is a pure function of the text and the layout, so that chunks of one text
// can be read on several threads at once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvalix {

/// What separates the fields of a record.
enum class Separator { Blanks, Comma, Semicolon, Tab, Pipe };

/// The layout of a data table's text.
struct TableLayout {
  Separator separator = Separator::Blanks;
  bool decimal_comma = false;  // numbers have a decimal comma (with a semicolon separator only)

  /// The separator's byte; 0 for blanks.
  char SeparatorByte() const;
  /// True for the program's own format of blank-separated items.
  bool OwnFormat() const { return separator == Separator::Blanks; }
};

/// The layout as the summary line names it: "COMMA SEPARATED", "SEMICOLON SEPARATED, DECIMAL
/// COMMA", "TAB SEPARATED", "| SEPARATED" or "BLANK SEPARATED".
std::string_view DescribeLayout(const TableLayout& layout);

/// Ends the text wherever it stands (the program's own files may carry one).
inline constexpr char kCtrlZ = 26;

/// The length of the line end at `p` (2 for CR LF, 1 for LF or a CR alone), 0 when none stands
/// there; `end` bounds the text.
inline std::size_t LineEndLength(const char* p, const char* end) {
  if (p >= end) return 0;
  if (*p == '\n') return 1;
  if (*p != '\r') return 0;
  return p + 1 < end && p[1] == '\n' ? 2 : 1;
}

/// The length of the valid UTF-8 sequence at `p` (1 to 4), 0 when the bytes there are none (an
/// overlong form, a surrogate, a value past U+10FFFF, a sequence cut off at `end`).
std::size_t Utf8SequenceLength(const char* p, const char* end);

/// The first byte from `p` that is a line end, a quote, a Ctrl+Z or above 127; `end` when none.
const char* NextSpecialByte(const char* p, const char* end);
/// NextSpecialByte that stops at a "!" too: the bytes that the own format's rows are read by.
const char* NextOwnSpecialByte(const char* p, const char* end);

/// The text of one line (without its line end) from `pos`, and where the next line begins.
struct LineSpan {
  std::string_view text;
  std::size_t next = 0;
  bool has_end = false;  // a line end closed it (the last line of a text may have none)
};
/// The line that begins at `pos` of `text`, which holds no Ctrl+Z.
LineSpan LineAt(std::string_view text, std::size_t pos);

/// True when the line is a comment row: its first character other than a blank is "!".
bool IsCommentLine(std::string_view line);
/// True when the line holds nothing but blanks (spaces, tabs, control characters).
bool IsBlankLine(std::string_view line);

/// What a line of the program's own format is.
enum class OwnLineKind { Empty, Comment, End, Data };

/// One line of the program's own format, read as its rules say.
struct OwnLine {
  OwnLineKind kind = OwnLineKind::Empty;
  std::string_view content;  // the items' text: without a trailing comment, the trailing blanks
                             // and a continuation mark at the end
  bool continued = false;    // the line ended with "&", "*" or "\": the record goes on
};

/// Reads `line` by the own format's rules: a comment row is one whose first character other
/// than a blank is "!"; otherwise the first "!" outside quotes and what follows are dropped; with
/// `data_rows`, a row whose text before the last of the first "END" and the first "LOPPU" (any
/// letter case) is blank ends the data; a row left empty is skipped; a last character "&", "*" or
/// "\" outside quotes continues the record on the next row.
OwnLine ReadOwnLine(std::string_view line, bool data_rows);
/// ReadOwnLine for a line known to hold no quote and no "!".
OwnLine ReadPlainOwnLine(std::string_view line, bool data_rows);

/// One field or item of a record, as its text was read.
struct FieldSpan {
  std::size_t offset = 0;  // into Record::bytes when `copied`, otherwise into Record::text
  std::size_t length = 0;
  bool quoted = false;
  bool copied = false;  // the field's text differs from the file's bytes ("" in quotes, a joined item)
};

/// Why reading a record stopped short.
enum class RecordFault {
  None,
  QuoteNotClosed,  // a quote that is not closed by the end of its line (own format) or text
  ContinuedAtEnd,  // the text ended after a continuation mark (own format)
};

/// A record read whole: its fields' text where it stands in the text that was read, or, when
/// it differs from those bytes, one after the other in `bytes`.
struct Record {
  std::string_view text;  // the text the record was read from
  std::string bytes;
  std::vector<FieldSpan> fields;
  std::int64_t first_line = 0;  // the line where the record began
  RecordFault fault = RecordFault::None;
  std::int64_t fault_line = 0;   // the line of the fault
  std::string fault_item;        // the text from the quote that was not closed, up to its line end
  bool quoted_line_end = false;  // a line end stood inside quotes

  /// The text of field `i`.
  std::string_view Field(std::size_t i) const {
    const FieldSpan& field = fields[i];
    return (field.copied ? std::string_view(bytes) : text).substr(field.offset, field.length);
  }
};

/// What ReadRecord found.
enum class RecordRead {
  Record,   // `record` holds the next record
  TextEnd,  // no record is left
  DataEnd,  // an END row (own format, data rows only) ends the data; `pos` stands at it
  Fault,    // the record's fault is set
};

/// Reads the next record from `pos` of `text` (which holds no Ctrl+Z): empty lines are skipped,
/// and in the own format comment rows too. `line` is the line at `pos` and follows the reading;
/// `pos` moves past the record. A delimited field is trimmed of blanks unless quoted; a quoted
/// one loses its quotes, and "" in it is one quote; a line end inside quotes belongs to the field.
/// An own-format record joins continued rows; its quoted items ("New York") are one item each.
RecordRead ReadRecord(std::string_view text, std::size_t& pos, std::int64_t& line, const TableLayout& layout,
                      bool data_rows, Record& record);

/// Reads the own-format record at `pos` of `text` in one pass when it is one of numbers alone:
/// `values.size()` items, each a plain decimal that ReadQuickDecimal reads whole or "#", on rows
/// without quotes or comments, perhaps after empty rows. Item i's number goes to values[i], and
/// missing[i] tells a "#" (its value 0); `pos` and `line` move past the record as ReadRecord moves
/// them. False, with `pos` and `line` as they were, for any other record and for one that a
/// Ctrl+Z cuts: ReadRecord then reads it.
bool ReadNumericOwnRecord(std::string_view text, std::size_t& pos, std::int64_t& line, std::span<double> values,
                          std::span<unsigned char> missing);
/// ReadNumericOwnRecord for `items` items, item i's number put at values[i * stride] and its
/// mark at missing[i * stride]: into columns of a table that holds them one after the other.
bool ReadNumericOwnRecord(std::string_view text, std::size_t& pos, std::int64_t& line, std::size_t items,
                          double* values, unsigned char* missing, std::size_t stride);

/// One delimited field read from the text in place: the quick path of the chunk reader.
struct FieldText {
  std::string_view text;  // trimmed unless quoted; may point into the scratch buffer
  bool quoted = false;
};

/// How a delimited field ended.
enum class FieldEnd { Separator, LineEnd, TextEnd, QuoteNotClosed };

/// Reads the delimited field at `p` (the character after a separator or a line start), moves `p`
/// past its separator or line end, and adds the line ends inside quotes to `lines`. `scratch`
/// holds the text of a quoted field that needs a copy ("" in it).
FieldEnd ReadDelimitedField(const char*& p, const char* end, const TableLayout& layout, std::string& scratch,
                            FieldText& field, std::int64_t& lines);

/// A blank inside a delimited line: a space, and a tab unless the tab separates.
inline bool IsFieldBlank(char c, char separator) { return c == ' ' || (c == '\t' && separator != '\t'); }

/// True when the quote at `q` opens a quoted field: only blanks stand between it and the line's
/// start (`line_start`) or the separator before it. A quote elsewhere is a character of its field.
bool OpensQuotedField(const char* line_start, const char* q, char separator);

/// The first position at or after `pos` that follows a line end; the text's size when none.
std::size_t NextLineStart(std::string_view text, std::size_t pos);

}  // namespace morvalix
