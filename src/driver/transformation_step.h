#pragma once
// A transformation: the variable to transform, the check, the computation, the new column and
// its name.

#include "driver/session_step.h"
#include "transform/transformation.h"

namespace morvalix {

/// Carries out `transformation`, whose second variable's column is in `operand` (also the
/// computation's scratch): asks for the variable to transform, checks every observation and,
/// when the check passes, appends the new column, writes the summary line where the mode asks
/// for one, asks its name and keeps its formula. Continue with a new variable; Again (back to
/// the menu) when the check refused it; Stop when the program has ended.
Next MakeNewVariable(MainLoopContext& session, const Transformation& transformation, Column& operand);

}  // namespace morvalix
