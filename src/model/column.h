#pragma once
// One variable's observations: a value and a missing flag in each of the 401 slots.

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/limits.h"
#include "model/real.h"

namespace morvalix {

/// A whole column: a value and a missing flag (0 present, 1 missing) for each of the 401 slots.
struct Column {
  std::array<Real, ObservationSlots> values{};
  std::array<std::uint8_t, ObservationSlots> missing{};

  /// Value i (counted from 1).
  Real& value(int i) { return values[static_cast<std::size_t>(i - 1)]; }
  Real value(int i) const { return values[static_cast<std::size_t>(i - 1)]; }
  /// Missing flag i (counted from 1).
  std::uint8_t& flag(int i) { return missing[static_cast<std::size_t>(i - 1)]; }
  std::uint8_t flag(int i) const { return missing[static_cast<std::size_t>(i - 1)]; }
  /// True when observation i (counted from 1) is missing.
  bool is_missing(int i) const { return flag(i) != 0; }
  /// Makes observation i (counted from 1) present with `v`.
  void set(int i, Real v) {
    value(i) = v;
    flag(i) = 0;
  }
  /// Makes observation i (counted from 1) missing; its value is 0.
  void set_missing(int i) {
    value(i) = 0.0;
    flag(i) = 1;
  }
};

}  // namespace morvalix
