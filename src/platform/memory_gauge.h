#pragma once
// The memory seam: how much memory the program could still allocate.

#include <cstdint>

namespace morvalix {

/// Reports the memory available to the program.
class MemoryGauge {
 public:
  virtual ~MemoryGauge() = default;
  /// Bytes the program could still allocate in one piece.
  virtual std::int64_t LargestBlock() = 0;
};

}  // namespace morvalix
