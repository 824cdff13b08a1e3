#pragma once
// The commands of the transformation menu and their words.
// A new command is one enumerator, one row of CommandTable and one case in each switch over
// Command (the compiler names every switch that lacks it).

#include <array>
#include <optional>
#include <string_view>

namespace morvalix {

/// A command of the menu: a transformation that makes a new variable, or an action.
enum class Command { Logae, Logar, Power, Roots, Scale, Multi, Defla, Diffe, Lagld, Save, Break };

/// Whether a command makes a new variable or ends the work on the data set.
enum class CommandKind { Transformation, Action };

/// One row of the command table.
struct CommandWord {
  Command command;
  std::string_view word;  // upper case, at most five characters
  CommandKind kind;
};

/// The commands in the order in which the menu shows them, with their words.
inline constexpr auto CommandTable = std::to_array<CommandWord>({
    {Command::Logae, "LOGAE", CommandKind::Transformation},
    {Command::Logar, "LOGAR", CommandKind::Transformation},
    {Command::Power, "POWER", CommandKind::Transformation},
    {Command::Roots, "ROOTS", CommandKind::Transformation},
    {Command::Scale, "SCALE", CommandKind::Transformation},
    {Command::Multi, "MULTI", CommandKind::Transformation},
    {Command::Defla, "DEFLA", CommandKind::Transformation},
    {Command::Diffe, "DIFFE", CommandKind::Transformation},
    {Command::Lagld, "LAGLD", CommandKind::Transformation},
    {Command::Save, "SAVE", CommandKind::Action},
    {Command::Break, "BREAK", CommandKind::Action},
});

/// The word of `command` as the menu shows it, upper case.
std::string_view WordOf(Command command);

/// The command whose word is exactly `word` (upper case, no blanks, no abbreviation); none when
/// no word is equal.
std::optional<Command> CommandOfWord(std::string_view word);

}  // namespace morvalix
