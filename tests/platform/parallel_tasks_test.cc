/*
 * RunTasks must call each index exactly once for few or many threads, even with no tasks, and
 * ThreadsToUse must stay within the machine's cores.
 */
#include "platform/parallel_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace morvalix {
namespace {

TEST(ParallelTasksTest, EveryTaskRunsOnce) {
  for (const int threads : {1, 2, 7, 64}) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{1000}}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, " << count << " tasks");
      std::vector<std::atomic<int>> runs(count);
      RunTasks(count, threads, [&](std::size_t i) { runs[i].fetch_add(1); });
      for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
    }
  }
}

TEST(ParallelTasksTest, ThreadsBoundedByTheMachine) {
  // hardware_concurrency may return 0 when the number is unknown, so at least one is expected;
  // zero or negative requests mean all cores.
  const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  EXPECT_EQ(ThreadsToUse(0), cores);
  EXPECT_EQ(ThreadsToUse(1), 1);
  EXPECT_EQ(ThreadsToUse(-3), cores);
  EXPECT_EQ(ThreadsToUse(cores + 100), cores);
}

}  // namespace
}  // namespace morvalix
