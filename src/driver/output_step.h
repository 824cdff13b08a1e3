#pragma once
// OUTPUT: the choice of the output, asked again after "AGAIN (from output choice)".

#include <memory>

#include "driver/session_step.h"

namespace morvalix {

/// What the output step gives.
struct OutputStepResult {
  Next next = Next::Continue;        // Continue with an output chosen
  std::unique_ptr<OutputFile> fifo;  // a FIFO that the output question opened, kept for the save
};

/// Asks for the output until one is chosen or the user declines to try again; tells the listener
/// of an output chosen other than the screen.
OutputStepResult ChooseOutputStep(MainLoopContext& session);

}  // namespace morvalix
