#pragma once
// A row of the screen as the consoles keep it, to compare it or write it again: the screen
// bytes of each column, a wide character in the first of its two columns and an empty cell in
// the second.

#include <string>
#include <string_view>
#include <vector>

namespace morvalix {

/// The columns of a row, from column 1: each the bytes that show it, " " where nothing stands.
using ScreenCells = std::vector<std::string>;

/// Puts the character shown by `bytes` at `column` (from 1) of `row`, over `columns` columns
/// (1 or 2); a character of no width (a combining mark) joins the character before the column.
/// A wide character that loses one of its columns loses the other to a blank.
void PutCell(ScreenCells& row, int column, std::string_view bytes, int columns);

/// The bytes of `cells` from `from` up to `to`, one after the other.
std::string JoinCells(const ScreenCells& cells, std::size_t from, std::size_t to);

}  // namespace morvalix
