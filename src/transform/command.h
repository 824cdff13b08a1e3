#pragma once
// The commands of the transformation menu. Each command is one row of the command table: its word,
// its kind, the mode that offers it, and for a transformation the question of its parameter, its
// tests, its computation and the form of its formula. A new command is one enumerator and one row,
// with the functions that the row names.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dialogs/interaction.h"
#include "model/mode.h"
#include "model/workspace.h"
#include "transform/refusal.h"

namespace morvalix {

/// A command of the menu: a transformation that makes a new variable, or an action.
enum class Command {
  Logae,
  Logar,
  Power,
  Roots,
  Scale,
  Multi,
  Defla,
  Diffe,
  Lagld,  // in every run
  Ldiff,
  Pchng,
  Sdiff,
  Rebas,
  Movav,  // the extended mode's series words
  Save,
  Break,
  Undo,  // the extended mode's way back: removes the variable created last
};

/// Whether a command makes a new variable or ends the work on the data set.
enum class CommandKind { Transformation, Action };

/// Whether a command is on the menu in every run or only in the extended mode.
enum class CommandMode { Always, ExtendedOnly };

struct Transformation;

/// What the question of a transformation's parameter works with.
struct ParameterAsking {
  Interaction& io;
  const Workspace& ws;
  Column& operand;                  // takes the column of the second variable of MULTI and DEFLA
  std::string& last_answer_recall;  // shared with the file-name and variable questions
  std::string& real_recall;         // the real-value questions
};

/// Asks the parameter of a transformation into `transformation`; Flow::End when the program ended.
using ParameterQuestion = Flow (*)(ParameterAsking& asking, Transformation& transformation);

/// The first refusal of a transformation's tests of the values of `source` (and of `operand`, its
/// second variable) among the observations 1 to `observations`; none when they pass.
using ValueTest = std::optional<Refusal> (*)(const Transformation& transformation, const Column& operand,
                                             int observations, const Column& source);

/// The shortfall of valid observations that a transformation finds before it computes anything,
/// with `variables` variables in the data set; none when there are enough.
using CountTest = std::optional<Shortfall> (*)(const Transformation& transformation, int observations, int variables,
                                               const Column& source);

/// Overwrites the observations 1 to `observations` of `source` with the results and their missing
/// flags; `operand` holds the second variable, and serves as scratch where a computation needs a
/// copy of its inputs.
using Computation = void (*)(const Transformation& transformation, Column& operand, int observations, Column& source);

/// What the results of a transformation must be, once computed.
enum class ResultsTest {
  FiniteNamingInput,    // every result a finite number; a refusal names the value transformed
  InRangeNamingResult,  // at least variables + 2 valid results, none beyond exp(RangeLimit) in
                        // magnitude; a refusal names the result
  FiniteNamingResult,   // at least variables + 2 valid results, each a finite number (the
                        // differences of SDIFF, as DIFFE's); a refusal names the result
};

/// What the formula of a new variable names after the source variable's name.
enum class FormulaForm {
  SourceOnly,  // "LOGAE(PRICEA)"
  Operand,     // "DEFLA(PRICEB, CPI)"
  Integer,     // "LAGLD(X, -2)"
  Factor,      // "SCALE(X, 2.5)"
};

/// One row of the command table. An action has no question, tests or computation.
struct CommandDescriptor {
  Command command;
  std::string_view word;  // upper case, at most five characters
  CommandKind kind;
  CommandMode mode;
  ParameterQuestion ask = nullptr;  // none: the transformation takes no parameter
  CountTest count = nullptr;        // none: no count before the computation
  ValueTest test = nullptr;         // none: every value may be transformed
  Computation compute = nullptr;
  ResultsTest results = ResultsTest::FiniteNamingInput;
  FormulaForm formula = FormulaForm::SourceOnly;
};

/// The rows of the command table in the order in which the menu shows them.
std::span<const CommandDescriptor> Commands();

/// The row of `command`.
const CommandDescriptor& Describe(Command command);

/// True when `row` is on a menu of the words `words`.
constexpr bool OnMenu(const CommandDescriptor& row, MenuWords words) {
  return words == MenuWords::WithSeriesWordsAndUndo || row.mode == CommandMode::Always;
}

/// The word of `command` as the menu shows it, upper case.
std::string_view WordOf(Command command);

/// The command on the menu (see OnMenu) whose word is exactly `word` (upper case, no blanks, no
/// abbreviation); none when no such word is equal.
std::optional<Command> CommandOfWord(std::string_view word, MenuWords words);

}  // namespace morvalix
