/*
 * Checks the memory limit for a Workspace and the copies between its numbered variables and its
 * two working columns. A variable is copied to SourceColumn or OperandColumn, and SourceColumn is
 * copied back into a variable; values and missing marks travel together.
 */
#include <gtest/gtest.h>

#include "driver/workspace_allocation.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeConsole;
using testing::FakeMemoryGauge;

TEST(Workspace, ExactlyTheRequiredMemoryIsTooLittle) {
  FakeConsole console;
  FakeMemoryGauge memory(85474);
  EXPECT_EQ(AllocateWorkspace(console, memory), nullptr);
  EXPECT_EQ(console.Text(), "HEAP AVAILABLE: 85474, REQUIRED: 85474\nOUT OF MEMORY\n");
  EXPECT_EQ(console.beep_rows, std::vector<int>{1});  // the beep comes before OUT OF MEMORY
}

TEST(Workspace, OneByteMoreIsEnough) {
  FakeConsole console;
  FakeMemoryGauge memory(85475);
  std::unique_ptr<Workspace> workspace = AllocateWorkspace(console, memory);
  ASSERT_NE(workspace, nullptr);
  EXPECT_EQ(console.Text(), "HEAP AVAILABLE: 85475, REQUIRED: 85474\n");
  EXPECT_EQ(console.beeps, 0);
  for (const std::string& recall : workspace->RecallTexts) EXPECT_TRUE(recall.empty());
  EXPECT_EQ(workspace->NumberOfVariables, 0);
  ReleaseWorkspace(workspace);
  EXPECT_EQ(workspace, nullptr);
}

TEST(Workspace, ColumnsAreCopiedWholeWithAll401Slots) {
  FakeConsole console;
  // 1 << 20 is 1048576 bytes, far above the required 85474, so memory plays no part in this test.
  FakeMemoryGauge memory(1 << 20);
  std::unique_ptr<Workspace> ws = AllocateWorkspace(console, memory);
  ASSERT_NE(ws, nullptr);
  ws->value(3, 1) = 1.5;
  ws->value(3, 401) = 7.25;  // the spare slot travels too
  ws->missing(3, 2) = 1;
  ws->missing(3, 401) = 1;

  CopyColumnToSource(*ws, 3);
  EXPECT_EQ(ws->SourceColumn.value(1), 1.5);
  EXPECT_EQ(ws->SourceColumn.value(401), 7.25);
  EXPECT_TRUE(ws->SourceColumn.is_missing(2));
  EXPECT_TRUE(ws->SourceColumn.is_missing(401));

  CopyColumnToOperand(*ws, 3);
  EXPECT_EQ(ws->OperandColumn.value(401), 7.25);
  EXPECT_TRUE(ws->OperandColumn.is_missing(2));

  // Changed after the copy, so that variable 25 can get -2.0 only from SourceColumn. Variable 3
  // must still hold 1.5, which shows that the working column is a copy and not a view of it.
  ws->SourceColumn.value(1) = -2.0;
  CopySourceToColumn(*ws, 25);
  EXPECT_EQ(ws->value(25, 1), -2.0);
  EXPECT_EQ(ws->value(25, 401), 7.25);
  EXPECT_TRUE(ws->missing(25, 401));
  EXPECT_EQ(ws->value(3, 1), 1.5);  // the source variable is untouched
}

}  // namespace
}  // namespace morvalix
