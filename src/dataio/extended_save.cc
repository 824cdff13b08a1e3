#include "dataio/extended_save.h"

#include <string_view>

#include "dataio/report_lines.h"
#include "dataio/row_limits.h"
#include "dosutil/shortest_decimal.h"
#include "platform/cp437.h"
#include "platform/name_codec.h"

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

// A blank and `text` right-aligned in NumberFieldWidth characters, or wider when it is longer.
std::string Item(std::string_view text) {
  const auto width = static_cast<std::size_t>(NumberFieldWidth);
  std::string item(1 + (text.size() < width ? width - text.size() : 0), ' ');
  item += text;
  return item;
}

// A comment byte that would end its row (a line break) or the whole text (Ctrl+Z) when read back.
bool BreaksRow(char c) { return c == kLineFeed || c == kCarriageReturn || c == kCtrlZ; }

// The UTF-8 of one code page 437 byte of a comment row; the bytes that would break the row are
// written as the glyphs that the screen shows for them.
void AppendCommentCharacter(std::string& out, char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80 || BreaksRow(c)) {
    AppendUtf8(out, Cp437ToUnicode(byte));
  } else {
    out += c;
  }
}

// Writes one comment row as one or more rows of at most ExtendedMaxRowLength bytes in the file,
// each further one beginning with "!".
Flow SaveCommentRow(ReportLines& lines, bool to_file, std::string_view row) {
  const auto limit = static_cast<std::size_t>(ExtendedMaxRowLength);
  std::string line, character;
  std::size_t length = 0;
  for (const char c : row) {
    character.clear();
    AppendCommentCharacter(character, c);
    if (length + character.size() > limit) {
      if (lines.Add(line) == Flow::End) return Flow::End;
      line.assign(1, kCommentMark);
      length = 1;
    }
    length += character.size();
    // The screen shows the code page 437 text itself, every byte as its glyph.
    if (to_file) {
      line += character;
    } else {
      line += c;
    }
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
    std::string utf8 = Cp437TextToUtf8(item);
    const std::size_t length = utf8.size();
    return SavedItem{to_file ? std::move(utf8) : std::move(item), length};
  };
  if (SaveRow(lines, variables, columns, name_of) == Flow::End) return Flow::End;
  for (int i = 1; i <= workspace.NumberOfObservations; ++i) {
    const auto value_of = [&](int v) {
      std::string item = workspace.missing(v, i) != 0 ? Item("#") : Item(ShortestDecimalText(workspace.value(v, i)));
      const std::size_t length = item.size();
      return SavedItem{std::move(item), length};
    };
    if (SaveRow(lines, variables, columns, value_of) == Flow::End) return Flow::End;
  }
  return lines.Finish();
}

}  // namespace morvalix
