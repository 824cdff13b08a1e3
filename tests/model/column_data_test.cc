/*
 * Checks how columns are held in memory: a mask marks missing observations, a text column cuts its
 * items out of one string by offsets, and a table owns the columns.
 */
#include "model/column_data.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace morvalix {
namespace {

TEST(MissingMaskTest, MarksEachObservationOnItsOwn) {
  // Sizes lie below, at and past 64; size 130 gets marks at 0, 7, ... 126, 19 in all.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{130}}) {
    SCOPED_TRACE(size);
    MissingMask mask(size);
    EXPECT_EQ(mask.size(), size);
    EXPECT_TRUE(mask.None());
    std::size_t marked = 0;
    for (std::size_t i = 0; i < size; i += 7) {
      mask.Set(i);
      ++marked;
    }
    EXPECT_EQ(mask.Count(), marked);
    EXPECT_EQ(mask.None(), marked == 0);
    for (std::size_t i = 0; i < size; ++i) EXPECT_EQ(mask.Test(i), i % 7 == 0) << i;
  }
}

// Threads that mark neighbouring observations of the same words lose none of the marks.
TEST(MissingMaskTest, SharedMarksFromManyThreadsAllStay) {
  constexpr std::size_t kSize = 64 * 50 + 5;
  MissingMask mask(kSize);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 8; ++t) {
    threads.emplace_back([&mask, t] {
      // Observations 0 to 7 fall to eight different threads, and each of the 3205 is marked once,
      // so a lost mark lowers the count.
      for (std::size_t i = t; i < kSize; i += 8) mask.SetShared(i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mask.Count(), kSize);
}

TEST(TextColumnTest, ItemsBetweenTheirOffsets) {
  TextColumn text;
  text.bytes = "NorthSouthEast, upper";
  // Item i runs from offsets[i] up to offsets[i + 1], so 10 and 10 make item 2 empty.
  text.offsets = {0, 5, 10, 10, 21};
  text.missing = MissingMask(4);
  text.missing.Set(2);
  EXPECT_EQ(text.Item(0), "North");
  EXPECT_EQ(text.Item(1), "South");
  EXPECT_EQ(text.Item(2), "");
  EXPECT_TRUE(text.missing.Test(2));
  EXPECT_EQ(text.Item(3), "East, upper");
}

TEST(DataTableTest, MovesWithoutCopyingItsColumns) {
  DataTable table;
  table.rows = 3;
  table.columns.resize(1);
  table.columns[0].numbers.values = {1.0, 2.0, 3.0};
  const double* values = table.columns[0].numbers.values.data();
  const DataTable taken = std::move(table);
  EXPECT_EQ(taken.columns[0].numbers.values.data(), values);
}

}  // namespace
}  // namespace morvalix
