#pragma once
// INPUT: the choice of the input, "VARIABLE NAMES ALREADY IN INPUT FILE", the names and the
// observations, and the test for three complete observations.

#include "driver/session_step.h"

namespace morvalix {

/// Reads the next data set into the workspace, asking "AGAIN (from beginning)" after an input
/// that could not be chosen. Continue with a data set read; Again after a data file or a data set
/// that was refused; Stop or EndNormally as the questions ended the program.
Next ReadDataSet(MainLoopContext& session);

}  // namespace morvalix
