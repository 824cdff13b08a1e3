#pragma once
// SAVE: the data set written to the output chosen, and the report of how it went.

#include <memory>

#include "driver/session_step.h"

namespace morvalix {

/// Writes the data set to the output chosen (`fifo` when the output question opened a FIFO; the
/// screen when the output is no file): in the save format of the mode, after the rows of its
/// history where the format has them. Reports the size saved, or a refusal or failure and where
/// the previous file stands, notes whether the run's last save failed, and tells the listener of
/// an output that was saved. Again after a save that worked; SaveFailed after one that was refused
/// or failed; Stop when the program has ended.
Next SaveToOutput(MainLoopContext& session, std::unique_ptr<OutputFile> fifo);

}  // namespace morvalix
