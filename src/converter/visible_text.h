#pragma once
// Text from outside (a data file, a file name) shown so that it cannot steer a terminal.

#include <cstddef>
#include <string>
#include <string_view>

#include "byte_stream.h"

namespace zelmor {

/// Appends `text` to `into` with every control character written visibly as a backslash, "x" and
/// two lower-case hex digits ("\x1b"): the C0 controls (0 to 31), DEL (127), the bytes 128 to 159
/// that are not part of a UTF-8 character, and both bytes of a UTF-8 encoded C1 control (U+0080 to
/// U+009F). Every other byte, UTF-8 characters included, is copied.
void AppendVisible(std::string& into, std::string_view text);

/// `text` as AppendVisible writes it.
std::string Visible(std::string_view text);

/// The length of `text` as AppendVisible writes it.
std::size_t VisibleLength(std::string_view text);

/// Writes `text` to `sink` as AppendVisible writes it, in pieces of bounded size; false when the sink
/// took not all bytes.
bool WriteVisible(ByteSink& sink, std::string_view text);

}  // namespace zelmor
