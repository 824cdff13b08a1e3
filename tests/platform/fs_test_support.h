#pragma once
// A temporary folder for the tests of the real file system, and a child process with the rights
// of an ordinary user (the tests run as root here, and root may write anything).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

namespace morvalix::testing {

/// The user "nobody" and its group.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

/// Runs `body` in a child process (for what must not touch the test process: signals, limits);
/// its result comes back as the exit code (0 for success), or 128 + the signal that ended it.
inline int InChild(const std::function<int()>& body, bool without_privileges = false) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (without_privileges && ::geteuid() == 0 && (::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// InChild with the rights of nobody when the tests run as root.
inline int InChildWithoutPrivileges(const std::function<int()>& body) { return InChild(body, true); }

/// A fresh folder under the test's temporary folder, open to everyone, removed at the end.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = morvalix::testing::NewTempFolderNobodyMayEnter("morvalix-files-");
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  }
  void TearDown() override {
    // Folders a test made unwritable or unreadable are opened up again, so that they can go.
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      if (it->is_directory(ignored) && !it->is_symlink(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
    morvalix::testing::RemoveTempFolder(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string Get(const std::string& name) const { return morvalix::testing::ReadWholeFile(Path(name)); }
  /// The names in the folder, sorted, one a line.
  std::string Names() const { return morvalix::testing::FolderNames(dir_); }
  struct stat Stat(const std::string& name) const {
    struct stat st {};
    ::lstat(Path(name).c_str(), &st);
    return st;
  }

  std::string dir_;
};

}  // namespace morvalix::testing
