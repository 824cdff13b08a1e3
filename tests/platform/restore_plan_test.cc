/*
 * Checks how a restore plan puts together the bytes that bring a terminal back: undo sequences are
 * joined in the reverse order of their registration, and a CR LF goes in front while a row is
 * marked as started.
 */
#include "platform/restore_plan.h"

#include <gtest/gtest.h>

namespace morvalix {
namespace {

TEST(RestorePlan, UndoesLastRegisteredFirstAndEachChangeOnce) {
  RestorePlan plan;
  EXPECT_TRUE(plan.Register("\x1b[?25h"));
  EXPECT_TRUE(plan.Register("\x1b[0m"));
  // A repeated sequence is refused and keeps its first place, so it is still undone last.
  EXPECT_FALSE(plan.Register("\x1b[?25h"));
  EXPECT_TRUE(plan.Register("\x1b[0 q"));
  EXPECT_EQ(plan.UndoBytes(), "\x1b[0 q\x1b[0m\x1b[?25h");
  EXPECT_EQ(plan.Bytes(), plan.UndoBytes());
}

TEST(RestorePlan, EndsAStartedRowBeforeTheUndo) {
  RestorePlan plan;
  EXPECT_EQ(plan.Bytes(), "");
  plan.SetRowStarted(true);
  EXPECT_EQ(plan.Bytes(), "\r\n");
  plan.Register("\x1b[0m");
  EXPECT_EQ(plan.Bytes(), "\r\n\x1b[0m");
  EXPECT_EQ(plan.UndoBytes(), "\x1b[0m");
  plan.SetRowStarted(false);
  EXPECT_EQ(plan.Bytes(), "\x1b[0m");
}

}  // namespace
}  // namespace morvalix
