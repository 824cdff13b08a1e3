#pragma once
// A small tmpfs mounted for one test, so that a save can meet a full file system for real.
// Mounting needs root (or CAP_SYS_ADMIN); where it is refused, mounted() is false, and every test
// that needs the mount goes through MORVALIX_SKIP_UNLESS_MOUNTED, which skips it saying why, or
// fails it where the mount is required.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/scratch_folder.h"

/// Skips the test when `disk` (a SmallTmpfs) is not mounted, with the reason in the test's output.
/// Where MORVALIX_REQUIRE_MOUNT is set (continuous integration runs as root and sets it), the test
/// fails instead, so that these tests cannot quietly stop running there.
#define MORVALIX_SKIP_UNLESS_MOUNTED(disk)                                        \
  do {                                                                            \
    if (!(disk).mounted()) {                                                      \
      if (::morvalix::testing::MountRequired()) GTEST_FAIL() << (disk).Refusal(); \
      GTEST_SKIP() << (disk).Refusal();                                           \
    }                                                                             \
  } while (false)

namespace morvalix::testing {

/// True when the tests must mount their tmpfs rather than skip (MORVALIX_REQUIRE_MOUNT is set).
inline bool MountRequired() { return std::getenv("MORVALIX_REQUIRE_MOUNT") != nullptr; }

class SmallTmpfs {
 public:
  /// Mounts a tmpfs of `kilobytes` on a new folder under `parent` (the test's temporary folder
  /// when empty).
  explicit SmallTmpfs(int kilobytes = 64, const std::string& parent = "") {
    if (parent.empty()) {
      folder_.emplace("morvalix-tmpfs-");
    } else {
      folder_.emplace("morvalix-tmpfs-", parent);
    }
    if (!folder_->made()) {
      refusal_ = "no folder to mount a tmpfs on";
      return;
    }
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    mounted_ = ::mount("tmpfs", dir().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) {
      const int cause = errno;
      refusal_ = "cannot mount a tmpfs on " + dir() + " (" + std::strerror(cause) +
                 "): the full-disk tests need root (CAP_SYS_ADMIN)";
    }
  }
  /// Unmounts the tmpfs; its folder goes after it.
  ~SmallTmpfs() {
    if (mounted_) ::umount2(dir().c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }
  /// Why the tmpfs is not mounted; empty when it is.
  const std::string& Refusal() const { return refusal_; }
  /// The folder the tmpfs is mounted on.
  const std::string& dir() const { return folder_->path(); }
  std::string Path(std::string_view name) const { return folder_->Path(name); }

  /// Fills the file system with a filler file, then gives back `free_bytes` (whole pages of
  /// 4096 bytes) so that exactly that much room is left; false when that did not work out.
  bool FillLeaving(std::int64_t free_bytes) {
    const int fd = ::open(Path(kFiller).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    std::int64_t size = 0;
    for (;;) {
      const ssize_t n = ::write(fd, block.data(), block.size());
      if (n <= 0) break;
      size += n;
    }
    const bool ok = size >= free_bytes && ::ftruncate(fd, size - free_bytes) == 0;
    ::close(fd);
    return ok;
  }

  /// The bytes of the file `name` in the file system; kMissing when it cannot be opened.
  std::string Read(std::string_view name) const { return ReadFile(Path(name)); }
  /// Writes the file `name` in the file system.
  void Write(std::string_view name, std::string_view bytes) const { WriteFile(Path(name), bytes); }
  /// The names in the file system other than the filler, in byte order, one a line.
  std::string Names() const {
    std::string names;
    for (const std::string& name : FolderEntries(dir()))
      if (name != kFiller) names += name + "\n";
    return names;
  }

 private:
  static constexpr std::string_view kFiller = ".filler";

  std::optional<ScratchFolder> folder_;
  std::string refusal_;
  bool mounted_ = false;
};

}  // namespace morvalix::testing
