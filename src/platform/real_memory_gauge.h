#pragma once
// The memory figure of the machine: what the program could still allocate.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/memory_gauge.h"

namespace morvalix {

/// The facts the memory figure is made of; -1 where a fact is unknown or a limit is not set.
struct MemoryFacts {
  std::int64_t available = -1;      // MemAvailable of /proc/meminfo, in bytes
  std::int64_t address_limit = -1;  // RLIMIT_AS
  std::int64_t address_used = -1;   // VmSize of /proc/self/status, in bytes
  std::int64_t data_limit = -1;     // RLIMIT_DATA
  std::int64_t data_used = -1;      // VmData of /proc/self/status, in bytes
};

/// Room kept out of the figure for the run-time: what the workspace's own structures take beyond
/// the figure the program reports as required (about 15 KiB), and the small blocks the program
/// takes after it (long texts, file buffers).
inline constexpr std::int64_t kRunTimeReserve = 32 * 1024;

/// Above this size a block that can be allocated is not measured further: the figure is then
/// the estimate from the facts.
inline constexpr std::int64_t kLargestProbe = 16 * 1024 * 1024;

/// The value in bytes of a "Name:   1234 kB" line of a /proc file; -1 when it is not there.
std::int64_t ProcField(std::string_view text, std::string_view name);

/// The memory available, lowered to the headroom under each limit that is set; never below 0.
std::int64_t AvailableMemory(const MemoryFacts& facts);

/// The largest block, at most `estimate` bytes, for which `can_allocate` holds, measured to the
/// page (4096 bytes) by trying sizes; `can_allocate` must hold for every size below one for
/// which it holds. When a block of kLargestProbe bytes can be allocated, the estimate is taken
/// as it is for anything above. 0 when not even a page can be allocated.
std::int64_t LargestAllocatable(std::int64_t estimate, const std::function<bool(std::size_t)>& can_allocate);

/// The memory figure: the largest block that can really be allocated now (tried with malloc and
/// freed at once, up to the estimate that /proc and the resource limits give), less the run-time
/// reserve; never below 0. So a figure above the program's requirement means that its workspace
/// can then be allocated. Constructing it sets the C library's allocator to grow its heap by
/// what is asked only and to map large blocks from a fixed size on, so that a block that could
/// be allocated in a trial can be allocated again, and so can every smaller one.
class RealMemoryGauge : public MemoryGauge {
 public:
  RealMemoryGauge();
  std::int64_t LargestBlock() override;
};

}  // namespace morvalix
