#include "platform/screen_row.h"

namespace morvalix {
namespace {

// Blanks the other half of a wide character whose half at `at` is about to be written over.
void BreakWideCharacter(ScreenCells& row, std::size_t at) {
  if (at >= row.size()) return;
  if (row[at].empty() && at > 0) {
    row[at - 1] = " ";
  } else if (at + 1 < row.size() && row[at + 1].empty()) {
    row[at + 1] = " ";
  }
}

}  // namespace

void PutCell(ScreenCells& row, int column, std::string_view bytes, int columns) {
  if (column < 1) return;
  auto at = static_cast<std::size_t>(column - 1);
  if (columns <= 0) {
    // Joins the last character that stands before the column.
    while (at > 0 && at <= row.size()) {
      if (!row[at - 1].empty()) {
        row[at - 1] += bytes;
        return;
      }
      --at;
    }
    return;
  }
  const std::size_t end = at + static_cast<std::size_t>(columns);
  if (row.size() < end) row.resize(end, " ");
  BreakWideCharacter(row, at);
  if (columns == 2) BreakWideCharacter(row, at + 1);
  row[at] = std::string(bytes);
  if (columns == 2) row[at + 1].clear();
}

std::string JoinCells(const ScreenCells& cells, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to && i < cells.size(); ++i) text += cells[i];
  return text;
}

}  // namespace morvalix
