// The key notation of the test scripts: named keys in angle brackets, and a typo in a name ends
// the test program instead of being typed as text.

#include <gtest/gtest.h>

#include <vector>

#include "support/fakes.h"

namespace morvalix::testing {
namespace {

TEST(Keys, PlainCharactersNamedKeysAndTheLessThanSign) {
  EXPECT_EQ(Keys("a\n>"), (std::vector<int>{'a', key::Enter, '>'}));
  EXPECT_EQ(Keys("x<Left><BS><Enter>"), (std::vector<int>{'x', 0, key::Left, key::BackSpace, key::Enter}));
  EXPECT_EQ(Keys("<Lt><Lt>>"), (std::vector<int>{'<', '<', '>'}));
  EXPECT_EQ(Keys(""), std::vector<int>{});
}

TEST(KeysDeathTest, AnUnknownOrUnclosedNameEndsTheTestProgram) {
  EXPECT_DEATH(Keys("ab<Foo>c"), "no key is named <Foo> in \"ab<Foo>c\"");
  EXPECT_DEATH(Keys("<enter>"), "no key is named <enter>");
  EXPECT_DEATH(Keys("<>"), "no key is named <>");
  EXPECT_DEATH(Keys("a<b"), "no key is named <b in \"a<b\"");
}

}  // namespace
}  // namespace morvalix::testing
