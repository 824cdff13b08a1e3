#include "model/workspace.h"

#include <gtest/gtest.h>

#include <memory>

namespace morvalix {
namespace {

// A transformation works on a copy of its source column and stores the copy as the new column.
TEST(Workspace, ColumnsAreCopiedWholeWithAll401Slots) {
  const auto ws = std::make_unique<Workspace>();
  ws->value(3, 1) = 1.5;
  ws->value(3, 401) = 7.25;  // the spare slot travels too
  ws->missing(3, 2) = 1;
  ws->missing(3, 401) = 1;

  Column copy = ws->column(3);
  EXPECT_EQ(copy.value(1), 1.5);
  EXPECT_EQ(copy.value(401), 7.25);
  EXPECT_TRUE(copy.is_missing(2));
  EXPECT_TRUE(copy.is_missing(401));

  copy.value(1) = -2.0;
  ws->column(25) = copy;
  EXPECT_EQ(ws->value(25, 1), -2.0);
  EXPECT_EQ(ws->value(25, 401), 7.25);
  EXPECT_TRUE(ws->missing(25, 401));
  EXPECT_EQ(ws->value(3, 1), 1.5);  // the source variable is untouched
}

}  // namespace
}  // namespace morvalix
