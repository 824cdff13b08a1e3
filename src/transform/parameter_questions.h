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
// The lags and the terms reach as far as the data set does when the mode's capacity is memory:
// up to one observation less than it has (a lag) or as many as it has (terms), never less far
// than the DOS program's 24 and 25.

/// LAGLD: "LAG (-24 TO 24)? ", or to n - 1 on either side for a data set of n observations.
Flow AskLagOrLead(ParameterAsking& asking, Transformation& t);
/// LDIFF, PCHNG and SDIFF: "LAG (1 TO 24)? ", or to n - 1.
Flow AskSeriesLag(ParameterAsking& asking, Transformation& t);
/// REBAS: "BASE OBSERVATION (1 TO n)? ", n the number of observations.
Flow AskBaseObservation(ParameterAsking& asking, Transformation& t);
/// MOVAV: "TERMS (2 TO 25)? ", or to n.
Flow AskTerms(ParameterAsking& asking, Transformation& t);

}  // namespace morvalix
