/*
 * Builds the formula from the transformation's row of the command table: the row gives the word
 * and the form, and the form picks what follows the source name.
 */
#include "transform/formula_text.h"

#include "dosutil/shortest_decimal.h"

namespace morvalix {

std::string FormulaText(const Transformation& transformation, std::string_view source, std::string_view operand) {
  const CommandDescriptor& row = Describe(transformation.TransformationCommand);
  // Action rows keep the default form SourceOnly, so without this return SAVE would give
  // "SAVE(X)".
  if (row.kind == CommandKind::Action) return {};
  const std::string head = std::string(row.word) + "(" + std::string(source);
  switch (row.formula) {
    case FormulaForm::SourceOnly:
      return head + ")";
    case FormulaForm::Operand:
      return head + ", " + std::string(operand) + ")";
    case FormulaForm::Integer:
      return head + ", " + std::to_string(transformation.IntegerParameter) + ")";
    case FormulaForm::Factor:
      return head + ", " + ShortestDecimalText(transformation.ScaleFactor, 0) + ")";
  }
  return {};
}

}  // namespace morvalix
