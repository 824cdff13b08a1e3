#include "platform/screen_row.h"

namespace morvalix {
namespace {

// Blanks the other half of a wide character whose half at `at` is about to be written over.
void BreakWideCharacter(ScreenCells& row, std::size_t at) {
  if (at >= row.size()) return;
  if (row[at].IsSecondHalf() && at > 0) {
    row[at - 1] = ScreenCell();
  } else if (at + 1 < row.size() && row[at + 1].IsSecondHalf()) {
    row[at + 1] = ScreenCell();
  }
}

}  // namespace

void PutCell(ScreenCells& row, int column, std::string_view bytes, int columns) {
  if (column < 1) return;
  auto at = static_cast<std::size_t>(column - 1);
  if (columns <= 0) {
    // Joins the last character that stands before the column.
    while (at > 0 && at <= row.size()) {
      if (!row[at - 1].IsSecondHalf()) {
        row[at - 1].Append(bytes);
        return;
      }
      --at;
    }
    return;
  }
  const std::size_t end = at + static_cast<std::size_t>(columns);
  if (row.size() < end) row.resize(end);
  BreakWideCharacter(row, at);
  if (columns == 2) BreakWideCharacter(row, at + 1);
  row[at] = ScreenCell(bytes);
  if (columns == 2) row[at + 1] = ScreenCell::SecondHalf();
}

void AppendCells(std::string& out, const ScreenCells& cells, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < cells.size(); ++i) out += cells[i].Bytes();
}

}  // namespace morvalix
