#pragma once
// The formula of a transformation as the provenance rows of a saved file name it, such as
// "LOGAE(PRICEA)", "DEFLA(PRICEB, CPI)" or "SCALE(X, 2.5)".

#include <string>
#include <string_view>

#include "transform/transformation.h"

namespace morvalix {

/// The word of `transformation` and, in parentheses, `source` (the name of the variable
/// transformed) followed, after ", ", by `operand` (the name of the second variable) for MULTI and
/// DEFLA, or by the parameter for the commands that take one: the integer, or the factor of SCALE
/// as the shortest plain decimal that reads back to the same number. LOGAE and DIFFE take nothing
/// after the name; an action has no formula and gives an empty text.
std::string FormulaText(const Transformation& transformation, std::string_view source, std::string_view operand);

}  // namespace morvalix
