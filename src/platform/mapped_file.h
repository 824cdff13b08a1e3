#pragma once
// The bytes of an input file held for reading in chunks. A regular file is mapped read-only, and
// the pages of a chunk that is done are given back to the system, so that reading a file of a
// gigabyte takes memory near the size of what is kept from it, not of its text; the pages are
// read in again from the file if they are touched later. Anything that cannot be mapped (a
// FIFO, a device, standard input) is read to its end in blocks into memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace morvalix {

/// An input's bytes, all of them readable at once, and a way to say that a part is done with.
class FileBytes {
 public:
  virtual ~FileBytes() = default;
  /// Every byte of the input; valid as long as this object lives.
  virtual std::string_view Bytes() const = 0;
  /// Tells that the bytes from `offset` for `length` are not needed again soon. A mapping gives
  /// the whole pages among them back to the system; they stay readable, and are read in again
  /// from the file when touched. Bytes held in memory stay as they are. Safe to call from
  /// several threads at once, also for overlapping ranges.
  virtual void Release(std::size_t offset, std::size_t length) = 0;
  /// True when the bytes are a mapping of the file rather than a copy in memory.
  virtual bool Mapped() const = 0;
};

/// Bytes held in memory: what the fallback read into, or a text given to the reader directly.
class BytesInMemory : public FileBytes {
 public:
  explicit BytesInMemory(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string_view Bytes() const override { return bytes_; }
  void Release(std::size_t, std::size_t) override {}
  bool Mapped() const override { return false; }

 private:
  std::string bytes_;
};

/// An input file's bytes, or why they could not be had.
struct FileBytesOpening {
  std::unique_ptr<FileBytes> bytes;  // null when the file could not be opened or read
  OpenFailure failure = OpenFailure::None;
  int error = 0;             // errno of the failure
  bool read_failed = false;  // opened, but a read failed (or the hook gave up)
  // A FIFO or a device read to its end in memory stops early:
  bool exceeded = false;          // at more bytes than the limit: the input may have no end
  std::int64_t nul_offset = -1;   // at the first NUL byte, which no text holds (/dev/zero)
};

/// The most bytes read from a FIFO or a device when no limit is given.
inline constexpr std::size_t NoByteLimit = static_cast<std::size_t>(-1);

/// Opens the file at `path` (the machine's bytes of its name) read-only and gives its bytes: a
/// regular file that is not empty is mapped; anything else is read to its end in blocks of
/// 1 MiB, asking `hook` while a FIFO or a device has no data ready (null: it waits). Such an
/// input read in memory stops, with no bytes given, after more than `limit` bytes (exceeded) or
/// at a NUL byte (nul_offset): a text holds none, and a device such as /dev/zero has no end.
FileBytesOpening OpenFileBytes(const std::string& path, WaitHook* hook = nullptr, std::size_t limit = NoByteLimit);

/// Gives the bytes of the open descriptor `fd` (which it closes) as OpenFileBytes does: `fd` may
/// be standard input, which is then read to its end and closed.
FileBytesOpening FileBytesOfDescriptor(int fd, WaitHook* hook = nullptr, std::size_t limit = NoByteLimit);

/// The bytes of `input`, an input that the file system opened and nothing has read yet: a regular
/// file's mapped from the same descriptor, so that the file the question found is the file read;
/// anything else read to its end through the input, asking `hook` while it waits, as
/// OpenFileBytes reads it, with the same `limit`.
FileBytesOpening BytesOfInput(InputFile& input, WaitHook* hook = nullptr, std::size_t limit = NoByteLimit);

}  // namespace morvalix
