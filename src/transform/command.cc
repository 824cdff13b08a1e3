/*
 * Keeps the menu's commands in one constexpr table and answers lookups in it. Commands hands out
 * the whole table in menu order, Describe goes from an enumerator to its row, WordOf reads the
 * word from that row, and CommandOfWord goes from a word back to the enumerator. They all read the
 * same immutable array, so no order of calls matters, and the references and views they return
 * stay good for the whole run.
 */
#include "transform/command.h"

#include <array>
#include <cstddef>

#include "transform/parameter_questions.h"
#include "transform/series_transformations.h"
#include "transform/standard_transformations.h"

namespace morvalix {
namespace {

// Aliases for the kind and mode columns. The columns after them follow CommandDescriptor:
// question, count test, value test, computation, results test, formula form. The four function
// columns have different pointer types, so a function in the wrong one does not compile, but a
// nullptr fits any of them.
constexpr CommandKind kTransformation = CommandKind::Transformation;
constexpr CommandKind kAction = CommandKind::Action;
constexpr CommandMode kAlways = CommandMode::Always;
constexpr CommandMode kExtendedOnly = CommandMode::ExtendedOnly;

// The rows in the order in which the menu shows them.
constexpr auto kCommands = std::to_array<CommandDescriptor>({
    {Command::Logae, "LOGAE", kTransformation, kAlways, nullptr, nullptr, LogarithmTest, ComputeLogarithm},
    {Command::Logar, "LOGAR", kTransformation, kAlways, AskLogarithmBase, nullptr, LogarithmTest,
     ComputeLogarithmInBase, ResultsTest::FiniteNamingInput, FormulaForm::Integer},
    {Command::Power, "POWER", kTransformation, kAlways, AskPower, nullptr, PowerTest, ComputePower,
     ResultsTest::FiniteNamingInput, FormulaForm::Integer},
    {Command::Roots, "ROOTS", kTransformation, kAlways, AskRoot, nullptr, RootTest, ComputeRoot,
     ResultsTest::FiniteNamingInput, FormulaForm::Integer},
    {Command::Scale, "SCALE", kTransformation, kAlways, AskScaleFactor, nullptr, ScaleTest, ComputeScale,
     ResultsTest::FiniteNamingInput, FormulaForm::Factor},
    {Command::Multi, "MULTI", kTransformation, kAlways, AskOperandVariable, nullptr, ProductTest, ComputeProduct,
     ResultsTest::FiniteNamingInput, FormulaForm::Operand},
    {Command::Defla, "DEFLA", kTransformation, kAlways, AskOperandVariable, nullptr, DeflationTest, ComputeDeflation,
     ResultsTest::FiniteNamingInput, FormulaForm::Operand},
    {Command::Diffe, "DIFFE", kTransformation, kAlways, nullptr, DifferenceCount, nullptr, ComputeDifferences},
    {Command::Lagld, "LAGLD", kTransformation, kAlways, AskLagOrLead, LagCount, nullptr, ComputeLagOrLead,
     ResultsTest::FiniteNamingInput, FormulaForm::Integer},
    {Command::Ldiff, "LDIFF", kTransformation, kExtendedOnly, AskSeriesLag, nullptr, LdiffTest, ComputeLdiff,
     ResultsTest::InRangeNamingResult, FormulaForm::Integer},
    {Command::Pchng, "PCHNG", kTransformation, kExtendedOnly, AskSeriesLag, nullptr, PchngTest, ComputePchng,
     ResultsTest::InRangeNamingResult, FormulaForm::Integer},
    {Command::Sdiff, "SDIFF", kTransformation, kExtendedOnly, AskSeriesLag, nullptr, nullptr, ComputeSdiff,
     ResultsTest::FiniteNamingResult, FormulaForm::Integer},
    {Command::Rebas, "REBAS", kTransformation, kExtendedOnly, AskBaseObservation, nullptr, RebasTest, ComputeRebas,
     ResultsTest::InRangeNamingResult, FormulaForm::Integer},
    {Command::Movav, "MOVAV", kTransformation, kExtendedOnly, AskTerms, nullptr, nullptr, ComputeMovav,
     ResultsTest::InRangeNamingResult, FormulaForm::Integer},
    {Command::Save, "SAVE", kAction, kAlways},
    {Command::Break, "BREAK", kAction, kAlways},
    {Command::Undo, "UNDO", kAction, kExtendedOnly},
});

// Each command has one row and each word one command, so that a word names one command only.
constexpr bool RowsAreDistinct() {
  // Starting j after i compares each pair once: 17 rows make 136 pairs, all checked at compile
  // time.
  for (std::size_t i = 0; i < kCommands.size(); ++i)
    for (std::size_t j = i + 1; j < kCommands.size(); ++j)
      if (kCommands[i].command == kCommands[j].command || kCommands[i].word == kCommands[j].word) return false;
  return true;
}
// A repeated command or word stops the build here. An enumerator without a row does not, since
// only the rows present are compared.
static_assert(RowsAreDistinct());

}  // namespace

std::span<const CommandDescriptor> Commands() { return kCommands; }

// An enumerator added without its row would come back as LOGAE, word and computation included, so
// the two have to be added together.
const CommandDescriptor& Describe(Command command) {
  for (const CommandDescriptor& row : kCommands)
    if (row.command == command) return row;
  // Every command has its row (the table's test sees to it).
  return kCommands.front();
}

std::string_view WordOf(Command command) { return Describe(command).word; }

// The menu decides before the word does: "LDIFF" gives Command::Ldiff with
// MenuWords::WithSeriesWordsAndUndo and nothing with other words, the same answer as for an
// unknown word.
std::optional<Command> CommandOfWord(std::string_view word, MenuWords words) {
  for (const CommandDescriptor& row : kCommands)
    if (OnMenu(row, words) && row.word == word) return row.command;
  return std::nullopt;
}

}  // namespace morvalix
