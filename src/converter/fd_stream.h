#pragma once
// Source and sink over POSIX file descriptors, read and written with read(2) and write(2).

#include "byte_stream.h"

namespace zelmor {

/// Reads an open file descriptor; the descriptor stays owned by the caller.
class FdSource final : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  /// Reads once (again after an interruption); a failed read reports failed.
  ReadResult Read(char* into, std::size_t capacity) override;

 private:
  int fd_;
};

/// Writes an open file descriptor; the descriptor stays owned by the caller.
class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  /// Writes all bytes, continuing after short writes and interruptions.
  bool Write(std::string_view bytes) override;

 private:
  int fd_;
};

}  // namespace zelmor
