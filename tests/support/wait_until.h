#pragma once
// Waits with a time limit for what another process is to bring about: a row in a terminal, a
// file in a folder.

#include <chrono>
#include <functional>
#include <thread>

namespace morvalix::testing {

/// Waits up to `seconds` for `condition`, checking it every 20 ms; true when it came.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace morvalix::testing
