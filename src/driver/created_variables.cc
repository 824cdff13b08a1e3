/*
 * Tracks which variables a transformation made: a non-empty text in ws.Formulas is the mark, and
 * clearing it makes a variable count as read.
 */
#include "driver/created_variables.h"

#include <cstddef>
#include <utility>

namespace morvalix {

void ForgetFormulas(Workspace& ws) {
  for (std::string& formula : ws.Formulas) formula.clear();
}

void KeepFormula(Workspace& ws, int v, std::string formula) {
  // Variables count from 1, the elements of Formulas from 0.
  ws.Formulas[static_cast<std::size_t>(v - 1)] = std::move(formula);
}

bool LastVariableWasMade(const Workspace& ws) {
  const int n = ws.NumberOfVariables;
  return n > 0 && !ws.Formulas[static_cast<std::size_t>(n - 1)].empty();
}

bool UndoLastVariable(Console& console, Workspace& ws) {
  if (!LastVariableWasMade(ws)) {
    console.Beep();
    console.Write("NOTHING TO UNDO\n");
    return false;
  }
  const int n = ws.NumberOfVariables;
  // A copy, because the name is cleared before the message uses it.
  const std::string name = ws.name(n);
  ws.name(n).clear();
  ws.column(n) = Column{};
  ws.Formulas[static_cast<std::size_t>(n - 1)].clear();
  ws.NumberOfVariables = n - 1;
  console.Write("VARIABLE " + name + " REMOVED\n");
  return true;
}

}  // namespace morvalix
