#pragma once
// The commands of the transformation menu and their words.
// A new command is one enumerator, one row of CommandTable and one case in each switch over
// Command (the compiler names every switch that lacks it).

#include <array>
#include <optional>
#include <string_view>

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

/// One row of the command table.
struct CommandWord {
  Command command;
  std::string_view word;  // upper case, at most five characters
  CommandKind kind;
  CommandMode mode;
};

/// The commands in the order in which the menu shows them, with their words.
inline constexpr auto CommandTable = std::to_array<CommandWord>({
    {Command::Logae, "LOGAE", CommandKind::Transformation, CommandMode::Always},
    {Command::Logar, "LOGAR", CommandKind::Transformation, CommandMode::Always},
    {Command::Power, "POWER", CommandKind::Transformation, CommandMode::Always},
    {Command::Roots, "ROOTS", CommandKind::Transformation, CommandMode::Always},
    {Command::Scale, "SCALE", CommandKind::Transformation, CommandMode::Always},
    {Command::Multi, "MULTI", CommandKind::Transformation, CommandMode::Always},
    {Command::Defla, "DEFLA", CommandKind::Transformation, CommandMode::Always},
    {Command::Diffe, "DIFFE", CommandKind::Transformation, CommandMode::Always},
    {Command::Lagld, "LAGLD", CommandKind::Transformation, CommandMode::Always},
    {Command::Ldiff, "LDIFF", CommandKind::Transformation, CommandMode::ExtendedOnly},
    {Command::Pchng, "PCHNG", CommandKind::Transformation, CommandMode::ExtendedOnly},
    {Command::Sdiff, "SDIFF", CommandKind::Transformation, CommandMode::ExtendedOnly},
    {Command::Rebas, "REBAS", CommandKind::Transformation, CommandMode::ExtendedOnly},
    {Command::Movav, "MOVAV", CommandKind::Transformation, CommandMode::ExtendedOnly},
    {Command::Save, "SAVE", CommandKind::Action, CommandMode::Always},
    {Command::Break, "BREAK", CommandKind::Action, CommandMode::Always},
    {Command::Undo, "UNDO", CommandKind::Action, CommandMode::ExtendedOnly},
});

/// True when `row` is on the menu of a run in the extended mode (`extended`) or not.
constexpr bool OnMenu(const CommandWord& row, bool extended) { return extended || row.mode == CommandMode::Always; }

/// The word of `command` as the menu shows it, upper case.
std::string_view WordOf(Command command);

/// The command on the menu (see OnMenu) whose word is exactly `word` (upper case, no blanks, no
/// abbreviation); none when no such word is equal.
std::optional<Command> CommandOfWord(std::string_view word, bool extended);

}  // namespace morvalix
