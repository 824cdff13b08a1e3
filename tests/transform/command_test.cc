/*
 * Looks up a table of words with CommandOfWord, expecting a command for exact upper-case words and
 * nullopt for near misses.
 */
#include "transform/command.h"

#include <gtest/gtest.h>

#include <optional>

namespace morvalix {
namespace {

TEST(CommandOfWord, OnlyTheWholeWordInUpperCase) {
  // LOGA and LOGAEX rule out prefix matches either way; SAVE with a space rules out trimming.
  const struct {
    const char* word;
    std::optional<Command> command;
  } cases[] = {
      {"LOGAE", Command::Logae}, {"LAGLD", Command::Lagld}, {"SAVE", Command::Save},  {"BREAK", Command::Break},
      {"logae", std::nullopt},   {"LOGA", std::nullopt},    {"LOGAEX", std::nullopt}, {"SAVE ", std::nullopt},
      {" SAVE", std::nullopt},   {"", std::nullopt},
  };
  for (const auto& c : cases) {
    // Names the row, since a failed EXPECT_EQ shows only the expression c.word.
    SCOPED_TRACE(c.word);
    EXPECT_EQ(CommandOfWord(c.word, false), c.command);
  }
}

}  // namespace
}  // namespace morvalix
