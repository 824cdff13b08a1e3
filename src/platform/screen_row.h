#pragma once
// A row of the screen as the consoles keep it, to compare it or write it again: the screen
// bytes of each column, a wide character in the first of its two columns and an empty cell in
// the second. A cell holds its bytes in itself, so that a row is copied and compared without an
// allocation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace morvalix {

/// One column of a row: the bytes that show it (a character and the marks of no width that join
/// it, as many as its room holds), none for the second column of a wide character.
class ScreenCell {
 public:
  /// The bytes a cell holds: a character of four and five combining marks of up to four each.
  static constexpr std::size_t kRoom = 24;

  /// A blank.
  ScreenCell() : size_(1) { bytes_[0] = ' '; }
  /// The character shown by `bytes`; one longer than the room (which no character is) shows as "?".
  explicit ScreenCell(std::string_view bytes) {
    if (bytes.size() > kRoom) bytes = "?";
    Append(bytes);
  }
  /// The second column of a wide character.
  static ScreenCell SecondHalf() {
    ScreenCell cell;
    cell.size_ = 0;
    return cell;
  }

  std::string_view Bytes() const { return std::string_view(bytes_.data(), size_); }
  /// True for the second column of a wide character.
  bool IsSecondHalf() const { return size_ == 0; }
  bool IsBlank() const { return size_ == 1 && bytes_[0] == ' '; }
  /// Joins `bytes` (marks of no width) to the character; what the room cannot hold is left out.
  void Append(std::string_view bytes) {
    if (size_ + bytes.size() > kRoom) return;
    std::memcpy(bytes_.data() + size_, bytes.data(), bytes.size());
    size_ = static_cast<std::uint8_t>(size_ + bytes.size());
  }
  bool operator==(const ScreenCell& other) const { return Bytes() == other.Bytes(); }

 private:
  std::array<char, kRoom> bytes_{};
  std::uint8_t size_ = 0;
};

/// The columns of a row, from column 1: each the bytes that show it, a blank where nothing stands.
using ScreenCells = std::vector<ScreenCell>;

/// Puts the character shown by `bytes` at `column` (from 1) of `row`, over `columns` columns
/// (1 or 2); a character of no width (a combining mark) joins the character before the column.
/// A wide character that loses one of its columns loses the other to a blank.
void PutCell(ScreenCells& row, int column, std::string_view bytes, int columns);

/// Appends the bytes of `cells` from `from` up to `to`, one after the other, to `out`.
void AppendCells(std::string& out, const ScreenCells& cells, std::size_t from, std::size_t to);

}  // namespace morvalix
