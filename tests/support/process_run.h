#pragma once
// Runs programs the way a shell or a script does, and functions in a child process. A program
// starts in a folder of the test's choosing with its arguments, its standard input read from a
// file (so not a terminal: a script's keystrokes), LC_ALL=C.UTF-8 and any additions to its
// environment; optionally with the rights of the user nobody (the tests run as root here, and root
// may write anything), a file-size limit or SIGPIPE ignored. Its standard output and standard
// error are caught together, as a transcript shows them, or apart; or standard output goes to a
// path of the test's choosing, is closed, or is a pipe whose reader has gone.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/nobody.h"
#include "support/scratch_folder.h"

namespace morvalix::testing {

/// Where a program's standard output goes.
enum class StandardOutput {
  kCaught,      // into the run's output (with standard error, unless that is caught apart)
  kToPath,      // to Launch::output_path, cut to nothing first (a FIFO waits for its reader)
  kAppendedTo,  // to Launch::output_path, appended to it as ">>" does
  kClosed,      // closed, as by ">&-"
  kReaderGone,  // a pipe that nobody reads any more
};

/// How a program is started.
struct Launch {
  std::string program;                   // a path, or a name looked up on the PATH
  std::string folder = ".";              // its current folder
  std::vector<std::string> arguments;    // after the program's own name
  std::string input;                     // its standard input: these bytes, read from a file
  std::string input_path;                // or, when not empty, this file (its name, as "<" opens it)
  std::vector<std::string> environment;  // "NAME=value" added to the environment
  bool as_nobody = false;                // with the rights of nobody when the tests run as root
  bool errors_apart = false;             // standard error caught apart from standard output
  StandardOutput output = StandardOutput::kCaught;
  std::string output_path;         // for kToPath and kAppendedTo
  long long file_size_limit = -1;  // RLIMIT_FSIZE in bytes, -1 for none
  bool sigpipe_ignored = false;    // started with SIGPIPE ignored
};

/// What a run of a program wrote and how it ended.
struct ProcessRun {
  std::string output;  // standard output, and standard error unless caught apart, as written
  std::string errors;  // standard error, when caught apart
  int exit_code = -1;  // 128 + the signal's number when a signal ended it
};

/// `binary`, or, when nobody may not reach it (the build lies in a folder that only its owner may
/// enter), a copy of it in a folder that nobody may enter; the copy is made once per binary and
/// test program. Empty, with the test failed, when there is no way.
inline std::string BinaryForNobody(const std::string& binary) {
  // The copies, and their folders, removed when the test program ends.
  static std::map<std::string, std::unique_ptr<ScratchFolder>> copies;
  if (NobodyMay(binary, X_OK)) return binary;
  if (const auto found = copies.find(binary); found != copies.end()) {
    return found->second->Path(std::filesystem::path(binary).filename().string());
  }
  auto folder = std::make_unique<ScratchFolder>("morvalix-binary-", ScratchUse::kWithNobody);
  const std::string copy = folder->Path(std::filesystem::path(binary).filename().string());
  std::error_code error;
  if (!folder->made() || ::chmod(folder->path().c_str(), 0755) != 0 ||
      !std::filesystem::copy_file(binary, copy, error) || ::chmod(copy.c_str(), 0755) != 0 || !NobodyMay(copy, X_OK)) {
    ADD_FAILURE() << "nobody may not start " << binary << ", nor a copy of it in " << folder->path()
                  << ": the test folder must be one that nobody may enter";
    return std::string();
  }
  copies[binary] = std::move(folder);
  return copy;
}

/// A program started as `launch` says, running until Finish waits for it; a test may signal it
/// meanwhile, or look at it under /proc. What it writes to the streams that are caught goes to
/// pipes that Finish reads: until then a pipe holds 64 KiB of it. One that is still running when
/// the object goes is killed. When it cannot be started the test fails with the cause, and
/// started() is false; a child that cannot set up its streams, enter its folder or give up its
/// rights ends with 126, one that cannot start the program with 127.
class RunningProcess {
 public:
  explicit RunningProcess(const Launch& launch) {
    const bool drops_rights = launch.as_nobody && ::geteuid() == 0;
    std::string program = ProgramPath(launch.program);
    if (drops_rights) program = BinaryForNobody(program);
    if (program.empty() || !files_.made()) return;
    const std::string input = launch.input_path.empty() ? files_.Path("input") : launch.input_path;
    if (launch.input_path.empty()) {
      WriteFile(input, launch.input);
      if (FileBytes(input) != launch.input) {
        ADD_FAILURE() << "cannot write the standard input of " << program << " to " << input;
        return;
      }
    }
    // Everything the child needs is made before it is started: after the fork it only makes
    // system calls.
    std::vector<std::string> words = {program};
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> environment = Environment(launch.environment);
    std::vector<char*> argv = Pointers(words);
    std::vector<char*> envp = Pointers(environment);
    const bool output_caught = launch.output == StandardOutput::kCaught;
    const bool errors_caught_with_output = !launch.errors_apart;
    int output_pipe[2] = {-1, -1};
    int errors_pipe[2] = {-1, -1};
    if (((output_caught || errors_caught_with_output) && ::pipe2(output_pipe, O_CLOEXEC) != 0) ||
        (launch.errors_apart && ::pipe2(errors_pipe, O_CLOEXEC) != 0)) {
      ADD_FAILURE() << "no pipes for the run of " << program << ": " << std::strerror(errno);
      for (const int fd : {output_pipe[0], output_pipe[1], errors_pipe[0], errors_pipe[1]})
        if (fd >= 0) ::close(fd);
      return;
    }
    const char* output_path = launch.output_path.c_str();
    const int output_flags = O_WRONLY | O_CREAT | (launch.output == StandardOutput::kAppendedTo ? O_APPEND : O_TRUNC);
    const rlim_t size_limit = static_cast<rlim_t>(launch.file_size_limit);

    pid_ = ::fork();
    if (pid_ == 0) {
      const int in = ::open(input.c_str(), O_RDONLY);
      if (in < 0 || ::dup2(in, 0) < 0) ::_exit(126);
      switch (launch.output) {
        case StandardOutput::kCaught:
          if (::dup2(output_pipe[1], 1) < 0) ::_exit(126);
          break;
        case StandardOutput::kToPath:
        case StandardOutput::kAppendedTo: {
          const int out = ::open(output_path, output_flags, 0644);
          if (out < 0 || ::dup2(out, 1) < 0) ::_exit(126);
          break;
        }
        case StandardOutput::kClosed:
          ::close(1);
          break;
        case StandardOutput::kReaderGone: {
          int gone[2];
          if (::pipe(gone) != 0 || ::dup2(gone[1], 1) < 0) ::_exit(126);
          ::close(gone[0]);
          ::close(gone[1]);
          break;
        }
      }
      if (::dup2(launch.errors_apart ? errors_pipe[1] : output_pipe[1], 2) < 0) ::_exit(126);
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      if (launch.file_size_limit >= 0) {
        const rlimit limit{size_limit, size_limit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      }
      if (launch.sigpipe_ignored) ::signal(SIGPIPE, SIG_IGN);
      if (drops_rights && !BecomeNobody()) ::_exit(126);
      if (::chdir(launch.folder.c_str()) != 0) ::_exit(126);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    const int fork_error = errno;
    for (const int fd : {output_pipe[1], errors_pipe[1]})
      if (fd >= 0) ::close(fd);
    output_fd_ = output_pipe[0];
    errors_fd_ = errors_pipe[0];
    for (const int fd : {output_fd_, errors_fd_})
      if (fd >= 0) ::fcntl(fd, F_SETFL, O_NONBLOCK);
    if (pid_ < 0) ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(fork_error);
  }
  ~RunningProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {output_fd_, errors_fd_})
      if (fd >= 0) ::close(fd);
  }
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

  /// True when the program's process was started.
  bool started() const { return pid_ > 0; }
  /// The process id of the program (0 when it was never started, or once it was waited for).
  pid_t pid() const { return pid_ > 0 ? pid_ : 0; }

  /// Waits for the program to end, reading its caught streams meanwhile; what it wrote and how
  /// it ended (exit code -1 and nothing written when it was never started). What a process that
  /// it left behind writes later is not waited for.
  ProcessRun Finish() {
    ProcessRun run;
    if (pid_ <= 0) return run;
    int status = 0;
    bool output_open = output_fd_ >= 0;
    bool errors_open = errors_fd_ >= 0;
    for (bool ended = false; !ended;) {
      if (!output_open && !errors_open) {
        // Nothing more can come: wait for the end itself.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        break;
      }
      pollfd streams[2] = {{output_open ? output_fd_ : -1, POLLIN, 0}, {errors_open ? errors_fd_ : -1, POLLIN, 0}};
      ::poll(streams, 2, 20);
      ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
      // Once it has ended, what it wrote is all in the pipes.
      output_open = Drain(output_fd_, run.output) && output_open;
      errors_open = Drain(errors_fd_, run.errors) && errors_open;
    }
    pid_ = 0;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
  }

 private:
  // The path of `program`, looked up on the PATH when it holds no "/"; the name itself, which
  // cannot be started, when there is none.
  static std::string ProgramPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
      const std::size_t end = std::min(folders.find(':', start), folders.size());
      const std::string candidate = (end > start ? folders.substr(start, end - start) : ".") + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
    return program;
  }
  // The test's environment with LC_ALL=C.UTF-8 and `additions` ("NAME=value") in place of what
  // they name.
  static std::vector<std::string> Environment(const std::vector<std::string>& additions) {
    std::vector<std::string> settings = {"LC_ALL=C.UTF-8"};
    settings.insert(settings.end(), additions.begin(), additions.end());
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string_view entry = *variable;
      const bool replaced = std::any_of(settings.begin(), settings.end(), [&entry](const std::string& setting) {
        const std::size_t name = setting.find('=') + 1;
        return entry.substr(0, name) == std::string_view(setting).substr(0, name);
      });
      if (!replaced) environment.emplace_back(entry);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
  }
  // The null-ended array of the texts of `words`, as exec takes it.
  static std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
  }
  // Reads what the pipe `fd` holds now onto `text`; false once every writer has closed it.
  static bool Drain(int fd, std::string& text) {
    if (fd < 0) return false;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return n != 0;
  }

  // The run's own folder: its keystrokes.
  ScratchFolder files_{"morvalix-run-"};
  pid_t pid_ = -1;
  int output_fd_ = -1;
  int errors_fd_ = -1;
};

/// Runs a program as `launch` says and waits for it to end.
inline ProcessRun RunProcess(const Launch& launch) { return RunningProcess(launch).Finish(); }

/// Runs `binary` in `folder` with `arguments` and `input` as its standard input (a script's
/// keystrokes), with nobody's rights when `as_nobody`; its standard output and standard error
/// caught together.
inline ProcessRun RunProgram(const std::string& binary, const std::string& folder,
                             const std::vector<std::string>& arguments, const std::string& input,
                             bool as_nobody = false) {
  Launch launch;
  launch.program = binary;
  launch.folder = folder;
  launch.arguments = arguments;
  launch.input = input;
  launch.as_nobody = as_nobody;
  return RunProcess(launch);
}

/// How a function runs in a child process.
struct ChildSetting {
  bool as_nobody = false;  // with the rights of nobody when the tests run as root
  std::string folder;      // entered first, when not empty (before the rights are given up)
};

/// What a function run in a child process came to.
struct ChildRun {
  int exit_code = -1;  // what the function returned, or 128 + the signal's number that ended it
  std::string said;    // what the function left in its text
};

/// Runs `body` in a child process, for what must not touch the test process: signals, limits,
/// another user's rights. The child cannot report to gtest, so the function's result comes back
/// as the exit code (0 for success), and it may leave a text for the test. A child that cannot
/// enter its folder ends with 101, one that cannot give up its rights with 100.
inline ChildRun InChildSaying(const std::function<int(std::string& said)>& body, const ChildSetting& setting = {}) {
  ChildRun run;
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) {
    ADD_FAILURE() << "no pipe for a child: " << std::strerror(errno);
    return run;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    if (!setting.folder.empty() && ::chdir(setting.folder.c_str()) != 0) ::_exit(101);
    if (setting.as_nobody && ::geteuid() == 0 && !BecomeNobody()) ::_exit(100);
    std::string said;
    const int result = body(said);
    for (std::size_t at = 0; at < said.size();) {
      const ssize_t n = ::write(pipe_ends[1], said.data() + at, said.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(result);
  }
  ::close(pipe_ends[1]);
  if (child < 0) {
    ADD_FAILURE() << "cannot start a child: " << std::strerror(errno);
    ::close(pipe_ends[0]);
    return run;
  }
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    run.said.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

/// InChildSaying for a function that leaves no text: its exit code.
inline int InChild(const std::function<int()>& body, const ChildSetting& setting = {}) {
  return InChildSaying([&body](std::string&) { return body(); }, setting).exit_code;
}

/// InChild with the rights of nobody when the tests run as root.
inline int InChildWithoutPrivileges(const std::function<int()>& body) { return InChild(body, {true, ""}); }

}  // namespace morvalix::testing
