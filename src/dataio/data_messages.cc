#include "dataio/data_messages.h"

#include <string>

namespace morvalix {

void WriteMessageLine(Console& console, std::string_view text) {
  if (console.Column() != 1) console.Write("\n");
  WriteLine(console, text);
}

void WriteFileErrorLine(Console& console, std::string_view file_name) {
  WriteMessageLine(console, std::string("ERROR IN FILE ").append(file_name));
}

void WriteFileErrorLine(Console& console, const RowOrigin& origin) {
  if (!origin.from_file) return;
  std::string line = std::string("ERROR IN FILE ").append(origin.file_name);
  if (origin.line > 0) line.append(", LINE ").append(std::to_string(origin.line));
  WriteMessageLine(console, line);
}

void WriteNumberedFileErrorLine(Console& console, const RowOrigin& origin) {
  if (origin.line > 0) WriteFileErrorLine(console, origin);
}

}  // namespace morvalix
