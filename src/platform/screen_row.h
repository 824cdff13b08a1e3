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
  constexpr ScreenCell() : size_(1) { bytes_[0] = ' '; }
  /// The character shown by `bytes`; one longer than the room (which no character is) shows as "?".
  explicit ScreenCell(std::string_view bytes) {
    if (bytes.size() > kRoom) bytes = "?";
    Append(bytes);
  }
  /// The one byte `byte`.
  explicit constexpr ScreenCell(char byte) : size_(1) { bytes_[0] = byte; }
  /// The second column of a wide character.
  static ScreenCell SecondHalf() {
    ScreenCell cell;
    cell.size_ = 0;
    return cell;
  }

  std::string_view Bytes() const { return std::string_view(bytes_.data(), size_); }
  /// True for the second column of a wide character.
  bool IsSecondHalf() const { return size_ == 0; }
  bool IsBlank() const { return IsByte(' '); }
  /// True for a cell of the one byte `byte`.
  bool IsByte(char byte) const { return size_ == 1 && bytes_[0] == byte; }
  /// Makes the cell the one byte `byte`.
  void SetByte(char byte) {
    bytes_[0] = byte;
    size_ = 1;
  }
  /// Joins `bytes` (marks of no width) to the character; what the room cannot hold is left out.
  void Append(std::string_view bytes) {
    if (size_ + bytes.size() > kRoom) return;
    std::memcpy(bytes_.data() + size_, bytes.data(), bytes.size());
    size_ = static_cast<std::uint8_t>(size_ + bytes.size());
  }
  bool operator==(const ScreenCell& other) const {
    if (size_ != other.size_) return false;
    // Most cells hold one byte: compared without a call.
    return size_ == 1 ? bytes_[0] == other.bytes_[0] : std::memcmp(bytes_.data(), other.bytes_.data(), size_) == 0;
  }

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

/// Puts the printable ASCII characters of `plain` (32 to 126, each one column shown as itself) from
/// `column` (from 1) on: the row that PutCell gives, one character after the other, without
/// building a cell for each.
void PutPlainCells(ScreenCells& row, int column, std::string_view plain);

/// Appends the bytes of `cells` from `from` up to `to`, one after the other, to `out`.
void AppendCells(std::string& out, const ScreenCells& cells, std::size_t from, std::size_t to);

}  // namespace morvalix
