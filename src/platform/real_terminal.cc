// The real terminal. This file writes no escape sequence of its own: the console registers the
// bytes that undo its mode changes (terminal_console.cc lists every sequence), and the way out
// writes them in reverse order. Its own bytes are CR LF, to end a started row on the way out.
//
// Signals: SIGTERM, SIGHUP, SIGINT and SIGQUIT restore the terminal from bytes prepared in
// advance (write and tcsetattr only) and are raised again with their default action. SIGTSTP
// restores and stops; SIGCONT and SIGWINCH only set a flag and wake the key reader, which puts
// raw mode back and asks the console to lay the screen out again (from scratch after a stop).

#include "platform/real_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/write_all.h"

#include "platform/signal_cleanup.h"

namespace morvalix {

namespace {

constexpr std::size_t kRestoreCapacity = 1024;
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

// What a signal handler may touch: set up in normal context, read by the handlers. The undo
// bytes are kept twice so that a handler never sees a half-written copy.
struct SignalState {
  int in_fd = -1;
  int out_fd = -1;
  struct termios original {};
  volatile sig_atomic_t have_termios = 0;
  char bytes[2][kRestoreCapacity] = {};
  volatile sig_atomic_t length[2] = {0, 0};
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t row_started = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  int wake[2] = {-1, -1};
  struct sigaction previous[NSIG] = {};
  bool installed[NSIG] = {};
  bool open = false;
};

SignalState g_state;

// Async-signal-safe: write and tcsetattr only.
void RestoreFromSignal() {
  if (g_state.row_started) WriteAll(g_state.out_fd, "\r\n");
  const int active = g_state.active;
  const auto length = static_cast<std::size_t>(g_state.length[active]);
  WriteAll(g_state.out_fd, std::string_view(g_state.bytes[active], length));
  if (g_state.have_termios) tcsetattr(g_state.in_fd, TCSANOW, &g_state.original);
}

void Wake() {
  const char byte = 1;
  if (g_state.wake[1] >= 0) {
    const ssize_t ignored = write(g_state.wake[1], &byte, 1);
    (void)ignored;
  }
}

// Empties the wake-up pipe, which is non-blocking.
void DrainWake() {
  char drain[64];
  while (read(g_state.wake[0], drain, sizeof drain) > 0) {
  }
}

void OnFatalSignal(int signal_number) {
  RestoreFromSignal();
  RemoveRegisteredFiles();
  RaiseWithDefaultAction(signal_number);
}

void Install(int signal_number, void (*handler)(int));

void OnStop(int signal_number) {
  const int saved_errno = errno;
  RestoreFromSignal();
  RaiseWithDefaultAction(signal_number);  // stops here until SIGCONT
  Install(signal_number, OnStop);
  // In an orphaned process group the stop is discarded and no SIGCONT follows: raw mode and
  // the layout must come back all the same.
  g_state.continued = 1;
  Wake();
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  g_state.continued = 1;
  Wake();
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  g_state.resized = 1;
  Wake();
  errno = saved_errno;
}

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int s : kFatalSignals) sigaddset(&action.sa_mask, s);
  for (int s : kOtherSignals) sigaddset(&action.sa_mask, s);
  sigdelset(&action.sa_mask, signal_number);
  // A restore from the background must not be stopped by SIGTTOU.
  sigaddset(&action.sa_mask, SIGTTOU);
  action.sa_flags = 0;  // no SA_RESTART: a signal wakes the poll of the key reader
  sigaction(signal_number, &action, nullptr);
}

// Installs a handler unless the signal was ignored when the program started.
void InstallKeepingIgnored(int signal_number, void (*handler)(int)) {
  struct sigaction previous {};
  sigaction(signal_number, nullptr, &previous);
  g_state.previous[signal_number] = previous;
  g_state.installed[signal_number] = true;
  if (previous.sa_handler == SIG_IGN) return;
  Install(signal_number, handler);
}

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kFatalSignals) sigaddset(&set, s);
  for (int s : kOtherSignals) sigaddset(&set, s);
  return set;
}

long MonotonicMs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

struct termios RawFrom(const struct termios& original) {
  struct termios raw = original;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

std::unique_ptr<RealTerminal> RealTerminal::Open(int in_fd, int out_fd) {
  if (g_state.open) return nullptr;
  std::unique_ptr<RealTerminal> terminal(new RealTerminal(in_fd, out_fd));
  if (!terminal->TakeOver()) return nullptr;
  return terminal;
}

RealTerminal::RealTerminal(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

RealTerminal::~RealTerminal() { Restore(); }

bool RealTerminal::TakeOver() {
  struct termios original {};
  if (tcgetattr(in_fd_, &original) != 0) {
    restored_ = true;
    return false;
  }
  g_state.open = true;
  g_state.in_fd = in_fd_;
  g_state.out_fd = out_fd_;
  g_state.original = original;
  g_state.length[0] = 0;
  g_state.length[1] = 0;
  g_state.row_started = 0;
  g_state.resized = 0;
  g_state.continued = 0;
  if (pipe(g_state.wake) == 0) {
    for (int fd : g_state.wake) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  } else {
    g_state.wake[0] = g_state.wake[1] = -1;
  }
  // The handlers come first, so that raw mode is never on without them.
  for (int s : kFatalSignals) InstallKeepingIgnored(s, OnFatalSignal);
  InstallKeepingIgnored(SIGTSTP, OnStop);
  InstallKeepingIgnored(SIGCONT, OnContinue);
  InstallKeepingIgnored(SIGWINCH, OnResize);
  handlers_ = true;

  const struct termios raw = RawFrom(original);
  g_state.have_termios = 1;
  tcsetattr(in_fd_, TCSAFLUSH, &raw);
  raw_ = true;
  return true;
}

void RealTerminal::Restore() {
  if (restored_) return;
  restored_ = true;
  // A signal that comes during the restore waits until it is done, then acts as it would have.
  const sigset_t handled = HandledSignals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &handled, &before);
  WriteAll(out_fd_, plan_.Bytes());
  if (raw_) {
    tcsetattr(in_fd_, TCSAFLUSH, &g_state.original);
    g_state.have_termios = 0;
    raw_ = false;
  }
  if (handlers_) {
    for (int s = 1; s < NSIG; ++s) {
      if (g_state.installed[s]) sigaction(s, &g_state.previous[s], nullptr);
      g_state.installed[s] = false;
    }
    handlers_ = false;
  }
  for (int& fd : g_state.wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  g_state.length[0] = 0;
  g_state.length[1] = 0;
  g_state.row_started = 0;
  g_state.open = false;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void RealTerminal::Write(std::string_view bytes) { WriteAll(out_fd_, bytes); }

ReadResult RealTerminal::ReadByte(int timeout_ms) {
  if (next_ < buffered_) return {ReadStatus::Byte, buffer_[next_++]};
  const long deadline = timeout_ms < 0 ? 0 : MonotonicMs() + timeout_ms;
  for (;;) {
    if (const std::optional<ReadStatus> event = TakeSignalEvent()) return {*event, 0};
    int wait = -1;
    if (timeout_ms >= 0) wait = static_cast<int>(std::max(0L, deadline - MonotonicMs()));
    struct pollfd fds[2] = {{in_fd_, POLLIN, 0}, {g_state.wake[0], POLLIN, 0}};
    const int ready = poll(fds, g_state.wake[0] >= 0 ? 2 : 1, wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return {ReadStatus::Closed, 0};
    }
    if (ready == 0) return {ReadStatus::TimedOut, 0};
    if (g_state.wake[0] >= 0 && (fds[1].revents & POLLIN) != 0) {
      DrainWake();
      continue;
    }
    if (fds[0].revents != 0) {
      const ssize_t n = read(in_fd_, buffer_, sizeof buffer_);
      if (n > 0) {
        buffered_ = static_cast<long>(n);
        next_ = 1;
        return {ReadStatus::Byte, buffer_[0]};
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return {ReadStatus::Closed, 0};
    }
  }
}

std::optional<ReadStatus> RealTerminal::TakeSignalEvent() {
  if (g_state.continued) {
    g_state.continued = 0;
    g_state.resized = 0;  // the layout from scratch serves a resize as well
    if (raw_) {
      const struct termios raw = RawFrom(g_state.original);
      tcsetattr(in_fd_, TCSAFLUSH, &raw);
    }
    return ReadStatus::Resumed;
  }
  if (g_state.resized) {
    g_state.resized = 0;
    return ReadStatus::Relayout;
  }
  return std::nullopt;
}

int RealTerminal::Rows() {
  struct winsize size {};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  return 24;
}

void RealTerminal::DiscardInput() {
  tcflush(in_fd_, TCIFLUSH);
  buffered_ = next_ = 0;
}

void RealTerminal::RegisterUndo(std::string_view undo_bytes) {
  if (!plan_.Register(undo_bytes)) return;
  PublishRestoreBytes();
}

void RealTerminal::NoteRowStarted(bool started) {
  plan_.SetRowStarted(started);
  g_state.row_started = started ? 1 : 0;
}

void RealTerminal::PublishRestoreBytes() {
  const std::string bytes = plan_.UndoBytes();
  const int spare = 1 - g_state.active;
  const std::size_t length = std::min(bytes.size(), kRestoreCapacity);
  std::memcpy(g_state.bytes[spare], bytes.data(), length);
  g_state.length[spare] = static_cast<sig_atomic_t>(length);
  g_state.active = spare;
}

}  // namespace morvalix
