#pragma once
// Runs a built program the way a script does: its keystrokes from a file on standard input (so
// not a terminal: the stream console serves it), standard output and standard error read back
// together, in a folder of the test's choosing, with LC_ALL=C.UTF-8.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace morvalix::e2e {

/// What a run of a program showed and how it ended.
struct BinaryRun {
  std::string output;  // standard output and standard error, as written
  int exit_code = -1;  // 128 + the signal's number when a signal ended it
};

/// Runs `binary` in `folder` with `arguments` and `input` as its standard input.
inline BinaryRun RunBinary(const std::string& binary, const std::string& folder,
                           const std::vector<std::string>& arguments, const std::string& input) {
  char input_path[] = "/tmp/morvalix-keys-XXXXXX";
  const int input_fd = mkstemp(input_path);
  if (input_fd < 0) return {};
  std::ofstream(input_path, std::ios::binary) << input;
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(input_path, O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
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
  close(out[1]);
  close(input_fd);
  BinaryRun run;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  unlink(input_path);
  return run;
}

}  // namespace morvalix::e2e
