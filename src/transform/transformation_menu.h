#pragma once
// The menu of transformations and actions, the parameter of a transformation, the second
// variable of MULTI and DEFLA, the variable limit, and the naming of a new variable.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/interaction.h"
#include "model/workspace.h"

namespace morvalix {

/// The command words of the menu, in their order: nine transformations, then SAVE and BREAK.
inline constexpr std::array<std::string_view, 11> CommandTable = {
    "LOGAE", "LOGAR", "POWER", "ROOTS", "SCALE", "MULTI", "DEFLA", "DIFFE", "LAGLD", "SAVE", "BREAK"};

/// The parameter of the chosen transformation.
struct TransformationParameters {
  std::int16_t IntegerParameter = -1;
  double ScaleFactor = -1.0;
};

/// Shows the menu and asks until the answer is one of the command words, in any letter case;
/// returns the word in upper case, or empty when the program has ended.
std::optional<std::string> SelectTransformation(Interaction& io, std::string& menu_recall, const Workspace& ws);

/// Asks the parameter of `command` (nothing for LOGAE, DIFFE, SAVE and BREAK) and fills the
/// OperandColumn (variable 1, or the chosen second variable of MULTI and DEFLA). Empty when the
/// program has ended.
std::optional<TransformationParameters> EnterParameters(Interaction& io, std::string_view command, Workspace& ws,
                                                        std::string& last_answer_recall, std::string& real_recall);

/// Asks for a variable by name until one is named, answering N and END with "VARIABLE N NOT
/// FOUND" and "VARIABLE END NOT FOUND" and "?" with `help`; its number, or empty when the program
/// has ended.
std::optional<int> SelectVariable(Interaction& io, std::string_view prompt, const Workspace& ws,
                                  std::string& last_answer_recall, std::initializer_list<std::string_view> help);

/// The second variable of MULTI ("MULTIPLICATION BY WHICH VARIABLE? ") or DEFLA.
std::optional<int> SelectOperandVariable(Interaction& io, std::string_view command, const Workspace& ws,
                                         std::string& last_answer_recall);

/// True, after the three lines of the refusal, when the data set holds MaxVariables variables.
bool VariableLimitReached(Console& console, int number_of_variables);

}  // namespace morvalix
