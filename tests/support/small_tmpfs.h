#pragma once
// A small tmpfs mounted for one test, so that a save can meet a full file system for real.
// Mounting needs root (or CAP_SYS_ADMIN); where it is refused, mounted() is false and the test
// skips.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace morvalix::testing {

class SmallTmpfs {
 public:
  /// Mounts a tmpfs of `kilobytes` on a new folder under the test's temporary folder.
  explicit SmallTmpfs(int kilobytes = 64) {
    std::string pattern = ::testing::TempDir() + "morvalix-tmpfs-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    if (!dir_.empty()) ::rmdir(dir_.c_str());
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }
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
    std::string names;
    FILE* p = ::popen(("ls -A '" + dir_ + "' | grep -v '^\\.filler$'").c_str(), "r");
    if (p == nullptr) return "<unlisted>";
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) names += buffer;
    ::pclose(p);
    return names;
  }

 private:
  std::string dir_;
  bool mounted_ = false;
};

}  // namespace morvalix::testing
