#include "dataio/row_limits.h"

#include <gtest/gtest.h>

namespace morvalix {
namespace {

// The limits of the extended mode follow from the longest item that its SAVE writes; the
// standard mode keeps the DOS program's own.
TEST(ExtendedRowLimits, FollowFromTheLongestItemOfTheExtendedSave) {
  EXPECT_EQ(ExtendedMaxItemLength, 328);
  EXPECT_EQ(ExtendedMaxRowLength, 329);
  EXPECT_EQ(ExtendedMaxCombinedLength, 8224);
  EXPECT_EQ(RowLimitsFor(DataFileRows::Dos).row, 132);
  EXPECT_EQ(RowLimitsFor(DataFileRows::Dos).combined, 1023);
  EXPECT_EQ(RowLimitsFor(DataFileRows::AsSaved).row, ExtendedMaxRowLength);
  EXPECT_EQ(RowLimitsFor(DataFileRows::AsSaved).combined, ExtendedMaxCombinedLength);
}

}  // namespace
}  // namespace morvalix
