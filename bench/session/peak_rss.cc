// Runs a command repeatedly and prints, per run, its wall time, its CPU time and its peak resident
// set size.
//
//   peak-rss RUNS INPUT OUTPUT -- COMMAND ARGS...
//
// INPUT is the file given to the command as its standard input ("-" for /dev/null); OUTPUT is a
// file removed before each run ("-" for none). Standard output and error of the command go to
// /dev/null. Each run prints one line: the wall time in nanoseconds, the peak RSS in KiB, the exit
// status and the CPU time in nanoseconds.
//
// The CPU time is the child's user and system time from wait4 (ru_utime + ru_stime): the time it
// computed, without the time it waited for the disk or for its turn on a processor. The peak RSS
// is the ru_maxrss that wait4 gives for the child. Linux carries the high-water
// mark of the memory a process had before exec over into the program it execs, so a command
// forked from a big parent (a Python interpreter, say) reports the parent's size. This small
// program forks each command itself, so that the figure is the command's own.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long long NowNs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long long Ns(const struct timeval& time) {
  return static_cast<long long>(time.tv_sec) * 1000000000LL + static_cast<long long>(time.tv_usec) * 1000LL;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
    std::fprintf(stderr, "usage: peak-rss RUNS INPUT OUTPUT -- COMMAND ARGS...\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const char* input = std::strcmp(argv[2], "-") == 0 ? "/dev/null" : argv[2];
  const char* output = std::strcmp(argv[3], "-") == 0 ? nullptr : argv[3];
  char** command = argv + 5;
  for (int run = 0; run < runs; ++run) {
    if (output != nullptr) unlink(output);
    const long long start = NowNs();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      const int in = open(input, O_RDONLY);
      const int null = open("/dev/null", O_WRONLY);
      if (in < 0 || null < 0) _exit(127);
      dup2(in, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execvp(command[0], command);
      _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) < 0) return 1;
    const long long wall = NowNs() - start;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const long long cpu = Ns(usage.ru_utime) + Ns(usage.ru_stime);
    std::printf("%lld %ld %d %lld\n", wall, usage.ru_maxrss, code, cpu);
  }
  return 0;
}
