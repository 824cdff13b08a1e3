/*
 * Builds the formula by switching on the command, which decides what follows the source name:
 * nothing, the operand, the scale factor or the integer parameter.
 */
#include "transform/formula_text.h"

#include "dosutil/shortest_decimal.h"

namespace morvalix {

std::string FormulaText(const Transformation& transformation, std::string_view source, std::string_view operand) {
  const std::string word(WordOf(transformation.command));
  const std::string name(source);
  const std::string integer = std::to_string(transformation.IntegerParameter);
  switch (transformation.command) {
    case Command::Logae:
    case Command::Diffe:
      return word + "(" + name + ")";
    case Command::Multi:
    case Command::Defla:
      return word + "(" + name + ", " + std::string(operand) + ")";
    case Command::Scale:
      return word + "(" + name + ", " + ShortestDecimalText(transformation.ScaleFactor, 0) + ")";
    case Command::Logar:
    case Command::Power:
    case Command::Roots:
    case Command::Lagld:
    case Command::Ldiff:
    case Command::Pchng:
    case Command::Sdiff:
    case Command::Rebas:
    case Command::Movav:
      // The integer keeps its sign, so LAGLD of X with parameter -2 gives "LAGLD(X, -2)".
      return word + "(" + name + ", " + integer + ")";
    case Command::Save:
    case Command::Break:
    case Command::Undo:
      return {};
  }
  // Reached only when the command holds a value that is none of the enumerators.
  return {};
}

}  // namespace morvalix
