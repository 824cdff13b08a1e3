#pragma once
// Columns written as lists of observations, for the transformations' tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/workspace.h"

namespace morvalix::testing {

/// An observation: a value, or missing (M).
using Obs = std::optional<double>;
inline constexpr std::nullopt_t M = std::nullopt;

/// Written into every slot beyond n: a present value that every test would refuse if it looked there.
inline constexpr double kBeyondN = -1.0E-40;

/// A column holding `observations` from slot 1, and kBeyondN in every slot after them.
inline Column MakeColumn(const std::vector<Obs>& observations) {
  Column c;
  for (int i = 1; i <= ObservationSlots; ++i) {
    c.value(i) = kBeyondN;
    c.flag(i) = 0;
  }
  for (std::size_t i = 0; i < observations.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    c.value(slot) = observations[i].value_or(123.0);
    c.flag(slot) = observations[i] ? 0 : 1;
  }
  return c;
}

/// Expects `column` to hold `expected` from slot 1, values to 12 significant digits.
inline void ExpectColumn(const Column& column, const std::vector<Obs>& expected) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    SCOPED_TRACE("observation " + std::to_string(slot));
    if (!expected[i]) {
      EXPECT_TRUE(column.is_missing(slot));
      continue;
    }
    ASSERT_FALSE(column.is_missing(slot));
    const double want = *expected[i];
    EXPECT_NEAR(column.value(slot), want, 1e-12 * std::max(1.0, std::fabs(want)));
  }
}

}  // namespace morvalix::testing
