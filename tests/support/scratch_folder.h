#pragma once
// Scratch folders for the tests that use the real file system: a new empty folder for one test,
// removed with everything in it when the test is done. They go under the test's temporary folder
// (TEST_TMPDIR or TMPDIR, else /tmp), which may have any path, of any length, also one that only
// its owner may enter.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/nobody.h"

namespace morvalix::testing {

/// The names in `folder`, "." and ".." left out, in byte order (read directly, never through a
/// shell, so that names of any bytes will do); none when it cannot be listed.
inline std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.insert(it->path().filename().string());
  return names;
}

/// The names in `folder` that begin with `prefix`, in byte order, one a line.
inline std::string FolderNames(const std::string& folder, std::string_view prefix = "") {
  std::string text;
  for (const std::string& name : FolderEntries(folder))
    if (name.starts_with(prefix)) text += name + "\n";
  return text;
}

/// Who works in a scratch folder.
enum class ScratchUse {
  kOwner,       // the test alone: the folder has mode 0700
  kWithNobody,  // the user nobody too: the folder has mode 0777 and stands where nobody may reach it
};

/// A new empty folder, named by a prefix and six random characters, removed with everything in
/// it when the object goes; folders in it that a test closed are opened again first. When it
/// cannot be made the test fails with the cause, and made() is false: fixtures ASSERT made() in
/// their SetUp before they use it.
class ScratchFolder {
 public:
  /// A folder under the test's temporary folder for `use`. For kWithNobody, when the tests run
  /// as root and nobody may not enter the temporary folder (as mktemp -d makes it), the folder
  /// goes under /tmp, which every user may enter.
  explicit ScratchFolder(std::string_view prefix = "morvalix-test-", ScratchUse use = ScratchUse::kOwner) {
    std::string parent = ::testing::TempDir();
    if (use == ScratchUse::kWithNobody && ::geteuid() == 0 && !NobodyMay(parent, X_OK)) {
      if (!NobodyMay("/tmp", X_OK)) {
        ADD_FAILURE() << "the user nobody may enter neither " << parent << " nor /tmp, and this test takes nobody's "
                      << "rights";
        return;
      }
      parent = "/tmp/";
    }
    Make(parent, prefix);
    if (use == ScratchUse::kWithNobody && made() && ::chmod(path_.c_str(), 0777) != 0) {
      ADD_FAILURE() << "cannot open " << path_ << " to nobody: " << std::strerror(errno);
    }
  }
  /// A folder of mode 0700 under the folder `parent`.
  ScratchFolder(std::string_view prefix, const std::string& parent) { Make(parent + "/", prefix); }
  ~ScratchFolder() {
    if (!made()) return;
    std::error_code ignored;
    const auto open_up = [&ignored](const std::filesystem::path& folder) {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ignored);
    };
    open_up(path_);
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) open_up(it->path());
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// True when the folder was made.
  bool made() const { return !path_.empty(); }
  /// The folder's canonical path, as the programs see it from inside (getcwd): absolute, no
  /// symbolic link, no "//", no "/" at the end.
  const std::string& path() const { return path_; }
  /// The path of `name` in the folder.
  std::string Path(std::string_view name) const { return path_ + "/" + std::string(name); }

  /// Writes the file `name` with `bytes`, and gives it `mode` unless that is -1.
  void Put(std::string_view name, std::string_view bytes, int mode = -1) const {
    WriteFile(Path(name), bytes);
    if (mode >= 0 && ::chmod(Path(name).c_str(), static_cast<mode_t>(mode)) != 0)
      ADD_FAILURE() << "cannot give " << Path(name) << " the mode " << mode;
  }
  /// The bytes of the file `name`; kMissing when it cannot be opened.
  std::string Get(std::string_view name) const { return ReadFile(Path(name)); }
  /// True when the folder holds `name` (a link that points nowhere too).
  bool Exists(std::string_view name) const {
    struct stat st {};
    return ::lstat(Path(name).c_str(), &st) == 0;
  }
  /// What lstat says of `name`; the test fails when there is no such name.
  struct stat Stat(std::string_view name) const {
    struct stat st {};
    if (::lstat(Path(name).c_str(), &st) != 0) ADD_FAILURE() << "no " << Path(name) << ": " << std::strerror(errno);
    return st;
  }
  /// The names in the folder that begin with `prefix`, in byte order, one a line.
  std::string Names(std::string_view prefix = "") const { return FolderNames(path_, prefix); }

 private:
  void Make(const std::string& parent, std::string_view prefix) {
    std::string pattern = parent + std::string(prefix) + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a scratch folder " << pattern << ": " << std::strerror(errno);
      return;
    }
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(pattern, error);
    path_ = error ? pattern : real.string();
  }

  std::string path_;
};

}  // namespace morvalix::testing
