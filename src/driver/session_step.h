#pragma once
// What the steps of the main loop share: the session they work on, and where the session goes
// after a step.

#include "dialogs/interaction.h"
#include "driver/program_state.h"
#include "model/workspace.h"
#include "platform/directory_lister.h"
#include "platform/file_system.h"
#include "platform/memory_gauge.h"

namespace morvalix {

/// What the main loop works with.
struct MainLoopContext {
  Interaction& io;
  FileSystem& fs;
  DirectoryLister& lister;
  ProgramState& state;
  Workspace& ws;
  MemoryGauge& memory;  // what a data set read whole may take
};

/// Where the session goes after a step.
enum class [[nodiscard]] Next{
    Continue,     // on to the next step
    Again,        // to the AGAIN question (after a transformation step: back to the menu)
    Stop,         // the program has ended on the way
    EndNormally,  // the user declined to start again: the normal end
    SaveFailed,   // a SAVE failed: back to the output question, the data set kept
};

/// Maps an AGAIN question's answer: yes goes on, no ends the program normally, none (the program
/// ended at the question) stops.
Next AgainAnswer(const std::optional<bool>& yes);

}  // namespace morvalix
