#include "platform/file_opening.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/descriptor_io.h"
#include "platform/parent_folder.h"
#include "platform/real_output_file.h"
#include "platform/temporary_file.h"

namespace morvalix {
namespace {

class PosixInputFile : public DescriptorInput {
 public:
  PosixInputFile(int fd, WaitHook* hook, bool owned) : fd_(fd), hook_(hook), owned_(owned) {}
  int Descriptor() const override { return fd_; }
  ~PosixInputFile() override {
    if (owned_) ::close(fd_);
  }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  long Read(char* buffer, std::size_t size) override { return ReadWaiting(fd_, buffer, size, hook_); }

 private:
  int fd_;
  WaitHook* hook_;
  bool owned_;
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

InputFacts FactsOf(const struct stat& st) {
  InputFacts facts;
  facts.is_regular = S_ISREG(st.st_mode);
  facts.is_fifo = S_ISFIFO(st.st_mode);
  facts.is_device = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
  facts.size = facts.is_regular ? static_cast<std::int64_t>(st.st_size) : -1;
  facts.device = static_cast<std::uint64_t>(st.st_dev);
  facts.inode = static_cast<std::uint64_t>(st.st_ino);
  return facts;
}

void WidenInputPipe(int fd, const InputFacts& facts, const InputRequest& request) {
  if (request.wide_pipe && facts.is_fifo) WidenPipe(fd);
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

std::string SavePrefix(const OutputRequest& request) { return std::string(request.file_prefix) + "-save-"; }

std::string CopyPrefix(const OutputRequest& request) { return std::string(request.file_prefix) + "-copy-"; }

// A device or a FIFO: opened without blocking, so that a FIFO that nobody reads is refused
// instead of holding the program (unless the request waits for its reader); the writes wait as
// they should, or with the hook.
OutputOpening OpenDirect(const std::string& path, const OutputRequest& request) {
  const int blocking = request.wait_for_reader ? 0 : O_NONBLOCK;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | blocking);
  if (fd < 0) {
    const int error = errno;
    return Refused(error == ENXIO || error == ENODEV ? OpenFailure::NoReader : FailureOf(error), error);
  }
  if (request.hook == nullptr) SetNonBlocking(fd, false);
  if (request.wide_pipe) WidenPipe(fd);
  OutputOpening opening;
  opening.file = MakeDirectOutput(fd, request.hook);
  return opening;
}

// An existing regular file `target` (links resolved) with the facts `st`.
OutputOpening OpenReplacing(const std::string& target, const struct stat& st, const OutputRequest& request) {
  // A file that may not be written is not replaced either, although its folder would allow it.
  if (!MayAccess(target, W_OK)) return Refused(OpenFailure::AccessDenied, EACCES);
  TemporaryFile temporary = TemporaryFile::Create(ParentFolder(target), SavePrefix(request), true);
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
    if (request.program) (void)::fchmod(target_fd, ReplacedFileMode(st.st_mode, true));
  } else {
    // A file system without permission bits (FAT, some network file systems) refuses this; it
    // has no bits to keep then. After the owner: a change of owner clears the set-id bits.
    (void)::fchmod(temporary.fd(), ReplacedFileMode(st.st_mode, request.program));
  }
  OutputOpening opening;
  opening.file = MakeReplacingOutput(std::move(temporary), target, placement, target_fd, CopyPrefix(request));
  return opening;
}

OutputOpening OpenNew(const std::string& path, const OutputRequest& request) {
  // Beside the target, so that the rename stays within one file system; a folder that does not
  // let the temporary file be made refuses the save before anything is written.
  TemporaryFile temporary = TemporaryFile::Create(ParentFolder(path), SavePrefix(request), true);
  if (!temporary.valid()) return Refused(FailureOf(temporary.error()), temporary.error());
  (void)::fchmod(temporary.fd(), NewFileMode(request.program));
  OutputOpening opening;
  opening.file = MakeReplacingOutput(std::move(temporary), path, Placement::Rename, -1, CopyPrefix(request));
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

InputOpening OpenInputAt(const std::string& path, const InputRequest& request) {
  InputOpening opening;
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
  opening.facts = FactsOf(st);
  // A FIFO opened for reading has no writer yet, perhaps: its data or its end is waited for.
  if (opening.facts.is_fifo && WaitForDescriptor(fd, POLLIN, request.hook) != WaitOutcome::Ready) {
    ::close(fd);
    opening.failure = OpenFailure::Abandoned;
    return opening;
  }
  WidenInputPipe(fd, opening.facts, request);
  const bool waits_with_hook = request.hook != nullptr && !opening.facts.is_regular;
  if (!waits_with_hook) SetNonBlocking(fd, false);
  opening.file = std::make_unique<PosixInputFile>(fd, waits_with_hook ? request.hook : nullptr, true);
  return opening;
}

InputOpening AdoptInput(int fd, const InputRequest& request) {
  InputOpening opening;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    opening.error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    opening.failure = FailureOf(opening.error);
    return opening;
  }
  opening.facts = FactsOf(st);
  if (opening.facts.is_regular) {
    // Read from where the descriptor stands: a shell's "read" may have taken the first lines.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at > 0) opening.facts.size = at < st.st_size ? static_cast<std::int64_t>(st.st_size - at) : 0;
  }
  WidenInputPipe(fd, opening.facts, request);
  opening.file = std::make_unique<PosixInputFile>(fd, request.hook, false);
  return opening;
}

std::optional<InputFacts> DescribeDescriptor(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FactsOf(st);
}

OutputOpening OpenOutputAt(const std::string& path, const OutputRequest& request) {
  if (path.empty()) return Refused(OpenFailure::Missing, ENOENT);
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0) {
    if (IsAbsent(errno)) return OpenNew(path, request);
    return Refused(FailureOf(errno), errno);
  }
  struct stat st = own;
  if (S_ISLNK(own.st_mode) && ::stat(path.c_str(), &st) != 0) {
    // A link is never replaced by a regular file, and one that points nowhere is not followed.
    if (IsAbsent(errno)) return Refused(OpenFailure::DanglingLink, errno);
    return Refused(FailureOf(errno), errno);
  }
  if (S_ISDIR(st.st_mode)) return Refused(OpenFailure::IsDirectory, EISDIR);
  if (!S_ISREG(st.st_mode)) return OpenDirect(path, request);
  // Replace the file that a link points to, not the link.
  std::string target = path;
  if (S_ISLNK(own.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return Refused(FailureOf(errno), errno);
    target = resolved;
  }
  return OpenReplacing(target, st, request);
}

PathProbe ProbeAt(const std::string& path) {
  PathProbe probe;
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

}  // namespace morvalix
