#pragma once
// A line of a transcript as the program's 80-column screen shows it.

#include <string>
#include <string_view>

namespace morvalix::e2e {

/// A line of text (UTF-8) as the program's 80-column screen shows it in a transcript: a line end
/// after every 80 characters that more characters follow. File names in messages hold the full
/// path, so their lines wrap once the temporary folder's path is long.
inline std::string ScreenLine(std::string_view line) {
  std::string shown;
  int column = 0;
  for (const char c : line) {
    // A byte that continues a UTF-8 character takes no column of its own.
    const bool continues = (static_cast<unsigned char>(c) & 0xc0) == 0x80;
    if (!continues && column == 80) {
      shown += '\n';
      column = 0;
    }
    if (!continues) ++column;
    shown += c;
  }
  return shown;
}

}  // namespace morvalix::e2e
