#include "platform/real_memory_gauge.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvalix {
namespace {

TEST(RealMemoryGauge, ReadsFieldsOfProcFiles) {
  const char* meminfo =
      "MemTotal:       16318412 kB\n"
      "MemFree:         1203344 kB\n"
      "MemAvailable:    9876543 kB\n";
  EXPECT_EQ(ProcField(meminfo, "MemAvailable"), 9876543LL * 1024);
  EXPECT_EQ(ProcField(meminfo, "MemTotal"), 16318412LL * 1024);
  EXPECT_EQ(ProcField(meminfo, "Mem"), -1);
  EXPECT_EQ(ProcField(meminfo, "SwapFree"), -1);
  EXPECT_EQ(ProcField("Threads:\t1\nVmData:\t  2048 kB\n", "VmData"), 2048 * 1024);
  EXPECT_EQ(ProcField("VmData:    2048 kB\n", "VmData"), 2048 * 1024);
}

TEST(RealMemoryGauge, FigureIsLoweredToTheHeadroomUnderALimit) {
  struct Case {
    const char* name;
    MemoryFacts facts;
    std::int64_t figure;
  };
  const std::vector<Case> cases = {
      {"no limits", {1000000, -1, 500, -1, 200}, 1000000},
      {"address space limit", {1000000, 600000, 500000, -1, 200}, 100000},
      {"data limit", {1000000, -1, 500, 300000, 100000}, 200000},
      {"the tighter of two limits", {1000000, 900000, 100000, 300000, 200000}, 100000},
      {"a limit above the memory", {1000, 900000, 1000, -1, 0}, 1000},
      {"already beyond a limit", {1000000, 1000, 5000, -1, 0}, 0},
      {"memory unknown, limit known", {-1, 100000, 40000, -1, 0}, 60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AvailableMemory(c.facts), c.figure);
  }
}

TEST(RealMemoryGauge, MachineFigureIsPositive) {
  RealMemoryGauge gauge;
  EXPECT_GT(gauge.LargestBlock(), 85474);
}

}  // namespace
}  // namespace morvalix
