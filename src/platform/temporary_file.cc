#include "platform/temporary_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace morvalix {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::string_view kNameLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Six letters for a temporary name, from the kernel's random source or, failing that, the clock.
std::string RandomLetters() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    bits = static_cast<std::uint64_t>(now.tv_nsec) * 2654435761u ^ static_cast<std::uint64_t>(::getpid());
  }
  std::string letters;
  for (int i = 0; i < 6; ++i) {
    letters += kNameLetters[bits % kNameLetters.size()];
    bits /= kNameLetters.size();
  }
  return letters;
}

// O_TMPFILE is refused in these ways where the kernel or the file system does not have it.
bool UnnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

TemporaryFile TemporaryFile::Create(const std::string& directory, std::string_view prefix, bool unnamed_allowed) {
  TemporaryFile file;
  file.directory_ = directory;
  file.prefix_ = prefix;
  // An unnamed file is named later through /proc/self/fd; without /proc it could not be.
  if (unnamed_allowed && ::access("/proc/self/fd", X_OK) == 0) {
    file.fd_ = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (file.fd_ >= 0) {
      file.unnamed_ = true;
      return file;
    }
    file.error_ = errno;
    if (!UnnamedUnsupported(file.error_)) return file;
  }
  std::string pattern = directory + "/" + std::string(prefix) + "XXXXXX";
  // The name is registered before a signal can see the file: no signal may come in between.
  FatalSignalBlock block;
  file.fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (file.fd_ < 0) {
    file.error_ = errno;
    return file;
  }
  file.path_ = pattern;
  file.registration_ = CleanupRegistration(file.path_);
  return file;
}

TemporaryFile::~TemporaryFile() { Discard(); }

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : fd_(other.fd_),
      directory_(std::move(other.directory_)),
      prefix_(std::move(other.prefix_)),
      path_(std::move(other.path_)),
      unnamed_(other.unnamed_),
      error_(other.error_),
      registration_(std::move(other.registration_)) {
  other.fd_ = -1;
  other.path_.clear();
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = other.fd_;
    directory_ = std::move(other.directory_);
    prefix_ = std::move(other.prefix_);
    path_ = std::move(other.path_);
    unnamed_ = other.unnamed_;
    error_ = other.error_;
    registration_ = std::move(other.registration_);
    other.fd_ = -1;
    other.path_.clear();
  }
  return *this;
}

bool TemporaryFile::Name() {
  if (!path_.empty()) return true;
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = directory_ + "/" + prefix_ + RandomLetters();
    // Linked and registered with no signal in between, so that a signal never leaves the name.
    FatalSignalBlock block;
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      path_ = std::move(name);
      registration_ = CleanupRegistration(path_);
      return true;
    }
    error_ = errno;
    if (error_ != EEXIST) return false;
  }
  return false;
}

bool TemporaryFile::CloseDescriptor() {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  fd_ = -1;
  if (result != 0) {
    error_ = errno;
    // Linux frees the descriptor even when close reports an error; EINTR must not be retried.
    return false;
  }
  return true;
}

bool TemporaryFile::RenameOver(const std::string& target) {
  if (path_.empty()) {
    error_ = ENOENT;
    return false;
  }
  FatalSignalBlock block;
  if (::rename(path_.c_str(), target.c_str()) != 0) {
    error_ = errno;
    return false;
  }
  registration_.Release();
  path_.clear();
  return true;
}

void TemporaryFile::Keep() {
  registration_.Release();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

void TemporaryFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
  registration_.Release();
}

}  // namespace morvalix
