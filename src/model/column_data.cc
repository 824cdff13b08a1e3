/*
 * Scans a missing mask 64 observations at a time, which is exact only while the last word's unused
 * bits stay 0.
 */
#include "model/column_data.h"

#include <algorithm>
#include <bit>

namespace morvalix {

std::size_t MissingMask::Count() const {
  std::size_t count = 0;
  for (const std::uint64_t word : words_) count += static_cast<std::size_t>(std::popcount(word));
  return count;
}

bool MissingMask::None() const {
  return std::all_of(words_.begin(), words_.end(), [](std::uint64_t word) { return word == 0; });
}

}  // namespace morvalix
