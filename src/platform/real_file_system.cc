#include "platform/real_file_system.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/descriptor_io.h"
#include "platform/parent_folder.h"
#include "platform/real_output_file.h"
#include "platform/temporary_file.h"

namespace morvalix {
namespace {

constexpr std::string_view kTemporaryPrefix = ".morvalix-save-";

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, WaitHook* hook) : fd_(fd), hook_(hook) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  long Read(char* buffer, std::size_t size) override { return ReadWaiting(fd_, buffer, size, hook_); }

 private:
  int fd_;
  WaitHook* hook_;
};

OpenFailure FailureOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return OpenFailure::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
      return OpenFailure::AccessDenied;
    case EISDIR:
      return OpenFailure::IsDirectory;
    default:
      return OpenFailure::Other;
  }
}

bool IsAbsent(int error) { return error == ENOENT || error == ENOTDIR; }

bool MayAccess(const std::string& path, int mode) { return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0; }

// True when this user may give a new file the owner and group of `st`, as chown lets it: root
// any, another user only its own uid and a group it belongs to.
bool MayGiveOwner(const struct stat& st) {
  const uid_t user = ::geteuid();
  if (user == 0) return true;
  return st.st_uid == user && (st.st_gid == ::getegid() || ::group_member(st.st_gid) != 0);
}

// IdentityNeedsInPlace as far as the facts tell without a new file to try the owner on.
bool IdentityTellsInPlace(const struct stat& st, const std::string& target) {
  return st.st_nlink > 1 || ::listxattr(target.c_str(), nullptr, 0) > 0 || !MayGiveOwner(st);
}

OutputOpening CopyRefused(CopyObstacle obstacle, int error) {
  OutputOpening opening;
  opening.failure = OpenFailure::CopyNotKept;
  opening.error = error;
  opening.copy = obstacle;
  return opening;
}

// True when renaming a new file over the regular file `st` would change what it is: other hard
// links would keep the old content, an owner or group that the user may not give would be lost,
// and so would extended attributes and ACLs. The temporary file gets the owner and group where
// the user may give them.
bool IdentityNeedsInPlace(const struct stat& st, const std::string& target, int temporary_fd) {
  if (st.st_nlink > 1) return true;
  if (::listxattr(target.c_str(), nullptr, 0) > 0) return true;
  if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
    if (::fchown(temporary_fd, st.st_uid, st.st_gid) != 0) return true;
  }
  return false;
}

mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// What open(O_CREAT) would give with 0666, or 0755 for a program: the temporary file is made 0600.
mode_t NewFileMode(bool program) { return (program ? 0755 : 0666) & ~Umask(); }

// The bits that a replaced file keeps: its own, and for a program the execute bit of each class
// that may read it, as far as the umask lets it.
mode_t ReplacedFileMode(mode_t old_mode, bool program) {
  const mode_t bits = old_mode & 07777;
  if (!program) return bits;
  return bits | (((bits & 0444) >> 2) & ~Umask());
}

OutputOpening Refused(OpenFailure failure, int error) {
  OutputOpening opening;
  opening.failure = failure;
  opening.error = error;
  return opening;
}

// A device or a FIFO: opened without blocking, so that a FIFO that nobody reads is refused
// instead of holding the program; the writes wait as they should, or with the hook.
OutputOpening OpenDirect(const std::string& path, WaitHook* hook) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    return Refused(error == ENXIO || error == ENODEV ? OpenFailure::NoReader : FailureOf(error), error);
  }
  if (hook == nullptr) SetNonBlocking(fd, false);
  OutputOpening opening;
  opening.file = MakeDirectOutput(fd, hook);
  return opening;
}

// An existing regular file `target` (links resolved) with the facts `st`.
OutputOpening OpenReplacing(const std::string& target, const struct stat& st, bool program) {
  // A file that may not be written is not replaced either, although its folder would allow it.
  if (!MayAccess(target, W_OK)) return Refused(OpenFailure::AccessDenied, EACCES);
  TemporaryFile temporary = TemporaryFile::Create(ParentFolder(target), kTemporaryPrefix, true);
  if (!temporary.valid()) {
    // A file to be written in place would have the copy of its old content made there too.
    const int error = temporary.error();
    if (IdentityTellsInPlace(st, target)) return CopyRefused(CopyObstacleOf(error), error);
    return Refused(OpenFailure::FolderRefusesTemporary, error);
  }
  Placement placement = Placement::Rename;
  int target_fd = -1;
  if (IdentityNeedsInPlace(st, target, temporary.fd())) {
    // Writing in place needs a copy of the old content, so the file must be readable too: the
    // user may write it, so a refusal now is one of reading.
    target_fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (target_fd < 0) {
      const int error = errno;
      if (error == EACCES || error == EPERM) return CopyRefused(CopyObstacle::Unreadable, error);
      return Refused(FailureOf(error), error);
    }
    placement = Placement::InPlace;
    if (program) (void)::fchmod(target_fd, ReplacedFileMode(st.st_mode, true));
  } else {
    // A file system without permission bits (FAT, some network file systems) refuses this; it
    // has no bits to keep then. After the owner: a change of owner clears the set-id bits.
    (void)::fchmod(temporary.fd(), ReplacedFileMode(st.st_mode, program));
  }
  OutputOpening opening;
  opening.file = MakeReplacingOutput(std::move(temporary), target, placement, target_fd);
  return opening;
}

OutputOpening OpenNew(const std::string& path, bool program) {
  // Beside the target, so that the rename stays within one file system; a folder that does not
  // let the temporary file be made refuses the save before anything is written.
  TemporaryFile temporary = TemporaryFile::Create(ParentFolder(path), kTemporaryPrefix, true);
  if (!temporary.valid()) return Refused(FailureOf(temporary.error()), temporary.error());
  (void)::fchmod(temporary.fd(), NewFileMode(program));
  OutputOpening opening;
  opening.file = MakeReplacingOutput(std::move(temporary), path, Placement::Rename, -1);
  return opening;
}

PathKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::Regular;
  if (S_ISDIR(mode)) return PathKind::Directory;
  if (S_ISFIFO(mode)) return PathKind::Fifo;
  if (S_ISCHR(mode)) return PathKind::CharacterDevice;
  if (S_ISBLK(mode)) return PathKind::BlockDevice;
  return PathKind::Other;
}

}  // namespace

std::unique_ptr<InputFile> RealFileSystem::OpenForReading(const std::string& name) {
  const std::string path = codec_.ToSystem(name);
  if (path.empty()) return nullptr;
  // Opened without blocking, so that a FIFO without a writer cannot hang the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  SetNonBlocking(fd, false);
  return std::make_unique<PosixInputFile>(fd, nullptr);
}

InputOpening RealFileSystem::OpenInput(const std::string& name, WaitHook* hook) {
  InputOpening opening;
  const std::string path = codec_.ToSystem(name);
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    opening.error = path.empty() ? ENOENT : errno;
    opening.failure = FailureOf(opening.error);
    struct stat link {};
    if (opening.failure == OpenFailure::Missing && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      opening.failure = OpenFailure::DanglingLink;
    return opening;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    opening.error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    opening.failure = FailureOf(opening.error);
    ::close(fd);
    return opening;
  }
  InputFacts& facts = opening.facts;
  facts.is_regular = S_ISREG(st.st_mode);
  facts.is_fifo = S_ISFIFO(st.st_mode);
  facts.is_device = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
  facts.size = facts.is_regular ? static_cast<std::int64_t>(st.st_size) : -1;
  facts.device = static_cast<std::uint64_t>(st.st_dev);
  facts.inode = static_cast<std::uint64_t>(st.st_ino);
  // A FIFO opened for reading has no writer yet, perhaps: its data or its end is waited for.
  if (facts.is_fifo && WaitForDescriptor(fd, POLLIN, hook) != WaitOutcome::Ready) {
    ::close(fd);
    opening.failure = OpenFailure::Abandoned;
    return opening;
  }
  const bool waits_with_hook = hook != nullptr && !facts.is_regular;
  if (!waits_with_hook) SetNonBlocking(fd, false);
  opening.file = std::make_unique<PosixInputFile>(fd, waits_with_hook ? hook : nullptr);
  return opening;
}

std::unique_ptr<OutputFile> RealFileSystem::CreateForWriting(const std::string& path) {
  return OpenOutput(path, nullptr).file;
}

OutputOpening RealFileSystem::OpenOutput(const std::string& name, WaitHook* hook) { return Open(name, hook, false); }

OutputOpening RealFileSystem::OpenProgramOutput(const std::string& name) { return Open(name, nullptr, true); }

OutputOpening RealFileSystem::Open(const std::string& name, WaitHook* hook, bool program) {
  const std::string path = codec_.ToSystem(name);
  if (path.empty()) return Refused(OpenFailure::Missing, ENOENT);
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0) {
    if (IsAbsent(errno)) return OpenNew(path, program);
    return Refused(FailureOf(errno), errno);
  }
  struct stat st = own;
  if (S_ISLNK(own.st_mode) && ::stat(path.c_str(), &st) != 0) {
    // A link is never replaced by a regular file, and one that points nowhere is not followed.
    if (IsAbsent(errno)) return Refused(OpenFailure::DanglingLink, errno);
    return Refused(FailureOf(errno), errno);
  }
  if (S_ISDIR(st.st_mode)) return Refused(OpenFailure::IsDirectory, EISDIR);
  if (!S_ISREG(st.st_mode)) return OpenDirect(path, hook);
  // Replace the file that a link points to, not the link.
  std::string target = path;
  if (S_ISLNK(own.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return Refused(FailureOf(errno), errno);
    target = resolved;
  }
  return OpenReplacing(target, st, program);
}

std::optional<PathInfo> RealFileSystem::Examine(const std::string& name) {
  const std::string path = codec_.ToSystem(name);
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  PathInfo info;
  info.is_directory = S_ISDIR(st.st_mode);
  info.is_regular = S_ISREG(st.st_mode);
  info.device = static_cast<std::uint64_t>(st.st_dev);
  info.inode = static_cast<std::uint64_t>(st.st_ino);
  info.size = static_cast<std::int64_t>(st.st_size);
  return info;
}

PathProbe RealFileSystem::Probe(const std::string& name) {
  PathProbe probe;
  const std::string path = codec_.ToSystem(name);
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) {
    probe.error = path.empty() ? ENOENT : errno;
    probe.kind = IsAbsent(probe.error) ? PathKind::Missing : PathKind::Unreachable;
    return probe;
  }
  probe.is_link = S_ISLNK(st.st_mode);
  if (probe.is_link && ::stat(path.c_str(), &st) != 0) {
    probe.error = errno;
    probe.kind = IsAbsent(probe.error) ? PathKind::DanglingLink : PathKind::Unreachable;
    return probe;
  }
  probe.kind = KindOf(st.st_mode);
  probe.readable = MayAccess(path, R_OK);
  probe.writable = MayAccess(path, W_OK);
  probe.device = static_cast<std::uint64_t>(st.st_dev);
  probe.inode = static_cast<std::uint64_t>(st.st_ino);
  probe.links = static_cast<std::uint64_t>(st.st_nlink);
  probe.size = static_cast<std::int64_t>(st.st_size);
  probe.written_in_place = S_ISREG(st.st_mode) && IdentityTellsInPlace(st, path);
  return probe;
}

std::string RealFileSystem::CurrentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) {
    const char* pwd = std::getenv("PWD");
    return pwd != nullptr && pwd[0] == '/' ? codec_.FromSystem(pwd) : std::string("/");
  }
  return codec_.FromSystem(buffer);
}

std::string RealFileSystem::HomeDirectory() {
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
    home = variable;
  } else if (const passwd* account = ::getpwuid(::geteuid());
             account != nullptr && account->pw_dir != nullptr && account->pw_dir[0] == '/') {
    home = account->pw_dir;
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return codec_.FromSystem(home);
}

bool RealFileSystem::WriteToDeviceWithin(const std::string& name, std::string_view bytes, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  const std::string path = codec_.ToSystem(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      ok = false;
      break;
    }
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      ok = false;
      break;
    }
    const long n = WriteOnce(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      ok = false;
    } else {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace morvalix
