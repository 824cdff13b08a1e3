// Writing a whole buffer through a pipe that takes it in pieces, with signals interrupting.

#include "platform/write_all.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

namespace morvalix {
namespace {

void Ignore(int) {}

// Installs `handler` for `signal_number` (without SA_RESTART, so that a blocked write is
// interrupted) and puts the previous action back when it goes.
class ScopedHandler {
 public:
  ScopedHandler(int signal_number, void (*handler)(int)) : signal_number_(signal_number) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, &previous_);
  }
  ~ScopedHandler() { sigaction(signal_number_, &previous_, nullptr); }
  ScopedHandler(const ScopedHandler&) = delete;
  ScopedHandler& operator=(const ScopedHandler&) = delete;

 private:
  int signal_number_;
  struct sigaction previous_ {};
};

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

TEST(WriteAll, WritesEveryByteThroughShortWrites) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Far more than a pipe holds: the write blocks again and again, and the reader interrupts it
  // after every piece it takes, so that the writes come back short.
  const std::string bytes = Pattern(1 << 20);
  const ScopedHandler handler(SIGUSR2, Ignore);
  const pthread_t writer = pthread_self();
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
      if (received.size() < bytes.size()) pthread_kill(writer, SIGUSR2);
    }
  });
  const bool written = WriteAll(fds[1], bytes);
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_TRUE(written);
  EXPECT_EQ(received.size(), bytes.size());
  EXPECT_TRUE(received == bytes);
}

// True when the thread `tid` of this process waits inside write(2).
bool BlockedInWrite(pid_t tid) {
  std::ifstream syscall_file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  return static_cast<bool>(syscall_file >> number) && number == SYS_write;
}

TEST(WriteAll, GoesOnAfterAWriteInterruptedBeforeItWroteAnything) {
  if (!std::ifstream("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/syscall")) {
    GTEST_SKIP() << "this system does not show which system call a thread waits in";
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // A full pipe: the next write waits before it writes a byte, and a signal then makes it fail
  // with EINTR.
  ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  std::string filling;
  const char chunk[4096] = {};
  while (write(fds[1], chunk, sizeof chunk) > 0) filling.append(sizeof chunk, '\0');
  while (write(fds[1], chunk, 1) > 0) filling += '\0';
  ASSERT_EQ(fcntl(fds[1], F_SETFL, 0), 0);
  const ScopedHandler handler(SIGUSR2, Ignore);
  const std::string bytes = Pattern(10000);
  std::atomic<pid_t> writer_tid{0};
  std::atomic<pthread_t> writer_thread{};
  bool written = false;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    writer_thread = pthread_self();
    writer_tid = static_cast<pid_t>(syscall(SYS_gettid));
    written = WriteAll(fds[1], bytes);
    close(fds[1]);  // the reader sees the end, whatever was written
    done = true;
  });
  while (writer_tid == 0) sched_yield();
  for (int interruptions = 0; interruptions < 3 && !done; ++interruptions) {
    while (!done && !BlockedInWrite(writer_tid)) sched_yield();
    if (!done) pthread_kill(writer_thread, SIGUSR2);
  }
  std::string received;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    received.append(buffer, static_cast<std::size_t>(n));
  }
  writer.join();
  close(fds[0]);
  EXPECT_TRUE(written);
  ASSERT_EQ(received.size(), filling.size() + bytes.size());
  EXPECT_TRUE(received.substr(filling.size()) == bytes);
}

TEST(WriteAll, AFailedWriteIsReported) {
  const ScopedHandler no_sigpipe(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);  // nobody reads: EPIPE
  EXPECT_FALSE(WriteAll(fds[1], "lost"));
  close(fds[1]);
  EXPECT_FALSE(WriteAll(fds[1], "closed"));  // EBADF
  const int read_only = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(read_only, 0);
  EXPECT_FALSE(WriteAll(read_only, "read-only"));
  EXPECT_TRUE(WriteAll(read_only, ""));  // nothing to write is no failure
  close(read_only);
}

}  // namespace
}  // namespace morvalix
