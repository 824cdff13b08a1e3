#pragma once
// The memory figure of the machine: what the program could still allocate.

#include <cstdint>
#include <string_view>

#include "platform/memory_gauge.h"

namespace morvalix {

/// The facts the memory figure is made of; -1 where a fact is unknown or a limit is not set.
struct MemoryFacts {
  std::int64_t available = -1;         // MemAvailable of /proc/meminfo, in bytes
  std::int64_t address_limit = -1;     // RLIMIT_AS
  std::int64_t address_used = -1;      // VmSize of /proc/self/status, in bytes
  std::int64_t data_limit = -1;        // RLIMIT_DATA
  std::int64_t data_used = -1;         // VmData of /proc/self/status, in bytes
};

/// The value in bytes of a "Name:   1234 kB" line of a /proc file; -1 when it is not there.
std::int64_t ProcField(std::string_view text, std::string_view name);

/// The memory available, lowered to the headroom under each limit that is set; never below 0.
std::int64_t AvailableMemory(const MemoryFacts& facts);

/// The memory figure read from /proc and the resource limits.
class RealMemoryGauge : public MemoryGauge {
 public:
  std::int64_t LargestBlock() override;
};

}  // namespace morvalix
