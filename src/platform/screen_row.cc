#include "platform/screen_row.h"

#include <algorithm>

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

void PutPlainCells(ScreenCells& row, int column, std::string_view plain) {
  if (column < 1 || plain.empty()) return;
  const auto at = static_cast<std::size_t>(column - 1);
  const std::size_t end = at + plain.size();
  // Written one by one, the characters break a wide character only at the ends of the run: each
  // one blanks the second half behind it before the next one writes over that.
  if (at > 0 && at < row.size() && row[at].IsSecondHalf()) row[at - 1] = ScreenCell();
  if (end < row.size() && row[end].IsSecondHalf()) row[end] = ScreenCell();
  if (row.size() < at) row.resize(at);
  const std::size_t inside = std::min(end, row.size()) - at;
  for (std::size_t i = 0; i < inside; ++i) row[at + i].SetByte(plain[i]);
  for (std::size_t i = inside; i < plain.size(); ++i) row.emplace_back(plain[i]);
}

void AppendCells(std::string& out, const ScreenCells& cells, std::size_t from, std::size_t to) {
  to = std::min(to, cells.size());
  if (from >= to) return;
  // Room for the most the cells can hold, given back after: one pass over the cells.
  const std::size_t start = out.size();
  out.resize(start + (to - from) * ScreenCell::kRoom);
  char* const first = out.data() + start;
  char* put = first;
  for (std::size_t i = from; i < to; ++i) {
    const std::string_view cell = cells[i].Bytes();
    if (cell.size() == 1) {
      *put++ = cell[0];
    } else {
      std::memcpy(put, cell.data(), cell.size());
      put += cell.size();
    }
  }
  out.resize(start + static_cast<std::size_t>(put - first));
}

}  // namespace morvalix
