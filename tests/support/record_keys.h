#pragma once
// The keys that a record of a session types, read back from its script the way printf reads the
// formats of its key lines.

#include <string>
#include <string_view>

namespace morvalix::testing {

/// The bytes that the printf lines between "{" and "} |" of `script` print, in order; the
/// formats are single-quoted and hold plain characters, "%%", "\n" and three-digit octal escapes.
inline std::string RecordedKeys(std::string_view script) {
  const std::size_t start = script.find("\n{\n");
  const std::size_t end = script.find("\n} | ");
  if (start == std::string_view::npos || end == std::string_view::npos) return "<no keys>";
  std::string keys;
  std::string_view lines = script.substr(start + 3, end + 1 - (start + 3));
  while (!lines.empty()) {
    const std::size_t line_end = lines.find('\n');
    std::string_view line = lines.substr(0, line_end);
    lines.remove_prefix(line_end + 1);
    if (line.substr(0, 8) != "printf '" || line.back() != '\'') return "<not a key line: " + std::string(line) + ">";
    line = line.substr(8, line.size() - 9);
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%') {
        keys += '%';
        ++i;
      } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
        keys += '\n';
        ++i;
      } else if (line[i] == '\\' && i + 3 < line.size()) {
        keys += static_cast<char>((line[i + 1] - '0') * 64 + (line[i + 2] - '0') * 8 + (line[i + 3] - '0'));
        i += 3;
      } else {
        keys += line[i];
      }
    }
  }
  return keys;
}

}  // namespace morvalix::testing
