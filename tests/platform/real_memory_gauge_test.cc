/*
 * Tests three functions on given numbers: reading a field of /proc text as bytes, lowering a
 * figure to what the limits leave, and finding the largest block by trial. Only the last test asks
 * the real machine, so it checks just a lower bound.
 */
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
  // A field name must match as a whole: "Mem" begins three lines but names none, so it gives -1
  // like a missing field.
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
  // A limit of -1 means none; otherwise its use is subtracted and the smallest figure wins. For
  // the tighter of two limits, 800000 and 100000 remain, so the result is 100000. An overrun gives
  // 0.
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

TEST(RealMemoryGauge, TheLargestBlockIsMeasuredToThePageByTrying) {
  constexpr std::int64_t kPage = 4096;
  struct Case {
    const char* name;
    std::int64_t estimate;
    std::int64_t fits;  // the largest block that can be allocated
    std::int64_t figure;
  };
  // A result found by trial is rounded down to whole pages: 104000 bytes hold 25 pages, or 102400.
  // An estimate that fits is returned unrounded, as 200000 shows.
  const std::vector<Case> cases = {
      {"the estimate fits", 200000, 1000000, 200000},
      {"less fits than the estimate", 163840, 104000, 25 * kPage},
      {"exactly a number of pages fits", 163840, 30 * kPage, 30 * kPage},
      {"not even a page fits", 163840, 4000, 0},
      {"an estimate below a page", 4000, 1000000, 0},
      {"a large estimate is taken once the largest probe fits", 1LL << 40, 1LL << 30, 1LL << 40},
      {"a large estimate of which less fits", 1LL << 40, 5 * 1024 * 1024, 5 * 1024 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto can_allocate = [&c](std::size_t size) { return static_cast<std::int64_t>(size) <= c.fits; };
    EXPECT_EQ(LargestAllocatable(c.estimate, can_allocate), c.figure);
  }
}

TEST(RealMemoryGauge, MachineFigureIsPositive) {
  RealMemoryGauge gauge;
  EXPECT_GT(gauge.LargestBlock(), 85474);
}

}  // namespace
}  // namespace morvalix
