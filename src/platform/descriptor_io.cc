#include "platform/descriptor_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace morvalix {
namespace {

constexpr int kWidePipeBytes = 1 << 20;

}  // namespace

// A write to a FIFO or socket without a reader fails with EPIPE instead of ending the program
// (and leaving a terminal in raw mode).
long WriteOnce(int fd, const char* data, std::size_t size) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &pipe_signal, &before);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE pending before the write came from elsewhere and has to stay pending.
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t n = ::write(fd, data, size);
  const int saved_errno = errno;
  if (n < 0 && saved_errno == EPIPE && !was_pending) {
    const struct timespec no_wait {};
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  // The raised signal must be taken first, since unblocking it while pending would deliver it.
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = saved_errno;
  return static_cast<long>(n);
}

WaitOutcome WaitForDescriptor(int fd, short events, WaitHook* hook) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, hook == nullptr ? -1 : kWaitHookIntervalMs);
    if (ready > 0) return WaitOutcome::Ready;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return WaitOutcome::Failed;
    }
    // Poll returns 0 only when a finite timeout runs out, so the hook is not null here.
    if (!hook->KeepWaiting()) return WaitOutcome::Abandoned;
  }
}

WriteOutcome WriteFully(int fd, const char* data, std::size_t size, WaitHook* hook) {
  WriteOutcome outcome;
  while (outcome.written < size) {
    // If 4 of 10 bytes went out, the next call starts at offset 4 with 6 left.
    const long n = WriteOnce(fd, data + outcome.written, size - outcome.written);
    if (n > 0) {
      outcome.written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const WaitOutcome wait = WaitForDescriptor(fd, POLLOUT, hook);
      if (wait == WaitOutcome::Ready) continue;
      if (wait == WaitOutcome::Abandoned) {
        // The error stays 0 here, so a caller must test this flag too.
        outcome.abandoned = true;
      } else {
        outcome.error = errno;
      }
      return outcome;
    }
    // A write of nothing without an error would repeat for ever: the device takes no more.
    outcome.error = n < 0 ? errno : ENOSPC;
    return outcome;
  }
  return outcome;
}

WriteOutcome WriteFullyToRegularFile(int fd, const char* data, std::size_t size) {
  WriteOutcome outcome;
  while (outcome.written < size) {
    const ssize_t n = ::write(fd, data + outcome.written, size - outcome.written);
    if (n > 0) {
      outcome.written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A write of nothing without an error would repeat for ever: the disk takes no more.
    outcome.error = n < 0 ? errno : ENOSPC;
    return outcome;
  }
  return outcome;
}

long ReadWaiting(int fd, char* buffer, std::size_t size, WaitHook* hook) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    const WaitOutcome wait = WaitForDescriptor(fd, POLLIN, hook);
    if (wait == WaitOutcome::Abandoned) return InputFile::kAbandoned;
    if (wait == WaitOutcome::Failed) return -1;
  }
}

void SetNonBlocking(int fd, bool non_blocking) {
  // Starting from the current flags keeps the others, such as O_APPEND.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return;
  ::fcntl(fd, F_SETFL, non_blocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

// Where it is refused, the pipe stays as it is.
void WidenPipe(int fd) {
#ifdef F_SETPIPE_SZ
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) ::fcntl(fd, F_SETPIPE_SZ, kWidePipeBytes);
#else
  (void)fd;
#endif
}

}  // namespace morvalix
