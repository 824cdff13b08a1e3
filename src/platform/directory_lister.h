#pragma once
// The directory search seam: the entries of a directory and the space of its file system.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvalix {

/// One entry of a directory.
struct DirectoryEntry {
  std::string name;
  bool is_directory = false;
  bool is_hidden = false;     // a name that begins with a dot, other than "." and ".."
  bool is_read_only = false;  // the user may not write it
};

/// Free and total bytes of a file system.
struct SpaceFigures {
  std::uint64_t free_bytes = 0;
  std::uint64_t total_bytes = 0;
};

/// The directory search of the platform.
class DirectoryLister {
 public:
  virtual ~DirectoryLister() = default;
  /// Every entry of `directory`, "." and ".." first, then sorted by name in byte order;
  /// empty when the directory cannot be read.
  virtual std::vector<DirectoryEntry> List(const std::string& directory) = 0;
  /// The free and total space of the file system holding `directory`; nullopt when unknown.
  virtual std::optional<SpaceFigures> Space(const std::string& directory) = 0;
};

}  // namespace morvalix
