/*
 * Checks the row of screen cells from two sides. PutPlainCells, the quick way to put plain ASCII,
 * is compared with PutCell called once per character on thousands of random rows, so the two must
 * agree even where text lands on half of a wide character. AppendCells is then checked on one
 * fixed row for ranges that are empty, reversed, past the end or starting in a second half.
 */
#include "platform/screen_row.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace morvalix {
namespace {

// The row as text, each cell in brackets and a second half as "[]", to show where rows differ.
std::string Cells(const ScreenCells& row) {
  std::string text;
  for (const ScreenCell& cell : row) text += "[" + std::string(cell.Bytes()) + "]";
  return text;
}

// A row such as the consoles build: narrow and wide characters and marks of no width, put at
// columns anywhere up to 80, over one another.
ScreenCells RandomRow(std::mt19937& random) {
  static constexpr std::string_view kCharacters[] = {"a", "Z", " ", "\xe6\x97\xa5", "??", "\xc5\x82", "+"};
  static constexpr std::string_view kMark = "\xcc\x81";
  ScreenCells row;
  const int puts = std::uniform_int_distribution<int>(0, 40)(random);
  for (int i = 0; i < puts; ++i) {
    // The upper bound is one past the last index on purpose: picks 0 to 6 choose a character and 7
    // chooses the mark, which has width 0.
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, std::size(kCharacters))(random);
    const int column = std::uniform_int_distribution<int>(1, 79)(random);
    if (pick == std::size(kCharacters)) {
      PutCell(row, column, kMark, 0);
    } else {
      const std::string_view bytes = kCharacters[pick];
      // Width is told from the byte count: two or more bytes mean two columns, except for
      // "\xc5\x82", which is two bytes long but one column wide.
      PutCell(row, column, bytes, bytes.size() >= 2 && bytes != "\xc5\x82" ? 2 : 1);
    }
  }
  return row;
}

TEST(ScreenRow, PlainCellsAreTheCellsPutOneByOne) {
  // The fixed seed makes every run use the same rows, so a failing trial can be repeated.
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 20000; ++trial) {
    ScreenCells quick = RandomRow(random);
    ScreenCells general = quick;
    // Columns up to 82 go beyond the random rows, so writing past the current end is covered too.
    const int column = std::uniform_int_distribution<int>(1, 82)(random);
    std::string plain(std::uniform_int_distribution<std::size_t>(0, 12)(random), ' ');
    for (char& c : plain) c = static_cast<char>(std::uniform_int_distribution<int>(32, 126)(random));
    const std::string before = Cells(quick);
    PutPlainCells(quick, column, plain);
    for (std::size_t i = 0; i < plain.size(); ++i)
      PutCell(general, column + static_cast<int>(i), plain.substr(i, 1), 1);
    ASSERT_EQ(Cells(quick), Cells(general)) << "row " << before << ", \"" << plain << "\" at " << column;
  }
}

TEST(ScreenRow, AppendCellsWritesTheBytesOfTheCellsInTheirRange) {
  ScreenCells row;
  PutPlainCells(row, 1, "ab");
  PutCell(row, 3, "\xe6\x97\xa5", 2);
  PutCell(row, 5, "e", 1);
  // The mark is put at column 6 but has no width, so it joins the "e" in the cell before it.
  PutCell(row, 6, "\xcc\x81", 0);
  // Ranges count cells from 0 and leave out the end, while columns count from 1. Cell 3 is the
  // second half of the wide character and holds no bytes, hence the empty result for 3 to 4.
  const struct {
    std::size_t from;
    std::size_t to;
    std::string_view bytes;
  } cases[] = {
      {0, 5,
       "ab\xe6\x97\xa5"
       "e\xcc\x81"},
      {1, 3, "b\xe6\x97\xa5"},
      {3, 4, ""},
      {2, 99,
       "\xe6\x97\xa5"
       "e\xcc\x81"},
      {4, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    std::string out = "x";
    AppendCells(out, row, c.from, c.to);
    EXPECT_EQ(out, "x" + std::string(c.bytes));
  }
}

}  // namespace
}  // namespace morvalix
