#pragma once
// Writing a whole buffer to a file descriptor.

#include <string_view>

namespace morvalix {

/// Writes every byte of `bytes` to `fd`, going on after short writes and interrupted calls;
/// true when all were written, false when a write fails or writes nothing. Async-signal-safe:
/// it calls write(2) only and allocates nothing, so a signal handler may use it.
bool WriteAll(int fd, std::string_view bytes) noexcept;

}  // namespace morvalix
