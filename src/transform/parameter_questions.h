#pragma once
// The questions of the transformations' parameters, which their rows of the command table name:
// each asks until it has a value in range and puts it into the transformation.

#include "dialogs/interaction.h"
#include "transform/command.h"
#include "transform/transformation.h"

namespace morvalix {

/// LOGAR: "BASE (2 TO 100)? ".
Flow AskLogarithmBase(ParameterAsking& asking, Transformation& t);
/// POWER: "RAISE TO POWER (-4 TO 4)? ".
Flow AskPower(ParameterAsking& asking, Transformation& t);
/// ROOTS: "ROOT (-10 TO 10)? ", -1, 0 and 1 refused with "INVALID ROOT".
Flow AskRoot(ParameterAsking& asking, Transformation& t);
/// SCALE: "SCALING FACTOR (-1000000.0 TO 1000000.0)? ".
Flow AskScaleFactor(ParameterAsking& asking, Transformation& t);
/// MULTI and DEFLA: the second variable, whose column goes to the operand column.
Flow AskOperandVariable(ParameterAsking& asking, Transformation& t);
/// LAGLD: "LAG (-24 TO 24)? ".
Flow AskLagOrLead(ParameterAsking& asking, Transformation& t);
/// LDIFF, PCHNG and SDIFF: "LAG (1 TO 24)? ".
Flow AskSeriesLag(ParameterAsking& asking, Transformation& t);
/// REBAS: "BASE OBSERVATION (1 TO n)? ", n the number of observations.
Flow AskBaseObservation(ParameterAsking& asking, Transformation& t);
/// MOVAV: "TERMS (2 TO 25)? ".
Flow AskTerms(ParameterAsking& asking, Transformation& t);

}  // namespace morvalix
