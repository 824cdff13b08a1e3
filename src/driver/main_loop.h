#pragma once
// The dialog the program exists for: the input, the names and observations, the output, the
// display, the transformations one after the other, SAVE or BREAK, and the question whether to
// start again. Each step is a routine of its own (input_step, output_step, display_step,
// transformation_step, save_step); the loop puts them in their order.

#include "driver/session_step.h"

namespace morvalix {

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
