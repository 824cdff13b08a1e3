/*
 * Both file error lines go through WriteMessageLine, which first ends the row unless output stands
 * at column 1, so they start at the left edge.
 */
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
  if (origin.from_file) WriteFileErrorLine(console, origin.file_name);
}

}  // namespace morvalix
