#include "output_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "fd_stream.h"

namespace zelmor {
namespace {

constexpr int kCleanupSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

// The temporary file that a fatal signal removes; null when there is none. The signal path can
// only reach a global.
const char* volatile g_temporary = nullptr;

extern "C" void RemoveTemporaryAndEnd(int signal_number) {
  const char* const temporary = g_temporary;
  if (temporary != nullptr) ::unlink(temporary);
  // The handler was reset on entry; the signal, raised again, ends the program once the handler returns.
  ::raise(signal_number);
}

void InstallCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal_number : kCleanupSignals) {
    struct sigaction previous {};
    // A signal that the program was started to ignore stays ignored.
    if (::sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

// Holds the cleanup signals back while the temporary file changes its name or goes away, so that
// the signal path never removes a file that is no longer the temporary one.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : kCleanupSignals) sigaddset(&held, signal_number);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename durable; false only when the disk reports an error. A folder that may not be
// read cannot be opened to be synced, and a file system that cannot sync a folder keeps its names
// in order by itself: the file is complete either way.
bool SyncDirectory(const std::string& directory, int& error) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  bool ok = true;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    ok = errno == EINVAL || errno == EROFS;
    if (!ok) error = errno;
    break;
  }
  ::close(fd);
  return ok;
}

// The replacement keeps the owner and group where the user may give them (the group of a shared
// file usually), then the permission bits, which a change of owner would clear. A new file gets
// what open(O_CREAT) with 0666 would give; mkostemp makes it 0600.
void TakeOverAttributes(int fd, const struct stat* existing) {
  mode_t mode = 0;
  if (existing != nullptr) {
    if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
      if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
        // The group alone, where the owner may not be given; without it the file is the user's.
        [[maybe_unused]] const int group_given = ::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
      }
    }
    mode = existing->st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // A file system without permission bits refuses this; it has no bits to keep then.
  (void)::fchmod(fd, mode);
}

}  // namespace

OutputFile::OutputFile(int fd, std::string temporary, std::string target)
    : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {
  InstallCleanup();
  g_temporary = temporary_.c_str();
}

OutputFile::~OutputFile() {
  if (owned_ && fd_ >= 0) ::close(fd_);
  RemoveTemporary();
}

bool OutputFile::Write(std::string_view bytes) {
  if (WriteAll(fd_, bytes)) return true;
  error_ = errno;
  return false;
}

bool OutputFile::Commit() {
  if (temporary_.empty()) {
    if (!owned_) return true;
    const bool closed = ::close(fd_) == 0;
    if (!closed) error_ = errno;
    fd_ = -1;
    return closed;
  }
  // The data and the size must be on the disk before the rename puts the file in place; the
  // file's times need not be, so fdatasync spares the sync of the rest of the inode.
  bool ok = ::fdatasync(fd_) == 0;
  if (!ok) error_ = errno;
  if (::close(fd_) != 0 && ok) {
    ok = false;
    error_ = errno;
  }
  fd_ = -1;
  if (ok) {
    const SignalsHeld held;
    ok = ::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (ok) {
      placed_ = true;
      g_temporary = nullptr;
    } else {
      error_ = errno;
    }
  }
  if (!ok) {
    RemoveTemporary();
    return false;
  }
  return SyncDirectory(DirectoryOf(target_), error_);
}

void OutputFile::Discard() {
  if (owned_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  RemoveTemporary();
}

void OutputFile::RemoveTemporary() {
  if (temporary_.empty() || placed_) return;
  const SignalsHeld held;
  ::unlink(temporary_.c_str());
  g_temporary = nullptr;
  placed_ = true;  // nothing left to remove
}

CreatedOutput CreateOutput(const std::string& name, const struct stat* existing) {
  if (existing != nullptr && S_ISDIR(existing->st_mode)) return {nullptr, EISDIR};
  if (existing != nullptr && !S_ISREG(existing->st_mode)) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {nullptr, errno};
    return {std::make_unique<OutputFile>(fd, true), 0};
  }
  std::string target = name;
  if (existing != nullptr) {
    // The file that a link leads to is replaced, not the link.
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) != nullptr) target = resolved;
    // A file that may not be written is not replaced either, although its folder would allow it.
    if (::access(target.c_str(), W_OK) != 0) return {nullptr, errno};
  } else {
    struct stat link;
    // A link that leads nowhere is left as it is, not replaced by a file.
    if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      const int error = ::stat(name.c_str(), &link) == 0 ? EEXIST : errno;
      return {nullptr, error};
    }
  }
  // Beside the target, so that the rename stays within one file system. The signals wait until
  // the new file is registered for removal: one in between would leave it behind.
  std::string temporary = DirectoryOf(target) + "/.zelmor-XXXXXX";
  InstallCleanup();
  const SignalsHeld held;
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return {nullptr, errno};
  TakeOverAttributes(fd, existing);
  return {std::make_unique<OutputFile>(fd, std::move(temporary), std::move(target)), 0};
}

}  // namespace zelmor
