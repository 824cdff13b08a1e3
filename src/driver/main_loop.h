#pragma once
// The dialog the program exists for: the input, the names and observations, the output, the
// display, the transformations one after the other, SAVE or BREAK, and the question whether to
// start again.

#include "dialogs/interaction.h"
#include "driver/program_state.h"
#include "model/workspace.h"
#include "platform/directory_lister.h"
#include "platform/file_system.h"

namespace morvalix {

/// What the main loop works with.
struct MainLoopContext {
  Interaction& io;
  FileSystem& fs;
  DirectoryLister& lister;
  ProgramState& state;
  Workspace& ws;
};

/// How the main loop ended: the user declined to start again (the normal end, which releases the
/// workspace and writes the closing line), or the program has already ended on its way (an abort,
/// the end of the input, a fatal stop).
// clang-format 14 takes the attribute for a declaration and joins the braces to the name.
// clang-format off
enum class [[nodiscard]] LoopEnd { Normal, Stopped };
// clang-format on

/// Runs passes of the dialog until the user answers no to an AGAIN question.
LoopEnd RunMainLoop(MainLoopContext& program);

}  // namespace morvalix
