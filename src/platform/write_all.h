#pragma once
// Writing a whole buffer to a file descriptor.

#include <string_view>

namespace morvalix {

/// Writes every byte of `bytes` to `fd`, going on after short writes and interrupted calls;
/// true when all were written, false when a write fails or writes nothing. A reader that went
/// away is a failure, never SIGPIPE. Async-signal-safe: it allocates nothing and calls only
/// write(2), poll(2) and the signal-mask calls, so a signal handler may use it.
bool WriteAll(int fd, std::string_view bytes) noexcept;

}  // namespace morvalix
