#include "platform/real_memory_gauge.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace morvalix {
namespace {

// The whole text of a small file such as /proc/meminfo; empty when it cannot be read. Plain
// reads: an input stream would set up the C++ locale machinery for two small files.
std::string ReadWholeFile(const char* path) {
  std::string text;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

constexpr std::int64_t kPage = 4096;

// Allocates `size` bytes and frees them at once; the pages are never touched. Called through a
// volatile pointer: the compiler may otherwise drop an allocation that nothing uses, and take it
// as successful.
void* (*volatile g_allocate)(std::size_t) = std::malloc;

bool MallocSucceeds(std::size_t size) {
  void* block = g_allocate(size);
  if (block == nullptr) return false;
  std::free(block);
  return true;
}

std::int64_t Limit(int resource) {
  struct rlimit limit {};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
  return static_cast<std::int64_t>(limit.rlim_cur);
}

}  // namespace

std::int64_t ProcField(std::string_view text, std::string_view name) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':') {
      std::int64_t value = 0;
      bool digits = false;
      std::size_t i = name.size() + 1;
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        digits = true;
      }
      if (!digits) return -1;
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      return line.substr(i) == "kB" ? value * 1024 : value;
    }
    at = end + 1;
  }
  return -1;
}

std::int64_t AvailableMemory(const MemoryFacts& facts) {
  std::int64_t figure = facts.available;
  const auto lower_to = [&figure](std::int64_t limit, std::int64_t used) {
    if (limit < 0) return;
    const std::int64_t headroom = std::max<std::int64_t>(0, limit - std::max<std::int64_t>(0, used));
    figure = figure < 0 ? headroom : std::min(figure, headroom);
  };
  lower_to(facts.address_limit, facts.address_used);
  lower_to(facts.data_limit, facts.data_used);
  return std::max<std::int64_t>(0, figure);
}

std::int64_t LargestAllocatable(std::int64_t estimate, const std::function<bool(std::size_t)>& can_allocate) {
  if (estimate < kPage) return 0;
  const std::int64_t probe = std::min(estimate, kLargestProbe);
  if (can_allocate(static_cast<std::size_t>(probe))) return estimate;
  // Pages from `low` (known to fit, or 0) to `high` (known not to fit).
  std::int64_t low = 0;
  std::int64_t high = probe / kPage;
  if (probe % kPage != 0) ++high;
  while (high - low > 1) {
    const std::int64_t middle = low + (high - low) / 2;
    if (can_allocate(static_cast<std::size_t>(middle * kPage))) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return low * kPage;
}

RealMemoryGauge::RealMemoryGauge() {
  // By default glibc grows its heap by 128 KiB more than a block needs, and raises the size from
  // which it maps blocks after a mapped block is freed: under a memory limit a block could then
  // be refused although a larger trial block fitted. Setting these keeps the trial honest.
#ifdef M_TOP_PAD
  // glibc's own default threshold for mapping a block instead of growing the heap, kept fixed.
  constexpr int kMapThreshold = 128 * 1024;
  mallopt(M_TOP_PAD, 0);
  mallopt(M_MMAP_THRESHOLD, kMapThreshold);
#endif
}

std::int64_t RealMemoryGauge::LargestBlock() {
  const std::string meminfo = ReadWholeFile("/proc/meminfo");
  MemoryFacts facts;
  facts.available = ProcField(meminfo, "MemAvailable");
  if (facts.available < 0) {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0) facts.available = static_cast<std::int64_t>(pages) * page_size;
  }
  facts.address_limit = Limit(RLIMIT_AS);
  facts.data_limit = Limit(RLIMIT_DATA);
  // What the program already uses matters only under a limit.
  if (facts.address_limit >= 0 || facts.data_limit >= 0) {
    const std::string status = ReadWholeFile("/proc/self/status");
    facts.address_used = ProcField(status, "VmSize");
    facts.data_used = ProcField(status, "VmData");
  }
  const std::int64_t largest = LargestAllocatable(AvailableMemory(facts), MallocSucceeds);
  return std::max<std::int64_t>(0, largest - kRunTimeReserve);
}

}  // namespace morvalix
