#include "transform/command.h"

#include <cstddef>

namespace morvalix {
namespace {

// Each command has one row and each word one command, so that a word names one command only.
constexpr bool RowsAreDistinct() {
  for (std::size_t i = 0; i < CommandTable.size(); ++i)
    for (std::size_t j = i + 1; j < CommandTable.size(); ++j)
      if (CommandTable[i].command == CommandTable[j].command || CommandTable[i].word == CommandTable[j].word)
        return false;
  return true;
}
static_assert(RowsAreDistinct());

}  // namespace

std::string_view WordOf(Command command) {
  for (const CommandWord& row : CommandTable)
    if (row.command == command) return row.word;
  return {};
}

std::optional<Command> CommandOfWord(std::string_view word, bool extended) {
  for (const CommandWord& row : CommandTable)
    if (OnMenu(row, extended) && row.word == word) return row.command;
  return std::nullopt;
}

}  // namespace morvalix
