/*
 * Carries one transformation through a fixed order: choose the source, compute into a local
 * column, append it, name it, keep its formula. A program end at either question gives Stop, and a
 * refused computation gives Again before anything is appended.
 */
#include "driver/transformation_step.h"

#include <utility>

#include "driver/created_variables.h"
#include "transform/formula_text.h"
#include "transform/new_variable_name.h"
#include "transform/transformation_menu.h"
#include "transform/variable_summary.h"

namespace morvalix {

Next MakeNewVariable(MainLoopContext& s, const Transformation& transformation, Column& operand) {
  Interaction& io = s.io;
  Workspace& ws = s.ws;
  const auto source = SelectSourceVariable(io, transformation.TransformationCommand, ws, s.state.FileTexts.LastAnswerRecall);
  if (!source) return Next::Stop;
  // The new column is made from a copy of the source; the data set changes only when it passes.
  Column results;
  const int observations = ws.NumberOfObservations;
  const int variables = ws.NumberOfVariables;
  if (!TransformationResults(io.console, transformation, operand, observations, variables, ws.column(*source), results,
                             io.mode.refusal_detail)) {
    NoteRefusal(io);
    return Next::Again;
  }
  // Room for the new column must exist before the move below: with 4 variables held, it becomes
  // number 5.
  ws.HoldVariables(variables + 1);
  ws.NumberOfVariables = variables + 1;
  ws.column(variables + 1) = std::move(results);
  if (io.mode.summary_before_naming) io.console.Write(SummaryLine(ws.column(variables + 1), observations) + "\n");
  // The count passed is the old one. If the program ends here, the column is already counted but
  // no formula is kept.
  if (NameNewVariable(io, "NAME FOR THE NEW VARIABLE? ", variables, ws, s.state.NewNameRecall) == Flow::End)
    return Next::Stop;
  KeepFormula(ws, variables + 1,
              FormulaText(transformation, ws.name(*source), ws.name(transformation.OperandVariable)));
  return Next::Continue;
}

}  // namespace morvalix
