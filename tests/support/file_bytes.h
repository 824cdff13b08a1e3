#pragma once
// The bytes of a file, read and written whole, for the tests that use the real file system.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace morvalix::testing {

/// What ReadFile gives for a file that cannot be opened: no file holds these bytes by chance.
inline constexpr std::string_view kMissing = "<missing>";

/// The bytes of the file at `path`; nothing when it cannot be opened.
inline std::optional<std::string> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// The bytes of the file at `path`; kMissing when it cannot be opened.
inline std::string ReadFile(const std::filesystem::path& path) {
  return FileBytes(path).value_or(std::string(kMissing));
}

/// Writes `bytes` to the file at `path`, made with the umask's bits or cut to nothing first.
inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace morvalix::testing
