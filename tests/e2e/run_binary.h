#pragma once
// Runs a built program the way a script does: its keystrokes from a file on standard input (so
// not a terminal: the stream console serves it), standard output and standard error read back
// together, in a folder of the test's choosing, with LC_ALL=C.UTF-8.

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace morvalix::e2e {

/// What a run of a program showed and how it ended.
struct BinaryRun {
  std::string output;  // standard output and standard error, as written
  int exit_code = -1;  // 128 + the signal's number when a signal ended it
};

/// The user "nobody" and its group, whose rights a run may take (the tests run as root here, and
/// root may write anything).
inline constexpr uid_t kNobodyUser = 65534;
inline constexpr gid_t kNobodyGroup = 65534;

/// True when the user nobody may start `binary` (every folder on its way may be entered).
inline bool NobodyCanRun(const std::string& binary) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobodyGroup) != 0 || setuid(kNobodyUser) != 0) _exit(2);
    _exit(access(binary.c_str(), X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// `binary`, or, when nobody may not reach it (the build lies in a folder only its owner may
/// enter), a copy of it in a folder of the test's temporary folder that nobody may enter; the copy
/// is made once per binary and test program. Empty, with the test failed, when there is no way.
inline std::string BinaryForNobody(const std::string& binary) {
  // The copies, and their folders removed when the test program ends.
  static struct Copies : std::map<std::string, std::string> {
    ~Copies() {
      for (const auto& [original, copy] : *this) testing::RemoveTempFolder(std::filesystem::path(copy).parent_path());
    }
  } copies;
  if (NobodyCanRun(binary)) return binary;
  if (const auto found = copies.find(binary); found != copies.end()) return found->second;
  const std::string folder = testing::NewTempFolder("morvalix-binary-");
  std::error_code error;
  const std::string copy = folder + "/" + std::filesystem::path(binary).filename().string();
  if (folder.empty() || chmod(folder.c_str(), 0755) != 0 || !std::filesystem::copy_file(binary, copy, error) ||
      chmod(copy.c_str(), 0755) != 0 || !NobodyCanRun(copy)) {
    ADD_FAILURE() << "nobody may not start " << binary << ", nor a copy of it in " << folder
                  << ": the test folder must be one that nobody may enter";
    return std::string();
  }
  copies[binary] = copy;
  return copy;
}

/// Runs `binary` in `folder` with `arguments` and `input` as its standard input, with the rights
/// of nobody when `as_nobody` and the tests run as root. When the run cannot be set up, the test
/// fails with the cause and the result is empty with exit code -1; a child that cannot enter
/// `folder`, read its input or give up its rights ends with 126, one that cannot start the binary
/// with 127.
inline BinaryRun RunBinary(const std::string& built_binary, const std::string& folder,
                           const std::vector<std::string>& arguments, const std::string& input,
                           bool as_nobody = false) {
  const bool drops_rights = as_nobody && geteuid() == 0;
  const std::string binary = drops_rights ? BinaryForNobody(built_binary) : built_binary;
  if (binary.empty()) return {};
  std::string input_path = ::testing::TempDir() + "morvalix-keys-XXXXXX";
  const int input_fd = mkstemp(input_path.data());
  if (input_fd < 0) {
    const int cause = errno;
    ADD_FAILURE() << "cannot make the keystroke file " << input_path << ": " << std::strerror(cause);
    return {};
  }
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = write(input_fd, input.data() + written, input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const int write_error = errno;
  close(input_fd);
  int out[2];
  if (written < input.size() || pipe(out) != 0) {
    const int cause = written < input.size() ? write_error : errno;
    ADD_FAILURE() << "cannot set up the run of " << binary << ": " << std::strerror(cause);
    unlink(input_path.c_str());
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(input_path.c_str(), O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0) _exit(126);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    if (as_nobody && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobodyGroup) != 0 || setuid(kNobodyUser) != 0))
      _exit(126);
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::string program = binary;
    std::vector<std::string> words = arguments;
    std::vector<char*> argv{program.data()};
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  const int fork_error = errno;
  close(out[1]);
  BinaryRun run;
  if (child < 0) {
    ADD_FAILURE() << "cannot start " << binary << ": " << std::strerror(fork_error);
  } else {
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
      run.output.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(child, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  close(out[0]);
  unlink(input_path.c_str());
  return run;
}

/// A line of text (UTF-8) as the program's 80-column screen shows it in a transcript: a line end
/// after every 80 characters that more characters follow. File names in messages hold the full
/// path, so their lines wrap once the temporary folder's path is long.
inline std::string ScreenLine(std::string_view line) {
  std::string shown;
  int column = 0;
  for (const char c : line) {
    // A byte that continues a UTF-8 character takes no column of its own.
    const bool continues = (static_cast<unsigned char>(c) & 0xc0) == 0x80;
    if (!continues && column == 80) {
      shown += '\n';
      column = 0;
    }
    if (!continues) ++column;
    shown += c;
  }
  return shown;
}

}  // namespace morvalix::e2e
