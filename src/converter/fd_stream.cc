/*
 * Carries the converter's bytes over POSIX descriptors, retrying calls that a signal interrupts.
 * Source and sink each keep the cause of a failure in a member, since later calls may change
 * errno.
 */
#include "fd_stream.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace zelmor {

constexpr std::string_view kShrank = "The file became shorter while it was read";

ReadResult FdSource::Read(char* into, std::size_t capacity) {
  for (;;) {
    const ssize_t got = ::read(fd_, into, capacity);
    if (got > 0) {
      bytes_read_ += got;
      return {static_cast<std::size_t>(got), false};
    }
    if (got == 0) {
      // What was read is not the whole file: its end has been cut off while it was read.
      if (bytes_read_ < expected_size_) {
        shrank_ = true;
        return {0, true};
      }
      return {0, false};
    }
    if (errno != EINTR) {
      error_ = errno;
      return {0, true};
    }
  }
}

// A shrunken file does not set error_, and ErrorText would word its initial 0 as a write problem.
std::string_view FdSource::FailureReason() const { return shrank_ ? kShrank : ErrorText(error_); }

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t put = ::write(fd, p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) {
      // A write that returns 0 reports no error, so a stale errno must not pass for the cause.
      errno = 0;
      return false;
    }
    // After 4 of 10 bytes, the next write starts at offset 4 with 6 left.
    p += put;
    left -= static_cast<std::size_t>(put);
  }
  return true;
}

bool FdSink::Write(std::string_view bytes) {
  if (WriteAll(fd_, bytes)) return true;
  error_ = errno;
  return false;
}

std::string_view ErrorText(int error) {
  if (error == 0) return "No room to write";
  return std::strerror(error);
}

}  // namespace zelmor
