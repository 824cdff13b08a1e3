#include "platform/real_output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor_io.h"
#include "platform/parent_folder.h"
#include "platform/signal_cleanup.h"

namespace morvalix {
namespace {

constexpr std::size_t kBufferSize = 2048;
constexpr std::size_t kCopyChunk = 16384;

bool SyncData(int fd) {
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// How a copy of one file's content over another ended.
enum class Copied { Whole, ReadFailed, WriteFailed };

// Copies the whole content of `from` over `to` from its start and cuts `to` to that length; the
// errno of a failure is left in errno.
Copied CopyContent(int from, int to) {
  char chunk[kCopyChunk];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(from, chunk, sizeof chunk, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Copied::ReadFailed;
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(to, chunk + done, static_cast<std::size_t>(n - done), offset + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        if (w == 0) errno = ENOSPC;
        return Copied::WriteFailed;
      }
      done += w;
    }
    offset += n;
  }
  return ::ftruncate(to, offset) == 0 ? Copied::Whole : Copied::WriteFailed;
}

class ReplacingOutputFile : public OutputFile {
 public:
  ReplacingOutputFile(TemporaryFile temporary, std::string target, Placement placement, int target_fd,
                      std::string copy_prefix)
      : temporary_(std::move(temporary)),
        target_(std::move(target)),
        placement_(placement),
        target_fd_(target_fd),
        copy_prefix_(std::move(copy_prefix)) {
    buffer_.reserve(kBufferSize);
  }
  ~ReplacingOutputFile() override {
    if (target_fd_ >= 0) ::close(target_fd_);
  }
  ReplacingOutputFile(const ReplacingOutputFile&) = delete;
  ReplacingOutputFile& operator=(const ReplacingOutputFile&) = delete;

  bool Write(std::string_view bytes) override {
    if (!open_) return false;
    if (buffer_.size() + bytes.size() > kBufferSize && !Flush()) return false;
    if (bytes.size() >= kBufferSize) return Send(bytes.data(), bytes.size());
    buffer_.append(bytes);
    return true;
  }

  bool Close() override {
    if (!open_) return false;
    open_ = false;
    if (!Flush()) return false;
    // The data and the size must be on the disk before the file is put in place; the file's
    // times need not be, so fdatasync spares the sync of the rest of the inode.
    if (!SyncData(temporary_.fd())) return Fail(OutputStep::Sync, errno);
    return placement_ == Placement::Rename ? PlaceByRename() : PlaceInPlace();
  }

  OutputStatus Status() const override { return status_; }

 private:
  bool Send(const char* data, std::size_t size) {
    // The temporary file is a regular file of the output's folder.
    const WriteOutcome outcome = WriteFullyToRegularFile(temporary_.fd(), data, size);
    status_.bytes_written += static_cast<std::int64_t>(outcome.written);
    if (outcome.error == 0) return true;
    open_ = false;
    return Fail(OutputStep::Write, outcome.error);
  }

  bool Flush() {
    if (buffer_.empty()) return true;
    const bool sent = Send(buffer_.data(), buffer_.size());
    buffer_.clear();
    return sent;
  }

  // Nothing was put in place: the temporary file goes at once, and the target is as it was.
  bool Fail(OutputStep step, int error) {
    temporary_.Discard();
    status_.target = TargetState::Intact;
    status_.failed = step;
    status_.error = error;
    return false;
  }

  // No copy of the old content could be kept: the target is not written at all.
  bool FailCopy(CopyObstacle obstacle, int error) {
    status_.copy = obstacle;
    return Fail(OutputStep::Copy, error);
  }

  bool PlaceByRename() {
    if (!temporary_.Name()) return Fail(OutputStep::Place, temporary_.error());
    if (!temporary_.CloseDescriptor()) return Fail(OutputStep::Close, temporary_.error());
    if (!temporary_.RenameOver(target_)) return Fail(OutputStep::Place, temporary_.error());
    status_.target = TargetState::Replaced;
    // The new file is in place; only its folder entry may not be durable yet.
    if (!SyncDirectory(ParentFolder(target_))) {
      status_.failed = OutputStep::Sync;
      status_.error = errno;
      return false;
    }
    return true;
  }

  bool PlaceInPlace() {
    TemporaryFile copy = TemporaryFile::Create(ParentFolder(target_), copy_prefix_, false);
    if (!copy.valid()) return FailCopy(CopyObstacleOf(copy.error()), copy.error());
    const Copied copied = CopyContent(target_fd_, copy.fd());
    if (copied != Copied::Whole || !SyncData(copy.fd())) {
      const int error = errno;
      copy.Discard();
      return FailCopy(copied == Copied::ReadFailed ? CopyObstacle::Unreadable : CopyObstacleOf(error), error);
    }
    // From the first byte written over the target until it is whole again, new or old, no
    // signal may end the program.
    FatalSignalBlock block;
    if (CopyContent(temporary_.fd(), target_fd_) == Copied::Whole && SyncData(target_fd_)) {
      copy.Discard();
      temporary_.Discard();
      status_.target = TargetState::Replaced;
      return CloseTarget();
    }
    const int error = errno;
    if (CopyContent(copy.fd(), target_fd_) == Copied::Whole && SyncData(target_fd_)) {
      copy.Discard();
      CloseTarget();
      return Fail(OutputStep::Place, error);
    }
    // The old content could not be put back: its copy is the one whole version left, and stays.
    status_.kept_copy = copy.path();
    copy.Keep();
    temporary_.Discard();
    ::close(target_fd_);
    target_fd_ = -1;
    status_.target = TargetState::MayBeCut;
    status_.failed = OutputStep::Place;
    status_.error = error;
    return false;
  }

  bool CloseTarget() {
    const int result = ::close(target_fd_);
    target_fd_ = -1;
    if (result == 0 || status_.target != TargetState::Replaced) return true;
    status_.failed = OutputStep::Close;
    status_.error = errno;
    return false;
  }

  TemporaryFile temporary_;
  std::string target_;
  Placement placement_;
  int target_fd_;
  std::string copy_prefix_;
  std::string buffer_;
  bool open_ = true;
  OutputStatus status_;
};

// A device gets every write at once, so that a printer or a full device reports its failure there.
class DirectOutputFile : public OutputFile {
 public:
  DirectOutputFile(int fd, WaitHook* hook) : fd_(fd), hook_(hook) {
    status_.direct = true;
    status_.terminal = ::isatty(fd) == 1;
  }
  ~DirectOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  DirectOutputFile(const DirectOutputFile&) = delete;
  DirectOutputFile& operator=(const DirectOutputFile&) = delete;

  bool Write(std::string_view bytes) override {
    if (fd_ < 0 || status_.failed != OutputStep::None) return false;
    const WriteOutcome outcome = WriteFully(fd_, bytes.data(), bytes.size(), hook_);
    status_.bytes_written += static_cast<std::int64_t>(outcome.written);
    if (outcome.abandoned) return Fail(OutputStep::Abandoned, 0);
    if (outcome.error != 0) return Fail(OutputStep::Write, outcome.error);
    return true;
  }

  bool Close() override {
    if (fd_ < 0) return false;
    const int result = ::close(fd_);
    const int error = errno;
    fd_ = -1;
    if (status_.failed != OutputStep::None) return false;
    if (result != 0) return Fail(OutputStep::Close, error);
    status_.target = TargetState::Replaced;
    return true;
  }

  OutputStatus Status() const override { return status_; }

 private:
  bool Fail(OutputStep step, int error) {
    status_.target = TargetState::MayBeCut;
    status_.failed = step;
    status_.error = error;
    return false;
  }

  int fd_;
  WaitHook* hook_;
  OutputStatus status_;
};

}  // namespace

// A folder that may not be read cannot be opened to be synced, and a file system that cannot
// sync a folder (EINVAL) keeps its names in order by itself: the file is complete either way.
bool SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  bool ok = true;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    ok = errno == EINVAL || errno == EROFS;
    break;
  }
  const int saved_errno = errno;
  ::close(fd);
  errno = saved_errno;
  return ok;
}

std::unique_ptr<OutputFile> MakeReplacingOutput(TemporaryFile temporary, std::string target, Placement placement,
                                                int target_fd, std::string copy_prefix) {
  return std::make_unique<ReplacingOutputFile>(std::move(temporary), std::move(target), placement, target_fd,
                                               std::move(copy_prefix));
}

CopyObstacle CopyObstacleOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return CopyObstacle::FolderRefuses;
    case ENOSPC:
    case EDQUOT:
      return CopyObstacle::DiskFull;
    default:
      return CopyObstacle::Other;
  }
}

std::unique_ptr<OutputFile> MakeDirectOutput(int fd, WaitHook* hook) {
  return std::make_unique<DirectOutputFile>(fd, hook);
}

}  // namespace morvalix
