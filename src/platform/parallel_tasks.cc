#include "platform/parallel_tasks.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace morvalix {

int ThreadsToUse(int wanted) {
  // The processors the program may use are counted once: the count reads a file of the system.
  static const unsigned cores = std::thread::hardware_concurrency();
  const int available = cores == 0 ? 1 : static_cast<int>(cores);
  return wanted <= 0 ? available : std::max(1, std::min(wanted, available));
}

void RunTasks(std::size_t count, int threads, const std::function<void(std::size_t)>& task) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) task(i);
  };
  const std::size_t extra = std::min(count, static_cast<std::size_t>(std::max(threads, 1))) - (count > 0 ? 1 : 0);
  std::vector<std::thread> pool;
  pool.reserve(extra);
  for (std::size_t t = 0; t < extra; ++t) {
    // A system that refuses another thread leaves the work to those already running.
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& thread : pool) thread.join();
}

void RunTasksBeside(std::size_t count, int threads, const std::function<void(std::size_t)>& task,
                    const std::function<void()>& beside) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) task(i);
  };
  const std::size_t wanted = std::min(count, static_cast<std::size_t>(std::max(threads, 1)));
  std::vector<std::thread> pool;
  pool.reserve(wanted);
  for (std::size_t t = 0; t < wanted; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  beside();
  work();  // what no thread has taken, when the system gave fewer
  for (std::thread& thread : pool) thread.join();
}

}  // namespace morvalix
