#pragma once
// The extended mode's reading of a data file into the data set: the table reader's two steps,
// the test of the memory the data set needs before it is read, the messages that name the file,
// the line, the column and the item, and the lines that tell what was read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataio/data_set_reader.h"
#include "dialogs/interaction.h"
#include "model/workspace.h"
#include "platform/mapped_file.h"
#include "platform/memory_gauge.h"

namespace morvalix {

/// What the reading of a data table works with.
struct TableInput {
  Interaction& io;
  FileBytes& bytes;                // the input file's bytes
  std::string_view InputFileName;  // the file's full name, for its messages
  Workspace& workspace;            // takes the data set
  MemoryGauge& memory;             // what may be had for the data set's values and texts
  bool names_in_file = true;       // the first record holds the names
  std::vector<std::string> names;  // without names in the file: the names typed for the columns
};

/// "NOT ENOUGH MEMORY FOR " and `what`, then ": NEEDS x MB, y MB AVAILABLE", the need rounded
/// up to whole megabytes, what is available down.
std::string NotEnoughMemoryLine(std::string_view what, std::int64_t needed, std::int64_t available);

/// Reads the data file into the workspace: its variables (text columns among them), observations,
/// comment rows and the renamings of its names; then writes "READ n OBSERVATIONS OF m VARIABLES"
/// with the layout found and the text columns, and a line for each renaming. An error writes
/// "ERROR IN FILE " and the name, then the error's line, and a beep; a data set larger than the
/// memory available is refused before it is read, with NotEnoughMemoryLine. Accepted, or Error
/// with the workspace left as it was; Ended when a wait for the file's data was given up.
ReadOutcome ReadDataTable(TableInput& input);

}  // namespace morvalix
