#pragma once
// Scratch folders for the tests that use the real file system. They go under the test's
// temporary folder (TEST_TMPDIR or TMPDIR, else /tmp), which may have any path, of any length.

#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace morvalix::testing {

/// Makes a new empty folder under `parent` (the test's temporary folder when empty), named
/// `prefix` followed by six random characters, and returns its canonical path (no trailing "/").
/// When it cannot be made, the test fails with the cause and the path is empty: callers ASSERT
/// that it is not.
inline std::string NewTempFolder(std::string_view prefix, const std::string& parent = "") {
  std::string pattern = (parent.empty() ? ::testing::TempDir() : parent + "/") + std::string(prefix) + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    const int cause = errno;
    ADD_FAILURE() << "cannot make a temporary folder " << pattern << ": " << std::strerror(cause);
    return std::string();
  }
  // The path as the programs see it from inside (getcwd): no symbolic link, no "//", absolute.
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(pattern, error);
  return error ? pattern : real.string();
}

/// True when the user nobody (65534) may enter `folder` by its path. Tests that take nobody's
/// rights need such a folder; the question only arises when the tests run as root.
inline bool NobodyMayEnter(const std::string& folder) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(::access(folder.c_str(), X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// A new empty folder as NewTempFolder makes, for a test that takes the rights of the user nobody:
/// under the test's temporary folder when nobody may enter it, otherwise (a temporary folder that
/// only its owner may enter, as mktemp -d makes) under /tmp, which every user may enter.
inline std::string NewTempFolderNobodyMayEnter(std::string_view prefix) {
  if (::geteuid() != 0) return NewTempFolder(prefix);
  const std::string base = ::testing::TempDir();
  if (NobodyMayEnter(base)) return NewTempFolder(prefix);
  if (!NobodyMayEnter("/tmp")) {
    ADD_FAILURE() << "the user nobody may enter neither " << base << " nor /tmp, and this test takes nobody's rights";
    return std::string();
  }
  return NewTempFolder(prefix, "/tmp");
}

/// The bytes of the file at `path`; "<missing>" when it cannot be opened.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// The names in `folder`, "." and ".." left out, sorted in byte order, one a line (read directly,
/// never through a shell, so a folder of any name will do).
inline std::string FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  return text;
}

/// Removes `folder` and everything in it, if `folder` is not empty; what cannot be removed stays.
inline void RemoveTempFolder(const std::string& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

}  // namespace morvalix::testing
