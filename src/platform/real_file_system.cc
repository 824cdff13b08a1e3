#include "platform/real_file_system.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/parent_folder.h"

namespace morvalix {
namespace {

constexpr std::size_t kBufferSize = 2048;

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  long Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<long>(n);
      if (errno != EINTR) return -1;
    }
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a rename in `directory` durable; false only when the disk reports an error. A folder
// that may not be read cannot be opened to be synced, and a file system that cannot sync a
// folder (EINVAL) keeps its names in order by itself: the file is complete either way.
bool SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  bool ok = true;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    ok = errno == EINVAL || errno == EROFS;
    break;
  }
  ::close(fd);
  return ok;
}

// Writes a file through a 2048-byte buffer: the bytes go to a temporary file, which Close syncs
// and renames over the target; if anything fails, or the file is never closed (the program ended
// on a write error), the temporary file is removed and the target stays. A device (no temporary
// path) gets every write at once, so that a printer or a full device reports its failure there.
class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string temporary_path, std::string target_path)
      : fd_(fd), temporary_path_(std::move(temporary_path)), target_path_(std::move(target_path)) {
    buffer_.reserve(kBufferSize);
  }
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_path_.empty() && !placed_) ::unlink(temporary_path_.c_str());
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  bool Write(std::string_view bytes) override {
    if (failed_ || fd_ < 0) return false;
    if (buffer_.size() + bytes.size() > kBufferSize && !Flush()) return false;
    if (bytes.size() >= kBufferSize || temporary_path_.empty()) {
      if (!WriteAll(fd_, bytes.data(), bytes.size())) failed_ = true;
      return !failed_;
    }
    buffer_.append(bytes);
    return true;
  }

  bool Close() override {
    if (fd_ < 0) return false;
    bool ok = !failed_ && Flush();
    // The data and the size must be on the disk before the rename puts the file in place; the
    // file's times need not be, so fdatasync spares the sync of the rest of the inode.
    if (ok && !temporary_path_.empty()) ok = ::fdatasync(fd_) == 0;
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    if (ok && !temporary_path_.empty()) {
      ok = ::rename(temporary_path_.c_str(), target_path_.c_str()) == 0;
      placed_ = ok;
      if (ok) ok = SyncDirectory(ParentFolder(target_path_));
    }
    return ok;
  }

 private:
  bool Flush() {
    if (buffer_.empty()) return true;
    if (!WriteAll(fd_, buffer_.data(), buffer_.size())) failed_ = true;
    buffer_.clear();
    return !failed_;
  }

  int fd_;
  std::string temporary_path_;
  std::string target_path_;
  std::string buffer_;
  bool failed_ = false;
  bool placed_ = false;
};

}  // namespace

std::unique_ptr<InputFile> RealFileSystem::OpenForReading(const std::string& path) {
  if (path.empty()) return nullptr;
  // Opened without blocking, so that a FIFO without a writer cannot hang the program.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::make_unique<PosixInputFile>(fd);
}

std::unique_ptr<OutputFile> RealFileSystem::CreateForWriting(const std::string& path) {
  if (path.empty()) return nullptr;
  std::string target = path;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return nullptr;
    // Without blocking, so that a FIFO that nobody reads is refused instead of hanging the
    // program; the writes themselves then wait as they should.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return std::make_unique<PosixOutputFile>(fd, "", path);
  }
  if (exists) {
    // Replace the file that a link points to, not the link.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
    // A file that may not be written is not replaced either, although its folder would allow it.
    if (::access(target.c_str(), W_OK) != 0) return nullptr;
  }
  // Beside the target, so that the rename stays within one file system; a folder that does not
  // let the temporary file be made refuses the save before anything is written.
  std::string temporary = ParentFolder(target) + "/.morvalix-save-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  mode_t mode = 0;
  if (exists) {
    // The replacement keeps the owner and group where the user may give them (the group of a
    // shared file usually), then the permission bits, which a change of owner would clear.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
      if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    }
    mode = st.st_mode & 07777;
  } else {
    // What open(O_CREAT) with 0666 would give: mkostemp makes the file 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // A file system without permission bits (FAT, some network file systems) refuses this; it
  // has no bits to keep then.
  (void)::fchmod(fd, mode);
  return std::make_unique<PosixOutputFile>(fd, temporary, target);
}

std::optional<PathInfo> RealFileSystem::Examine(const std::string& path) {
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

std::string RealFileSystem::CurrentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) {
    const char* pwd = std::getenv("PWD");
    return pwd != nullptr && pwd[0] == '/' ? std::string(pwd) : std::string("/");
  }
  return buffer;
}

bool RealFileSystem::WriteToDeviceWithin(const std::string& path, std::string_view bytes, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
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
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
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
