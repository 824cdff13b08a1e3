#pragma once
// Reading a data set into the Workspace: the names row, the observations up to the end of the
// data, and the test that enough observations are complete to work with.

#include "dataio/row_reader.h"
#include "dialogs/interaction.h"
#include "model/workspace.h"
#include "platform/console.h"

namespace morvalix {

/// Outcome of ReadVariableNames and ReadObservations.
// clang-format 14 takes the attribute for a declaration and joins the braces to the name.
// clang-format off
enum class [[nodiscard]] ReadOutcome {
  Accepted,  // the names, or the observations up to the end of the data, are in the Workspace
  Error,     // an error in the file has been reported; the data set is to be abandoned
  Ended,     // the program has reached a way out; return at once
};
// clang-format on

/// Reads and checks the names row and sets the names and NumberOfVariables. From the file the
/// first error gives Error; at the keyboard each refused row is reported and asked for again.
/// InputComments is emptied first and then holds the comment rows before a names row read from
/// the file. In the extended mode names may also hold "_", and every message about the row
/// follows the "ERROR IN FILE" line with its line number.
ReadOutcome ReadVariableNames(RowSource& source);

/// Reads observations of NumberOfVariables values until the end of the data and sets
/// NumberOfObservations; from the file a dot is written for every fifth observation, and a 401st
/// observation is an error. At the keyboard a refused row is asked for again, and once 400
/// observations are in, any row but END (or LOPPU) is refused with the capacity message. In the
/// extended mode every message about a row from the file follows the "ERROR IN FILE" line with
/// its line number.
ReadOutcome ReadObservations(RowSource& source);

/// True when at least 3 of the observations have a value in every variable; otherwise writes
/// "ONLY ", the count and " COMPLETE OBSERVATIONS, NO ANALYSIS" with a beep.
[[nodiscard]] bool CheckCompleteObservations(Console& console, const Workspace& workspace);

}  // namespace morvalix
