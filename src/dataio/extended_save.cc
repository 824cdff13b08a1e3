#include "dataio/extended_save.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "dataio/parallel_rows.h"
#include "dataio/report_lines.h"
#include "dataio/row_limits.h"
#include "dosutil/shortest_decimal.h"
#include "platform/cp437.h"

namespace morvalix {
namespace {

constexpr char kContinuationMark = '&';
constexpr char kCommentMark = '!';
constexpr char kLineFeed = '\n', kCarriageReturn = '\r', kCtrlZ = 26;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The characters of a UTF-8 text: its bytes but those that continue a character.
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += IsContinuationByte(c) ? 0 : 1;
  return count;
}

// Appends a blank and `text` right-aligned in NumberFieldWidth characters, or wider when it is longer.
void AppendItem(std::string& out, std::string_view text) {
  const auto width = static_cast<std::size_t>(NumberFieldWidth);
  const std::size_t characters = CharacterCount(text);
  out.append(1 + (characters < width ? width - characters : 0), ' ');
  out += text;
}

// A comment byte that would end its row (a line break) or the whole text (Ctrl+Z) when read back.
bool BreaksRow(char c) { return c == kLineFeed || c == kCarriageReturn || c == kCtrlZ; }

// One byte of a comment row (UTF-8) as the file takes it; the bytes that would break the row are
// written as the glyphs that the screen shows for them.
void AppendCommentCharacter(std::string& out, char c) {
  if (BreaksRow(c)) {
    AppendUtf8(out, Cp437ToUnicode(static_cast<unsigned char>(c)));
  } else {
    out += c;
  }
}

// Appends a text item in quotes, each quote in it doubled, so that it reads back as the one item it is.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Writes one comment row as one or more rows of at most ExtendedMaxRowLength bytes in the file,
// each further one beginning with "!".
Flow SaveCommentRow(ReportLines& lines, bool to_file, std::string_view row) {
  const auto limit = static_cast<std::size_t>(ExtendedMaxRowLength);
  std::string line, character;
  std::size_t length = 0;
  for (std::size_t at = 0; at < row.size();) {
    // A character's continuation bytes stay with it, so that no row of the file ends inside one.
    std::size_t end = at + 1;
    while (end < row.size() && IsContinuationByte(row[end])) ++end;
    const std::string_view bytes = row.substr(at, end - at);
    at = end;
    character.clear();
    for (const char c : bytes) AppendCommentCharacter(character, c);
    if (length + character.size() > limit) {
      if (lines.Add(line) == Flow::End) return Flow::End;
      line.assign(1, kCommentMark);
      length = 1;
    }
    length += character.size();
    // The screen shows the text itself, every byte as its glyph.
    line += to_file ? std::string_view(character) : bytes;
  }
  return lines.Add(line);
}

// The lines of one row of items (the names row or an observation), broken as
// ExtendedItemStartsLine says: `item_of(v, text)` puts item v into `text`, `emit(line)` takes each
// line (without its line end) and gives Flow::End to stop. The texts are the caller's, so that
// their room is used again from row to row.
template <typename ItemOf, typename Emit>
Flow SaveRow(int variables, int columns, std::string& line, std::string& item, ItemOf item_of, Emit emit) {
  if (variables <= 0) return Flow::Continue;
  line.clear();
  int on_line = 0;
  for (int v = 1; v <= variables; ++v) {
    item.clear();
    item_of(v, item);
    if (ExtendedItemStartsLine(on_line, line.size(), item.size(), v == variables, columns)) {
      line += kContinuationMark;
      if (emit(std::string_view(line)) == Flow::End) return Flow::End;
      line.clear();
      on_line = 0;
    }
    line += item;
    ++on_line;
  }
  return emit(std::string_view(line));
}

// Puts the item of variable v at observation i into the empty `item`: "#" for a missing value, a
// text in quotes, a number as ShortestDecimalText writes it, each in its field. The text is
// written first and the blanks put in front of it once its length is known.
void ObservationItem(const Workspace& workspace, int v, int i, std::string& item) {
  const Column& column = workspace.column(v);
  if (column.is_missing(i)) {
    AppendItem(item, "#");
    return;
  }
  if (column.is_text()) {
    AppendQuoted(item, column.item(i));
  } else {
    AppendShortestDecimal(item, column.value(i));
  }
  const auto width = static_cast<std::size_t>(NumberFieldWidth);
  // A number's characters are its bytes.
  const std::size_t characters = column.is_text() ? CharacterCount(item) : item.size();
  item.insert(0, 1 + (characters < width ? width - characters : 0), ' ');
}

// The room that the items of a row are made in: every write but that of a long text item is a
// block of fixed size that may pass the end of what it writes, and that much room is kept past
// the end of the row at all times.
class RowBuffer {
 public:
  static constexpr std::size_t kSpare = ShortestDecimalWriteRoom + 64;

  RowBuffer(int variables, std::size_t line_end)
      : bytes_(static_cast<std::size_t>(variables) * (ExtendedMaxItemLength + 1 + line_end) + kSpare) {}

  char* data() { return bytes_.data(); }
  /// Makes room for `bytes` more at `at` (a text item may be longer than any number).
  void Reserve(std::size_t at, std::size_t bytes) {
    if (bytes_.size() < at + bytes + 16 + kSpare) bytes_.resize(at + bytes + 16 + kSpare);
  }

 private:
  std::vector<char> bytes_;
};

constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
static_assert(NumberFieldWidth + 1 <= static_cast<int>(sizeof kBlanks));

// Row i as SaveRow makes it of ObservationItem's items, into `row`, each line ended by the
// `line_end` bytes at `ends`; gives its length. Each item is written in place, a number's text
// straight from WriteShortestDecimal.
std::size_t WriteRowItemByItem(std::span<const Column* const> columns_of, int columns, std::string_view line_end,
                               const char* ends, int i, RowBuffer& row) {
  const int variables = static_cast<int>(columns_of.size());
  const auto width = static_cast<std::size_t>(NumberFieldWidth);
  char number[ShortestDecimalWriteRoom] = {};
  std::string quoted;
  std::size_t at = 0;
  std::size_t line_start = 0;
  int on_line = 0;
  for (int v = 1; v <= variables; ++v) {
    const Column& column = *columns_of[static_cast<std::size_t>(v - 1)];
    // The item's text, its characters and its bytes.
    const char* text = number;
    std::size_t bytes = 1;
    std::size_t characters = 1;
    if (column.is_missing(i)) {
      text = "#";
    } else if (column.is_text()) {
      quoted.clear();
      AppendQuoted(quoted, column.item(i));
      text = quoted.data();
      bytes = quoted.size();
      characters = CharacterCount(quoted);
      row.Reserve(at, bytes);
    } else {
      bytes = static_cast<std::size_t>(WriteShortestDecimal(number, column.value(i)) - number);
      characters = bytes;  // a number's characters are its bytes
    }
    const std::size_t blanks = 1 + (characters < width ? width - characters : 0);
    const std::size_t item_length = blanks + bytes;
    char* p = row.data() + at;
    if (ExtendedItemStartsLine(on_line, at - line_start, item_length, v == variables, columns)) {
      *p++ = kContinuationMark;
      std::memcpy(p, ends, 2);
      p += line_end.size();
      at = static_cast<std::size_t>(p - row.data());
      line_start = at;
      on_line = 0;
    }
    std::memcpy(p, kBlanks, sizeof kBlanks);
    if (text == number && bytes <= 32) {
      std::memcpy(p + blanks, number, 32);
    } else {
      std::memcpy(p + blanks, text, bytes);
    }
    at += item_length;
    ++on_line;
  }
  return at;
}

// Row i of numeric columns alone, as WriteRowItemByItem makes it, when its lines break after
// every `columns` items: the items a line at a time with no test of the line's length, each
// number written in its field by WriteShortestDecimalFieldInline. Then each line is checked to be no
// longer than ExtendedItemStartsLine lets it be (with its continuation mark), which holds for each
// of its items too; otherwise gives 0, for the row to be made item by item.
std::size_t WriteRowOfLines(std::span<const Column* const> columns_of, int columns, std::string_view line_end,
                            const char* ends, int i, RowBuffer& row) {
  const auto variables = columns_of.size();
  const auto per_line = static_cast<std::size_t>(std::max(columns, 1));  // as ExtendedItemStartsLine takes 0
  constexpr int width = NumberFieldWidth;
  static_assert(width >= ShortestDecimalInlineWidth);
  char* const start = row.data();
  char* p = start;
  const std::size_t slot = static_cast<std::size_t>(i - 1);
  bool fits = true;
  for (std::size_t v = 0;;) {
    const char* const line_start = p;
    const std::size_t line_last = std::min(v + per_line, variables);
    for (; v < line_last; ++v) {
      const Column& column = *columns_of[v];
      *p = ' ';
      if (column.missing.Test(slot)) {
        std::memcpy(p, kBlanks, sizeof kBlanks);
        p[width] = '#';
        p += width + 1;
      } else {
        p = WriteShortestDecimalFieldInline(p + 1, column.values[slot], width);
      }
    }
    const auto length = static_cast<std::size_t>(p - line_start);
    if (v == variables) {
      fits = fits && length <= static_cast<std::size_t>(MaxRowLength);
      break;
    }
    fits = fits && length + 1 <= static_cast<std::size_t>(MaxRowLength);
    *p++ = kContinuationMark;
    std::memcpy(p, ends, 2);
    p += line_end.size();
  }
  return fits ? static_cast<std::size_t>(p - start) : 0;
}

// The rows of observations `first` to `last` as the file takes them, each line ended by
// `line_end` (a file's CR LF, or LF: at most two bytes), appended to `out`: each row written in
// place in a buffer of its own, a line at a time where it can be.
void AppendObservationRows(const Workspace& workspace, int columns, std::string_view line_end, int first, int last,
                           std::string& out) {
  const int variables = workspace.NumberOfVariables;
  if (variables <= 0) return;
  std::vector<const Column*> columns_of(static_cast<std::size_t>(variables));
  bool any_text = false;
  for (int v = 1; v <= variables; ++v) {
    columns_of[static_cast<std::size_t>(v - 1)] = &workspace.column(v);
    any_text = any_text || workspace.column(v).is_text();
  }
  // The line end as a block of its own.
  char ends[2] = {};
  std::memcpy(ends, line_end.data(), std::min(line_end.size(), sizeof ends));
  RowBuffer row(variables, line_end.size());
  out.reserve(out.size() + static_cast<std::size_t>(last - first + 1) * (static_cast<std::size_t>(variables) * 16 + 8));
  for (int i = first; i <= last; ++i) {
    std::size_t length = any_text ? 0 : WriteRowOfLines(columns_of, columns, line_end, ends, i, row);
    if (length == 0) length = WriteRowItemByItem(columns_of, columns, line_end, ends, i, row);
    std::memcpy(row.data() + length, ends, sizeof ends);
    out.append(row.data(), length + line_end.size());
  }
}

}  // namespace

bool ExtendedItemStartsLine(int items_on_line, std::size_t line_length, std::size_t item_length, bool last_item,
                            int columns) {
  if (items_on_line <= 0) return false;
  if (items_on_line >= columns) return true;
  const std::size_t mark = last_item ? 0 : 1;
  return line_length + item_length + mark > static_cast<std::size_t>(MaxRowLength);
}

std::optional<std::string> TextTheFormatCannotHold(const Workspace& workspace) {
  for (int v = 1; v <= workspace.NumberOfVariables; ++v) {
    const Column& column = workspace.column(v);
    if (!column.is_text()) continue;
    const std::string_view bytes = column.text.bytes;
    const std::size_t at = bytes.find_first_of("\n\r\x1a");
    if (at == std::string_view::npos) continue;
    // The observation whose item holds the byte: the last whose item begins at or before it.
    const auto& offsets = column.text.offsets;
    const auto item = std::upper_bound(offsets.begin(), offsets.end(), static_cast<std::uint64_t>(at)) - offsets.begin();
    const std::string what = bytes[at] == kCtrlZ ? "A CTRL+Z" : "A LINE BREAK";
    return "VARIABLE " + workspace.name(v) + " HOLDS " + what + " AT OBSERVATION " + std::to_string(item) +
           ": SAVE AS .csv OR .tsv";
  }
  return std::nullopt;
}

Flow SaveDataSetExtended(ReportFile& report, const Workspace& workspace, std::span<const std::string> rows) {
  LineCounter counter;
  ReportLines lines(report, counter);
  const bool to_file = report.OutputToFile();
  for (const std::string& row : rows)
    if (SaveCommentRow(lines, to_file, row) == Flow::End) return Flow::End;

  const int variables = workspace.NumberOfVariables;
  const int columns = report.ColumnsPerRow();
  const auto add = [&](std::string_view line) { return lines.Add(line); };
  std::string line, item;
  const auto name_of = [&](int v, std::string& text) { AppendItem(text, workspace.name(v)); };
  if (SaveRow(variables, columns, line, item, name_of, add) == Flow::End) return Flow::End;
  const int observations = workspace.NumberOfObservations;
  if (!to_file) {
    // On the screen line by line, with the pauses of a screenful.
    for (int i = 1; i <= observations; ++i) {
      const auto value_of = [&](int v, std::string& text) { ObservationItem(workspace, v, i, text); };
      if (SaveRow(variables, columns, line, item, value_of, add) == Flow::End) return Flow::End;
    }
    return lines.Finish();
  }
  if (lines.Finish() == Flow::End) return Flow::End;
  // Into a file the observations' rows are made a block at a time on several threads, each block
  // with texts of its own.
  const std::string_view line_end = report.LineEnd();
  const auto block = [&](int first, int last, std::string& out) {
    AppendObservationRows(workspace, columns, line_end, first, last, out);
  };
  const std::size_t row_bytes = static_cast<std::size_t>(variables) * 21 + 8;
  if (WriteRowsToFile(report, observations, row_bytes, block)) return Flow::Continue;
  // A wait given up at the abort question has ended the program already: no message follows it.
  if (report.FileStatus().failed == OutputStep::Abandoned) return Flow::End;
  return ReportWriteFailure(report.io().console);
}

}  // namespace morvalix
