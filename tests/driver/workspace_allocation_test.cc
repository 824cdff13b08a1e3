/*
 * Tests the memory check of AllocateWorkspace on both sides of its limit, with a fake gauge giving
 * the free bytes and a fake console recording text and beeps.
 */
#include <gtest/gtest.h>

#include "driver/workspace_allocation.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeConsole;
using testing::FakeMemoryGauge;

// The comparison is strict: 85474 free against 85474 required returns null.
TEST(AllocateWorkspace, ExactlyTheRequiredMemoryIsTooLittle) {
  FakeConsole console;
  FakeMemoryGauge memory(85474);
  EXPECT_EQ(AllocateWorkspace(console, memory), nullptr);
  EXPECT_EQ(console.Text(), "HEAP AVAILABLE: 85474, REQUIRED: 85474\nOUT OF MEMORY\n");
  EXPECT_EQ(console.beep_rows, std::vector<int>{1});  // the beep comes before OUT OF MEMORY
}

TEST(AllocateWorkspace, OneByteMoreIsEnough) {
  FakeConsole console;
  FakeMemoryGauge memory(85475);
  std::unique_ptr<Workspace> workspace = AllocateWorkspace(console, memory);
  // ASSERT, since a null pointer would be dereferenced below.
  ASSERT_NE(workspace, nullptr);
  EXPECT_EQ(console.Text(), "HEAP AVAILABLE: 85475, REQUIRED: 85474\n");
  EXPECT_EQ(console.beeps, 0);
  EXPECT_EQ(workspace->NumberOfVariables, 0);
  // Takes the caller's own pointer and must leave it null.
  ReleaseWorkspace(workspace);
  EXPECT_EQ(workspace, nullptr);
}

}  // namespace
}  // namespace morvalix
