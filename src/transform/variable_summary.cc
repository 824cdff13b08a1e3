/*
 * Sums up a column in one pass: missing observations are skipped, the others are counted and
 * compared, and the extremes are written with three decimals.
 */
#include "transform/variable_summary.h"

#include <algorithm>

#include "dosutil/fixed_point.h"
#include "dosutil/number_text.h"

namespace morvalix {
namespace {

constexpr int kDecimals = 3;

std::string Number(Real value) { return FixedPointText(value, IntegerPartWidth(value), kDecimals); }

}  // namespace

std::string SummaryLine(const Column& column, int observations) {
  int valid = 0;
  Real minimum = 0.0;
  Real maximum = 0.0;
  for (int i = 1; i <= observations; ++i) {
    if (column.is_missing(i)) continue;
    const Real value = column.value(i);
    // The first present value replaces the 0.0 start; with 5 and 7 the minimum would otherwise
    // stay 0.
    minimum = valid == 0 ? value : std::min(minimum, value);
    maximum = valid == 0 ? value : std::max(maximum, value);
    ++valid;
  }
  const bool any = valid > 0;
  return "VALID " + std::to_string(valid) + "  MISSING " + std::to_string(observations - valid) + "  MINIMUM " +
         (any ? Number(minimum) : "missing") + "  MAXIMUM " + (any ? Number(maximum) : "missing");
}

}  // namespace morvalix
