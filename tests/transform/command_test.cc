#include "transform/command.h"

#include <gtest/gtest.h>

#include <optional>

namespace morvalix {
namespace {

TEST(CommandOfWord, OnlyTheWholeWordInUpperCase) {
  const struct {
    const char* word;
    std::optional<Command> command;
  } cases[] = {
      {"LOGAE", Command::Logae}, {"LAGLD", Command::Lagld}, {"SAVE", Command::Save},  {"BREAK", Command::Break},
      {"logae", std::nullopt},   {"LOGA", std::nullopt},    {"LOGAEX", std::nullopt}, {"SAVE ", std::nullopt},
      {" SAVE", std::nullopt},   {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(CommandOfWord(c.word, MenuWords::Standard), c.command);
  }
}

// Every command has its row, found by Describe; a transformation computes, an action does not,
// and only a transformation takes a parameter or a test.
TEST(CommandTable, EachCommandOneSoundRow) {
  for (int c = static_cast<int>(Command::Logae); c <= static_cast<int>(Command::Undo); ++c) {
    const auto command = static_cast<Command>(c);
    const CommandDescriptor& row = Describe(command);
    SCOPED_TRACE(std::string(row.word));
    EXPECT_EQ(row.command, command);
    const bool transformation = row.kind == CommandKind::Transformation;
    EXPECT_EQ(row.compute != nullptr, transformation);
    if (!transformation) {
      EXPECT_TRUE(row.ask == nullptr && row.test == nullptr && row.count == nullptr);
    }
  }
  EXPECT_EQ(Commands().size(), static_cast<std::size_t>(Command::Undo) + 1);
}

}  // namespace
}  // namespace morvalix
