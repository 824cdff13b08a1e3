#pragma once
// The memory seam: how much memory the program could still allocate.

#include <cstdint>

namespace morvalix {

/// The size from which a block's need is measured against the gauge. The figure costs reads of
/// /proc and trial allocations; a smaller block is had whenever the program can go on at all.
inline constexpr std::int64_t MeasuredNeedBytes = std::int64_t{1} << 20;

/// Reports the memory available to the program.
class MemoryGauge {
 public:
  virtual ~MemoryGauge() = default;
  /// Bytes the program could still allocate in one piece.
  virtual std::int64_t LargestBlock() = 0;
};

}  // namespace morvalix
