#pragma once
// Files and devices as the program sees them: read-only opening of existing files,
// creating files for writing, facts about a path, and the printer's test write.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace morvalix {

/// An existing file opened read-only.
class InputFile {
 public:
  virtual ~InputFile() = default;
  /// Reads up to `size` bytes into `buffer`; returns the count, 0 at the end, -1 on a read error.
  virtual long Read(char* buffer, std::size_t size) = 0;
};

/// A file or device opened for writing.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  /// Writes all of `bytes`; false when the write failed.
  virtual bool Write(std::string_view bytes) = 0;
  /// Finishes the file (for a replaced file: puts it in place); false when that failed.
  virtual bool Close() = 0;
};

/// What the file system knows of a path.
struct PathInfo {
  bool is_directory = false;
  bool is_regular = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
};

/// The file system seam.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Opens an existing file read-only; null when it cannot be opened or is a directory.
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& path) = 0;
  /// Creates (or empties) a file for writing, or opens a device; null when that is refused.
  virtual std::unique_ptr<OutputFile> CreateForWriting(const std::string& path) = 0;
  /// Facts about a path (following links); nullopt when it does not exist or cannot be examined.
  virtual std::optional<PathInfo> Examine(const std::string& path) = 0;
  /// The absolute path of the current directory, without a closing "/" (except for "/" itself).
  virtual std::string CurrentDirectory() = 0;
  /// Opens a device for writing without blocking and writes `bytes`, giving up within
  /// `timeout_ms` in all; true only when every byte was written in time.
  virtual bool WriteToDeviceWithin(const std::string& path, std::string_view bytes, int timeout_ms) = 0;
};

}  // namespace morvalix
