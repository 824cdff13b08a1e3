#pragma once
// The menu of transformations and actions, the parameter of a transformation, the second
// variable of MULTI and DEFLA, the variable limit, and the naming of a new variable.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/interaction.h"
#include "model/workspace.h"
#include "platform/memory_gauge.h"
#include "transform/command.h"
#include "transform/transformation.h"

namespace morvalix {

/// Shows the menu and asks until the answer is the word of a command on the menu, in any letter
/// case; returns that command, or empty when the program has ended. With the words of the
/// extended mode (io.mode) the menu also holds the series words, on a line of their own, and UNDO.
std::optional<Command> SelectTransformation(Interaction& io, std::string& menu_recall, const Workspace& ws);

/// Asks the parameter of `command` (nothing for LOGAE, DIFFE and the actions) and fills
/// `operand` with the column of the chosen second variable of MULTI and DEFLA, or else with that
/// of variable 1 (Capacity::Dos) or an empty column (Capacity::Memory);
/// returns the command with its parameter and the number of its operand variable. Empty when the
/// program has ended.
std::optional<Transformation> EnterParameters(Interaction& io, Command command, const Workspace& ws, Column& operand,
                                              std::string& last_answer_recall, std::string& real_recall);

/// Asks for a variable by name until one is named, answering N and END with "VARIABLE N NOT
/// FOUND" and "VARIABLE END NOT FOUND" and "?" with `help`; its number, or empty when the program
/// has ended.
std::optional<int> SelectVariable(Interaction& io, std::string_view prompt, const Workspace& ws,
                                  std::string& last_answer_recall, std::initializer_list<std::string_view> help);

/// The second variable of MULTI ("MULTIPLICATION BY WHICH VARIABLE? ") or DEFLA ("DEFLATION BY
/// WHICH VARIABLE? ").
std::optional<int> SelectOperandVariable(Interaction& io, Command command, const Workspace& ws,
                                         std::string& last_answer_recall);

/// The variable to transform ("LOGAE TRANSFORMATION ON WHICH VARIABLE? " after LOGAE).
std::optional<int> SelectSourceVariable(Interaction& io, Command command, const Workspace& ws,
                                        std::string& last_answer_recall);

/// True, after the lines of the refusal and a beep, when no new variable can be made: when the data
/// set holds MaxVariables variables, or, where the mode's capacity is memory, when `memory` cannot
/// give a new column of the data set's observations and the copy it is computed from ("NOT
/// ENOUGH MEMORY FOR A NEW VARIABLE OF n OBSERVATIONS: NEEDS x MB, y MB AVAILABLE"). Both end
/// with "NO FURTHER TRANSFORMATION POSSIBLE, SELECT SAVE OR BREAK".
bool VariableLimitReached(Interaction& io, const Workspace& ws, MemoryGauge& memory);

}  // namespace morvalix
