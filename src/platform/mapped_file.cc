#include "platform/mapped_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdint>

#include "platform/descriptor_io.h"
#include "platform/file_opening.h"

namespace morvalix {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

class MappedBytes : public FileBytes {
 public:
  MappedBytes(const char* data, std::size_t size) : data_(data), size_(size), page_(PageSize()) {}
  ~MappedBytes() override { ::munmap(const_cast<char*>(data_), size_); }
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;

  std::string_view Bytes() const override { return std::string_view(data_, size_); }
  bool Mapped() const override { return true; }

  void Release(std::size_t offset, std::size_t length) override {
    if (offset >= size_) return;
    if (length > size_ - offset) length = size_ - offset;
    // Only the pages wholly inside the range: a page shared with a neighbouring chunk stays, so
    // that its reader does not take a fault for it. MADV_DONTNEED on a private mapping that was
    // never written drops the pages; a later touch maps them again from the file.
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(data_);
    const std::uintptr_t first = (base + offset + page_ - 1) / page_ * page_;
    const std::uintptr_t last = (base + offset + length) / page_ * page_;
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
  }

 private:
  static std::size_t PageSize() {
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : 4096;
  }

  const char* data_;
  std::size_t size_;
  std::size_t page_;
};

OpenFailure FailureOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return OpenFailure::Missing;
    case EACCES:
    case EPERM:
      return OpenFailure::AccessDenied;
    case EISDIR:
      return OpenFailure::IsDirectory;
    default:
      return OpenFailure::Other;
  }
}

FileBytesOpening Failed(OpenFailure failure, int error) {
  FileBytesOpening opening;
  opening.failure = failure;
  opening.error = error;
  return opening;
}

// Reads `fd` to its end into memory, and closes it.
// Looks at the bytes from `from` on for a NUL, and past the limit: true when either stops the
// reading, which `opening` then tells.
bool StopsReading(const std::string& bytes, std::size_t from, std::size_t limit, FileBytesOpening& opening) {
  if (const void* nul = std::memchr(bytes.data() + from, '\0', bytes.size() - from)) {
    opening.nul_offset = static_cast<std::int64_t>(static_cast<const char*>(nul) - bytes.data());
    return true;
  }
  if (bytes.size() <= limit) return false;
  opening.exceeded = true;
  return true;
}

FileBytesOpening ReadAll(int fd, WaitHook* hook, std::size_t limit) {
  std::string bytes;
  for (;;) {
    const std::size_t used = bytes.size();
    bytes.resize(used + kBlockBytes);
    const long n = ReadWaiting(fd, bytes.data() + used, kBlockBytes, hook);
    if (n <= 0) {
      const int error = errno;
      bytes.resize(used);
      ::close(fd);
      if (n == 0) {
        FileBytesOpening opening;
        opening.bytes = std::make_unique<BytesInMemory>(std::move(bytes));
        return opening;
      }
      FileBytesOpening opening = Failed(n == InputFile::kAbandoned ? OpenFailure::Abandoned : OpenFailure::Other,
                                        n == InputFile::kAbandoned ? 0 : error);
      opening.read_failed = true;
      return opening;
    }
    bytes.resize(used + static_cast<std::size_t>(n));
    FileBytesOpening stopped;
    if (StopsReading(bytes, used, limit, stopped)) {
      ::close(fd);
      return stopped;
    }
  }
}

}  // namespace

FileBytesOpening FileBytesOfDescriptor(int fd, WaitHook* hook, std::size_t limit) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return Failed(OpenFailure::Other, error);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Failed(OpenFailure::IsDirectory, EISDIR);
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) {
      // The mapping keeps the file; the descriptor is not needed any more.
      ::close(fd);
      ::madvise(data, size, MADV_SEQUENTIAL);
      FileBytesOpening opening;
      opening.bytes = std::make_unique<MappedBytes>(static_cast<const char*>(data), size);
      return opening;
    }
  }
  // A FIFO or a device waits with the hook; a regular file (empty, or on a file system that
  // cannot map) is read as it is. A FIFO whose writer has not come yet would read as ended: its
  // data or its end is waited for first.
  if (S_ISFIFO(st.st_mode) && WaitForDescriptor(fd, POLLIN, hook) != WaitOutcome::Ready) {
    ::close(fd);
    FileBytesOpening opening = Failed(OpenFailure::Abandoned, 0);
    opening.read_failed = true;
    return opening;
  }
  const bool waits = hook != nullptr && !S_ISREG(st.st_mode);
  SetNonBlocking(fd, waits);
  return ReadAll(fd, waits ? hook : nullptr, limit);
}

FileBytesOpening OpenFileBytes(const std::string& path, WaitHook* hook, std::size_t limit) {
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = path.empty() ? ENOENT : errno;
    return Failed(FailureOf(error), error);
  }
  return FileBytesOfDescriptor(fd, hook, limit);
}

FileBytesOpening BytesOfInput(InputFile& input, WaitHook* hook, std::size_t limit) {
  if (const auto* opened = dynamic_cast<const DescriptorInput*>(&input)) {
    const int fd = ::fcntl(opened->Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return Failed(OpenFailure::Other, errno);
    return FileBytesOfDescriptor(fd, hook, limit);
  }
  std::string bytes;
  std::string block(kBlockBytes, '\0');
  for (;;) {
    const long n = input.Read(block.data(), block.size());
    if (n == 0) break;
    if (n < 0) {
      FileBytesOpening opening = Failed(n == InputFile::kAbandoned ? OpenFailure::Abandoned : OpenFailure::Other, 0);
      opening.read_failed = true;
      return opening;
    }
    const std::size_t used = bytes.size();
    bytes.append(block.data(), static_cast<std::size_t>(n));
    FileBytesOpening stopped;
    if (StopsReading(bytes, used, limit, stopped)) return stopped;
  }
  FileBytesOpening opening;
  opening.bytes = std::make_unique<BytesInMemory>(std::move(bytes));
  return opening;
}

}  // namespace morvalix
