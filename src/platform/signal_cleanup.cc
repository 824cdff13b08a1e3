/*
 * Keeps a fixed table of file paths and unlinks them when a fatal signal or a broken pipe ends the
 * program. Registrations claim and free table slots in normal context, while the handler walks the
 * same table, so each slot's flag decides who may touch its path. After the removal the signal is
 * raised again with its default action, so that the parent sees a death by that signal.
 */
#include "platform/signal_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace morvalix {
namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// A slot is taken in normal context; its path is complete before `used` is set, and `used` is
// cleared before the path is touched again, so a handler never reads a half-written path.
struct Slot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};

Slot g_slots[kCleanupSlots];

void OnFatalSignal(int signal_number) {
  RemoveRegisteredFiles();
  RaiseWithDefaultAction(signal_number);
}

sigset_t FatalSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kFatalSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

CleanupRegistration::CleanupRegistration(std::string_view path) {
  // A path of PATH_MAX - 1 bytes is the longest that fits, as the terminator needs the last byte.
  if (path.empty() || path.size() >= PATH_MAX) return;
  for (int i = 0; i < kCleanupSlots; ++i) {
    Slot& slot = g_slots[i];
    if (slot.used != 0) continue;
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    // Keeps the compiler from moving the copy past the flag, which a handler on this thread could
    // see.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    slot_ = i;
    return;
  }
}

CleanupRegistration::~CleanupRegistration() { Release(); }

CleanupRegistration::CleanupRegistration(CleanupRegistration&& other) noexcept : slot_(other.slot_) {
  other.slot_ = -1;
}

CleanupRegistration& CleanupRegistration::operator=(CleanupRegistration&& other) noexcept {
  if (this != &other) {
    // Otherwise the slot held so far would stay taken with no object left to free it.
    Release();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void CleanupRegistration::Release() {
  if (slot_ < 0) return;
  g_slots[slot_].used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot_ = -1;
}

void RaiseWithDefaultAction(int signal_number) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  // Inside the handler the signal is blocked, so this leaves it pending and the unblocking below
  // delivers it.
  raise(signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void RemoveRegisteredFiles() noexcept {
  // A handler may interrupt code that is about to read errno.
  const int saved_errno = errno;
  for (Slot& slot : g_slots) {
    if (slot.used == 0) continue;
    ::unlink(slot.path);
    slot.used = 0;
  }
  errno = saved_errno;
}

void EndByBrokenPipe() noexcept {
  struct sigaction current {};
  sigset_t blocked;
  // Both checks come before the removal, so a return leaves the files and their slots untouched.
  if (sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  if (sigprocmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGPIPE) == 1) return;
  RemoveRegisteredFiles();
  RaiseWithDefaultAction(SIGPIPE);
}

void InstallFileCleanupSignals() {
  for (int s : kFatalSignals) {
    struct sigaction previous {};
    sigaction(s, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    // Blocks all four during the handler, so that a second one cannot cut the removal short.
    action.sa_mask = FatalSignals();
    action.sa_flags = SA_RESTART;
    sigaction(s, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

FatalSignalBlock::FatalSignalBlock() {
  const sigset_t fatal = FatalSignals();
  sigprocmask(SIG_BLOCK, &fatal, &saved_);
}

// Restoring the saved mask, not unblocking, lets an inner block end while an outer one still
// holds.
FatalSignalBlock::~FatalSignalBlock() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace morvalix
