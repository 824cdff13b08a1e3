#include "dataio/data_messages.h"

#include <string>

namespace morvalix {

void WriteMessageLine(Console& console, std::string_view text) {
  std::string line;
  if (console.Column() != 1) line += '\n';
  line += text;
  line += '\n';
  console.Write(line);
}

void WriteFileErrorLine(Console& console, std::string_view file_name) {
  WriteMessageLine(console, std::string("ERROR IN FILE ").append(file_name));
}

}  // namespace morvalix
