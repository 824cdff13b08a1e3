#pragma once
// Scratch folders for the tests that use the real file system. They go under the test's
// temporary folder (TEST_TMPDIR or TMPDIR, else /tmp), which may have any path, of any length.

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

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

/// Removes `folder` and everything in it, if `folder` is not empty; what cannot be removed stays.
inline void RemoveTempFolder(const std::string& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

}  // namespace morvalix::testing
