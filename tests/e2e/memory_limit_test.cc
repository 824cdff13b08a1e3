// The HEAP AVAILABLE figure under a memory limit: a figure above the requirement means that the
// workspace is then allocated, and a figure at or below it ends with OUT OF MEMORY. Run through
// the built program under `ulimit -d` (the data limit) and `ulimit -v` (the address space).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/process_run.h"

#if defined(__SANITIZE_ADDRESS__)
#define MORVALIX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVALIX_UNDER_ASAN 1
#endif
#endif

namespace {

constexpr std::int64_t kRequired = 85474;

struct Start {
  bool started = false;      // the memory line was written
  std::int64_t figure = -1;  // the HEAP AVAILABLE figure
  bool out_of_memory = false;
  bool asked = false;  // the first question came: the workspace was allocated
  int exit_code = -1;
};

// Starts morvalix under `limit` (a ulimit option and its value in KiB) and answers the first
// question with the keyboard.
Start StartUnder(const std::string& limit) {
  const morvalix::testing::ProcessRun run = morvalix::testing::RunProgram(
      "/bin/sh", "/", {"-c", "ulimit " + limit + " && exec \"$0\"", MORVALIX_BINARY}, "n\n");
  Start start;
  start.exit_code = run.exit_code;
  const std::string marker = "HEAP AVAILABLE: ";
  const std::size_t at = run.output.find(marker);
  if (at == std::string::npos) return start;
  start.started = true;
  start.figure = std::stoll(run.output.substr(at + marker.size()));
  start.out_of_memory = run.output.find("OUT OF MEMORY") != std::string::npos;
  start.asked = run.output.find("INPUT FROM FILE") != std::string::npos;
  return start;
}

// The figure's promise, at one limit.
void ExpectHonest(const std::string& limit, const Start& start) {
  SCOPED_TRACE("ulimit " + limit + ": HEAP AVAILABLE " + std::to_string(start.figure));
  EXPECT_LT(start.exit_code, 128) << "ended by a signal";
  if (start.figure > kRequired) {
    EXPECT_FALSE(start.out_of_memory);
    EXPECT_TRUE(start.asked);
  } else {
    EXPECT_TRUE(start.out_of_memory);
    EXPECT_FALSE(start.asked);
  }
}

TEST(MemoryLimit, AFigureAboveTheRequirementMeansTheWorkspaceIsAllocated) {
#ifdef MORVALIX_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer needs more memory than these limits leave";
#endif
  int allocated = 0;
  int refused = 0;
  // Data limits from where the program cannot start to where it has room to spare, in steps
  // smaller than the workspace.
  for (int kib = 260; kib <= 700; kib += 8) {
    const std::string limit = "-d " + std::to_string(kib);
    const Start start = StartUnder(limit);
    if (!start.started) continue;
    ExpectHonest(limit, start);
    (start.asked ? allocated : refused) += 1;
  }
  EXPECT_GT(allocated, 0);
  EXPECT_GT(refused, 0);
  const Start at_400 = StartUnder("-d 400");
  EXPECT_TRUE(at_400.asked) << "400 KiB leave room for the workspace: figure " << at_400.figure;
  for (int kib = 3000; kib <= 9000; kib += 100) {
    const std::string limit = "-v " + std::to_string(kib);
    const Start start = StartUnder(limit);
    if (start.started) ExpectHonest(limit, start);
  }
}

}  // namespace
