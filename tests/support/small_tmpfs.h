#pragma once
// A small tmpfs mounted for one test, so that a save can meet a full file system for real.
// Mounting needs root (or CAP_SYS_ADMIN); where it is refused, mounted() is false and
// MORVALIX_SKIP_UNLESS_MOUNTED skips the test, saying why.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

/// Skips the test when `disk` (a SmallTmpfs) is not mounted, with the reason in the test's output.
/// Where MORVALIX_REQUIRE_MOUNT is set (continuous integration runs as root and sets it), the test
/// fails instead, so that these tests cannot quietly stop running there.
#define MORVALIX_SKIP_UNLESS_MOUNTED(disk)                                                    \
  do {                                                                                        \
    if (!(disk).mounted()) {                                                                  \
      if (std::getenv("MORVALIX_REQUIRE_MOUNT") != nullptr) GTEST_FAIL() << (disk).Refusal(); \
      GTEST_SKIP() << (disk).Refusal();                                                       \
    }                                                                                         \
  } while (false)

namespace morvalix::testing {

class SmallTmpfs {
 public:
  /// Mounts a tmpfs of `kilobytes` on a new folder under `parent` (the test's temporary folder
  /// when empty).
  explicit SmallTmpfs(int kilobytes = 64, const std::string& parent = "") {
    dir_ = NewTempFolder("morvalix-tmpfs-", parent);
    if (dir_.empty()) {
      refusal_ = "no folder to mount a tmpfs on";
      return;
    }
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) {
      const int cause = errno;
      refusal_ = "cannot mount a tmpfs on " + dir_ + " (" + std::strerror(cause) +
                 "): the full-disk tests need root (CAP_SYS_ADMIN)";
    }
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    if (!dir_.empty()) ::rmdir(dir_.c_str());
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }
  /// Why the tmpfs is not mounted; empty when it is.
  const std::string& Refusal() const { return refusal_; }
  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  /// Fills the file system with a filler file, then gives back `free_bytes` (whole pages of
  /// 4096 bytes) so that exactly that much room is left; false when that did not work out.
  bool FillLeaving(std::int64_t free_bytes) {
    const std::string filler = Path(".filler");
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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

  /// The whole content of a file in the file system ("<missing>" when it cannot be read).
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  /// Writes a file in the file system.
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  /// The names in the folder other than the filler, sorted, one a line.
  std::string Names() const {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, error)) {
      const std::string name = entry.path().filename().string();
      if (name != ".filler") found.push_back(name);
    }
    if (error) return "<unlisted: " + error.message() + ">";
    std::sort(found.begin(), found.end());
    std::string names;
    for (const std::string& name : found) names += name + "\n";
    return names;
  }

 private:
  std::string dir_;
  std::string refusal_;
  bool mounted_ = false;
};

}  // namespace morvalix::testing
