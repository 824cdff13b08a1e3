#pragma once
// Reads and writes of a descriptor that may not be ready (a FIFO, a device): without a WaitHook
// they wait as the descriptor does; with one, on a non-blocking descriptor, they poll it at a
// short interval and ask the hook whether to wait on.

#include <cstddef>

#include "platform/file_system.h"

namespace morvalix {

/// What a wait for a descriptor came to.
enum class WaitOutcome { Ready, Abandoned, Failed };

/// Waits until `fd` is ready for `events` (POLLIN or POLLOUT), or has hung up or failed (which
/// the next read or write then reports). With a null hook it waits as long as it takes; with one
/// it asks the hook every kWaitHookIntervalMs. Failed only when poll itself fails.
WaitOutcome WaitForDescriptor(int fd, short events, WaitHook* hook);

/// What a whole write came to.
struct WriteOutcome {
  std::size_t written = 0;  // bytes written before it ended
  int error = 0;            // errno of a failure; 0 when every byte was written
  bool abandoned = false;   // the hook gave up waiting
};

/// Writes all of `size` bytes to `fd`, going on after a partial write or an interruption; a
/// non-blocking descriptor that is not ready is waited for as WaitForDescriptor does. A reader
/// that went away is the error EPIPE, never the end of the program: SIGPIPE is held back during
/// the write and a SIGPIPE that the write raised is taken away.
WriteOutcome WriteFully(int fd, const char* data, std::size_t size, WaitHook* hook);

/// Writes all of `size` bytes to `fd`, a regular file, going on after a partial write or an
/// interruption. A regular file raises no SIGPIPE: its writes need none of WriteFully's guard.
WriteOutcome WriteFullyToRegularFile(int fd, const char* data, std::size_t size);

/// One write(2) of up to `size` bytes to `fd`, with SIGPIPE held back: a reader that went away
/// is the error EPIPE (errno), and the SIGPIPE the write raised is taken away.
long WriteOnce(int fd, const char* data, std::size_t size);

/// Reads up to `size` bytes from `fd`: the count, 0 at the end, -1 on an error, or
/// InputFile::kAbandoned when the descriptor is non-blocking, had no data, and the hook gave up
/// waiting for it.
long ReadWaiting(int fd, char* buffer, std::size_t size, WaitHook* hook);

/// Sets or clears O_NONBLOCK on `fd`.
void SetNonBlocking(int fd, bool non_blocking);

/// Gives `fd`, when it is a pipe or a FIFO, a buffer of 1 MiB where the system allows it, so that
/// its writer and its reader hand over fewer, larger pieces; anything else stays as it is.
void WidenPipe(int fd);

}  // namespace morvalix
