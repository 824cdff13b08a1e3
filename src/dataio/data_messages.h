#pragma once
// How the data reader writes its messages: each on a line of its own, and a row read from the
// data file announced by the line "ERROR IN FILE " and the file's name.

#include <string_view>

#include "platform/console.h"

namespace morvalix {

/// The message of a failed read of the data file, followed by the file's name.
inline constexpr std::string_view ReadErrorMessage = "I/O ERROR WHILE READING FILE ";

/// Where a row being read or checked came from: the data file or the keyboard.
struct RowOrigin {
  bool from_file = false;
  std::string_view file_name;  // the data file's full name
};

/// Writes `text` (a name or a value from the file in it shown glyph for glyph) and a line end,
/// first ending the current row if something (a progress dot) stands on it.
void WriteMessageLine(Console& console, std::string_view text);
/// Writes the line "ERROR IN FILE " followed by `file_name`.
void WriteFileErrorLine(Console& console, std::string_view file_name);
/// For a row from the file, writes the line "ERROR IN FILE " and the name; nothing for the
/// keyboard.
void WriteFileErrorLine(Console& console, const RowOrigin& origin);

}  // namespace morvalix
