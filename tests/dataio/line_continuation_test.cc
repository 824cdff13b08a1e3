#include "dataio/line_continuation.h"

#include <gtest/gtest.h>

namespace morvalix {
namespace {

TEST(ContinuesBeforeItem, TheLineKeepsRoomForItsMark) {
  const struct {
    int line_length;
    int item_length;
    bool last_of_row;
    bool continues;
  } cases[] = {
      {0, 200, false, false},                          // a new line takes any item
      {117, 13, false, false},                         // ten items and the mark: 131
      {118, 13, false, false},                         // with the mark exactly 132
      {119, 13, false, true},                          // the mark would make it 133
      {119, 13, true, false},                          // the row's last item needs no mark: exactly 132
      {120, 13, true, true},   {115, 23, true, true},  // the sixth of six values of -11000000000000000
      {92, 23, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.line_length) + " + " + std::to_string(c.item_length) +
                 (c.last_of_row ? ", last" : ""));
    EXPECT_EQ(ContinuesBeforeItem(c.line_length, c.item_length, c.last_of_row), c.continues);
  }
  EXPECT_EQ(MaxSavedLineLength, 132);
}

}  // namespace
}  // namespace morvalix
