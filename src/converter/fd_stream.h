#pragma once
// Source and sink over POSIX file descriptors, read and written with read(2) and write(2).

#include <cstdint>
#include <string_view>

#include "byte_stream.h"

namespace zelmor {

/// Reads an open file descriptor; the descriptor stays owned by the caller.
class FdSource final : public ByteSource {
 public:
  /// A source over `fd`; when `expected_size` is above 0 (the size of a regular file when it was
  /// opened), an end of the file before that many bytes is a failed read: the file shrank.
  explicit FdSource(int fd, std::int64_t expected_size = 0) : fd_(fd), expected_size_(expected_size) {}
  /// Reads once (again after an interruption); a failed read reports failed.
  ReadResult Read(char* into, std::size_t capacity) override;
  /// Why the last read failed, as the system words it.
  std::string_view FailureReason() const;

 private:
  int fd_;
  std::int64_t expected_size_;
  std::int64_t bytes_read_ = 0;
  int error_ = 0;
  bool shrank_ = false;
};

/// Writes an open file descriptor; the descriptor stays owned by the caller.
class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  /// Writes all bytes, continuing after short writes and interruptions.
  bool Write(std::string_view bytes) override;
  /// The system's error number of the last failed write (0 when a write took no byte without one).
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

/// Writes all of `bytes` to `fd`; false with errno set (0 for a write that took nothing) when that failed.
bool WriteAll(int fd, std::string_view bytes);

/// The system's wording of an error number.
std::string_view ErrorText(int error);

}  // namespace zelmor
