#include "dataio/extended_save.h"

#include <string_view>

#include "dataio/report_lines.h"
#include "dataio/row_limits.h"
#include "dosutil/shortest_decimal.h"
#include "platform/cp437.h"

namespace morvalix {
namespace {

constexpr char kContinuationMark = '&';
constexpr char kCommentMark = '!';
constexpr char kLineFeed = '\n', kCarriageReturn = '\r', kCtrlZ = 26;

// An item as the destination takes it, and its length in the saved file's bytes, by which lines
// are broken: the same layout on the screen as in the file.
struct SavedItem {
  std::string text;
  std::size_t length = 0;
};

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The characters of a UTF-8 text: its bytes but those that continue a character.
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += IsContinuationByte(c) ? 0 : 1;
  return count;
}

// A blank and `text` right-aligned in NumberFieldWidth characters, or wider when it is longer.
std::string Item(std::string_view text) {
  const auto width = static_cast<std::size_t>(NumberFieldWidth);
  const std::size_t characters = CharacterCount(text);
  std::string item(1 + (characters < width ? width - characters : 0), ' ');
  item += text;
  return item;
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

// A text item in quotes, each quote in it doubled, so that it reads back as the one item it is.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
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

// Writes one row of items (the names row or an observation), its lines broken by ExtendedItemStartsLine.
template <typename ItemOf>
Flow SaveRow(ReportLines& lines, int variables, int columns, ItemOf item_of) {
  if (variables <= 0) return Flow::Continue;
  std::string line;
  std::size_t line_length = 0;
  int on_line = 0;
  for (int v = 1; v <= variables; ++v) {
    const SavedItem item = item_of(v);
    if (ExtendedItemStartsLine(on_line, line_length, item.length, v == variables, columns)) {
      line += kContinuationMark;
      if (lines.Add(line) == Flow::End) return Flow::End;
      line.clear();
      line_length = 0;
      on_line = 0;
    }
    line += item.text;
    line_length += item.length;
    ++on_line;
  }
  return lines.Add(line);
}

}  // namespace

bool ExtendedItemStartsLine(int items_on_line, std::size_t line_length, std::size_t item_length, bool last_item,
                            int columns) {
  if (items_on_line <= 0) return false;
  if (items_on_line >= columns) return true;
  const std::size_t mark = last_item ? 0 : 1;
  return line_length + item_length + mark > static_cast<std::size_t>(MaxRowLength);
}

Flow SaveDataSetExtended(ReportFile& report, const Workspace& workspace, std::span<const std::string> rows) {
  LineCounter counter;
  ReportLines lines(report, counter);
  const bool to_file = report.OutputToFile();
  for (const std::string& row : rows)
    if (SaveCommentRow(lines, to_file, row) == Flow::End) return Flow::End;

  const int variables = workspace.NumberOfVariables;
  const int columns = report.ColumnsPerRow();
  const auto name_of = [&](int v) {
    std::string item = Item(workspace.name(v));
    const std::size_t length = item.size();
    return SavedItem{std::move(item), length};
  };
  if (SaveRow(lines, variables, columns, name_of) == Flow::End) return Flow::End;
  for (int i = 1; i <= workspace.NumberOfObservations; ++i) {
    const auto value_of = [&](int v) {
      const Column& column = workspace.column(v);
      std::string item = column.is_missing(i) ? Item("#")
                         : column.is_text()   ? Item(Quoted(column.item(i)))
                                              : Item(ShortestDecimalText(column.value(i)));
      const std::size_t length = item.size();
      return SavedItem{std::move(item), length};
    };
    if (SaveRow(lines, variables, columns, value_of) == Flow::End) return Flow::End;
  }
  return lines.Finish();
}

}  // namespace morvalix
