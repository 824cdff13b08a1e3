#pragma once
// Runs the built zelmor the way a shell does: its arguments, standard input read from a file,
// standard output and standard error caught apart (or standard output sent to a path of the
// test's choosing, or closed), an optional file-size limit, in a scratch folder of the test's own;
// and looks at the temporary file of a zelmor that is still running.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace zelmor::testing {

/// The whole content of a file ("<missing>" when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Writes a file.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

/// A new empty folder under the test's temporary folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::string made = morvalix::testing::NewTempFolder("zelmor-test-");
    if (!made.empty()) path_ = made;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  /// The names in the folder that begin with `prefix`, one a line.
  std::string NamesBeginningWith(const std::string& prefix) const {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) names += name + "\n";
    }
    return names;
  }

 private:
  std::filesystem::path path_;
};

/// How zelmor is started.
struct Launch {
  std::vector<std::string> args;
  std::string input;               // the bytes of standard input, a regular file
  std::string stdout_path;         // standard output goes to this file instead of being caught
  bool close_stdout = false;       // standard output is closed, as by ">&-"
  long long file_size_limit = -1;  // RLIMIT_FSIZE in bytes, -1 for none
};

/// What a run of zelmor wrote and how it ended.
struct ZelmorRun {
  int exit_code = -1;  // 128 + the signal's number when a signal ended it
  std::string out;
  std::string err;
};

/// Runs zelmor in `folder`; the files that catch its streams are named .stdin, .stdout and .stderr there.
inline ZelmorRun RunZelmor(const std::filesystem::path& folder, const Launch& launch) {
  const std::filesystem::path in = folder / ".stdin";
  const std::filesystem::path out = launch.stdout_path.empty() ? folder / ".stdout"
                                                               : std::filesystem::path(launch.stdout_path);
  const std::filesystem::path err = folder / ".stderr";
  WriteFile(in, launch.input);
  const pid_t child = ::fork();
  if (child == 0) {
    const int in_fd = ::open(in.c_str(), O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) ::_exit(126);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    for (const int fd : {in_fd, out_fd, err_fd}) {
      if (fd > 2) ::close(fd);
    }
    if (launch.close_stdout) ::close(1);
    if (launch.file_size_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(launch.file_size_limit), static_cast<rlim_t>(launch.file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    std::string program = ZELMOR_BINARY;
    std::vector<std::string> words = launch.args;
    std::vector<char*> argv{program.data()};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ZelmorRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (launch.stdout_path.empty()) run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

/// The file that a running zelmor writes its output to before it is put in place, as /proc shows
/// it.
struct HeldTemporary {
  bool held = false;     // the process holds such a file open
  bool unnamed = false;  // the file has no name in the folder
  long long size = 0;    // the bytes written to it so far
};

/// The temporary file that process `pid` holds open in `folder` (its canonical path), found
/// among its descriptors: one that leads to a file of the folder that has no name there or a name
/// that begins with ".zelmor-".
inline HeldTemporary FindHeldTemporary(pid_t pid, const std::filesystem::path& folder) {
  const std::filesystem::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (error || target.parent_path() != folder) continue;
    const std::string name = target.filename().string();
    constexpr std::string_view kGone = " (deleted)";
    const bool unnamed = name.size() > kGone.size() && name.ends_with(kGone);
    if (!unnamed && !name.starts_with(".zelmor-")) continue;
    struct stat file {};
    if (::stat(entry.path().c_str(), &file) != 0) continue;
    return {true, unnamed, static_cast<long long>(file.st_size)};
  }
  return {};
}

/// Waits up to ten seconds until process `pid` holds a temporary file in `folder` with more than
/// `size` bytes written to it, and returns it (held is false when that never came).
inline HeldTemporary WaitForHeldTemporary(pid_t pid, const std::filesystem::path& folder, long long size = -1) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const HeldTemporary found = FindHeldTemporary(pid, folder);
    if (found.held && found.size > size) return found;
    if (std::chrono::steady_clock::now() > deadline) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace zelmor::testing
