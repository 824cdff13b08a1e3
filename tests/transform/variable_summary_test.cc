/*
 * Runs SummaryLine over a table of small columns and compares the whole returned text, so labels,
 * spacing and three-decimal formatting are all pinned.
 */
#include "transform/variable_summary.h"

#include <gtest/gtest.h>

#include <vector>

#include "columns.h"

namespace morvalix {
namespace {

using testing::M;
using testing::MakeColumn;
using testing::Obs;

TEST(SummaryLine, CountsAndExtremesOfTheObservations) {
  const struct {
    const char* name;
    std::vector<Obs> column;
    // Passed separately from the column's size: the last case holds four entries but passes 2, so
    // M and 1000 must affect neither the counts nor the maximum.
    int observations;
    const char* line;
  } cases[] = {
      {"with missing values", {1.5, M, -2.25, 0.1, M}, 5, "VALID 3  MISSING 2  MINIMUM -2.250  MAXIMUM 1.500"},
      {"a wide value is written whole",
       {1.0E20, -123456789.0},
       2,
       "VALID 2  MISSING 0  MINIMUM -123456789.000  MAXIMUM 100000000000000000000.000"},
      {"rounded to 3 decimals", {0.0004, 2.0005, 2.0015}, 3, "VALID 3  MISSING 0  MINIMUM 0.000  MAXIMUM 2.002"},
      {"one value", {M, 7, M}, 3, "VALID 1  MISSING 2  MINIMUM 7.000  MAXIMUM 7.000"},
      {"every value missing", {M, M, M}, 3, "VALID 0  MISSING 3  MINIMUM missing  MAXIMUM missing"},
      {"nothing beyond n counts", {5, 6, M, 1000}, 2, "VALID 2  MISSING 0  MINIMUM 5.000  MAXIMUM 6.000"},
  };
  for (const auto& c : cases) {
    // Adds the case name to a failure message, since all rows share one assertion.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SummaryLine(MakeColumn(c.column), c.observations), c.line);
  }
}

}  // namespace
}  // namespace morvalix
