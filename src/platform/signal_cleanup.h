#pragma once
// Files that must not outlive an interrupted save. A save registers the paths of the files it
// makes beside its target (a temporary file, the copy of an old content); when SIGTERM, SIGHUP,
// SIGINT or SIGQUIT ends the program, the signal path removes them before the program ends. The
// registry is a few fixed buffers, so that the signal path needs no allocation: unlink only.

#include <signal.h>

#include <string_view>

namespace morvalix {

/// How many paths may be registered at a time.
inline constexpr int kCleanupSlots = 4;

/// One registered path, removed by a fatal signal until it is released (RAII).
class CleanupRegistration {
 public:
  /// An empty registration.
  CleanupRegistration() = default;
  /// Registers `path`; registered() is false when every slot is taken or the path is too long.
  explicit CleanupRegistration(std::string_view path);
  /// Releases the path (the file itself is left as it is).
  ~CleanupRegistration();
  CleanupRegistration(CleanupRegistration&& other) noexcept;
  CleanupRegistration& operator=(CleanupRegistration&& other) noexcept;
  CleanupRegistration(const CleanupRegistration&) = delete;
  CleanupRegistration& operator=(const CleanupRegistration&) = delete;

  /// True while a path is registered.
  bool registered() const { return slot_ >= 0; }
  /// Stops a fatal signal from removing the path.
  void Release();

 private:
  int slot_ = -1;
};

/// Removes every registered path. Async-signal-safe (unlink only); the fatal-signal handlers of
/// the program call it, the terminal's included.
void RemoveRegisteredFiles() noexcept;

/// Takes `signal_number` again with its default action (ending or stopping the program), from
/// inside its handler. Async-signal-safe.
void RaiseWithDefaultAction(int signal_number) noexcept;

/// For a write that failed because its reader went away (EPIPE) in a program that ends then as a
/// filter does: removes the registered files and ends the program by SIGPIPE, as the write would
/// have had SIGPIPE not been held back during it. Returns, and the failure is the program's to
/// report, when SIGPIPE is ignored or blocked, as a program started so would see no signal.
void EndByBrokenPipe() noexcept;

/// Installs handlers for SIGTERM, SIGHUP, SIGINT and SIGQUIT that remove the registered files
/// and then end the program as the signal's default action does (a signal ignored when the
/// program started stays ignored), and ignores SIGXFSZ, so that a file-size limit makes a write
/// fail with EFBIG instead of ending the program. Handlers installed later over these (the real
/// terminal's) call RemoveRegisteredFiles themselves.
void InstallFileCleanupSignals();

/// Holds SIGTERM, SIGHUP, SIGINT and SIGQUIT back while it lives (RAII), for the short steps
/// that must not be cut: a signal that comes meanwhile acts when the block ends.
class FatalSignalBlock {
 public:
  FatalSignalBlock();
  ~FatalSignalBlock();
  FatalSignalBlock(const FatalSignalBlock&) = delete;
  FatalSignalBlock& operator=(const FatalSignalBlock&) = delete;

 private:
  sigset_t saved_;  // the signal mask before the block
};

}  // namespace morvalix
