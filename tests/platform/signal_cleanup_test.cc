// Nothing is left behind by a save that a signal cuts short: named temporary files are removed
// by the signal path (on the stream console's handlers and on the terminal's), unnamed ones
// never have a name to leave, and SIGXFSZ no longer ends the program.

#include "platform/signal_cleanup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/real_terminal.h"
#include "platform/temporary_file.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

using testing::InChild;

// The signals are raised in child processes, and the parent then looks into the scratch folder to
// see what the child left behind.
class SignalCleanupTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }

  testing::ScratchFolder dir_{"morvalix-files-", testing::ScratchUse::kWithNobody};
};

// A result of 128 plus the signal number means that the child was ended by the signal itself. The
// handler must therefore remove the file and then let the default action happen, not exit with a
// code of its own.
TEST_F(SignalCleanupTest, AFatalSignalRemovesTheNamedTemporaryFileAndEndsAsTheSignalDoes) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    const int result = InChild([this, signal_number]() {
      // No core file for SIGQUIT.
      const struct rlimit no_core = {0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      InstallFileCleanupSignals();
      // The last argument, false, asks for a file with a name from the start, the only kind that a
      // signal could leave behind.
      TemporaryFile file = TemporaryFile::Create(dir_.path(), ".morvalix-save-", false);
      if (!file.valid() || file.path().empty()) return 90;
      if (::write(file.fd(), "partial", 7) != 7) return 91;
      ::raise(signal_number);
      return 92;  // not reached
    });
    EXPECT_EQ(result, 128 + signal_number);
    EXPECT_EQ(dir_.Names(), "");
  }
}

// A program started with SIGHUP ignored, as nohup does, must go on after a hangup. Installing the
// handlers must not replace that choice, so the child still finds its file after the signal.
TEST_F(SignalCleanupTest, ASignalIgnoredAtTheStartStaysIgnored) {
  const int result = InChild([this]() {
    ::signal(SIGHUP, SIG_IGN);
    InstallFileCleanupSignals();
    TemporaryFile file = TemporaryFile::Create(dir_.path(), ".morvalix-save-", false);
    ::raise(SIGHUP);
    // The file is checked while the object is alive; returning from the lambda then destroys it
    // and removes the file.
    return file.path().empty() || ::access(file.path().c_str(), F_OK) != 0 ? 90 : 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dir_.Names(), "") << "the file went when the child's temporary file was discarded";
}

// A fatal signal raised inside the block stays pending, so the steps within it are not cut apart.
// It is delivered when the block is destroyed, before the return of 91 is reached.
TEST_F(SignalCleanupTest, ASignalDuringABlockActsWhenTheBlockEnds) {
  const int result = InChild([this]() {
    InstallFileCleanupSignals();
    TemporaryFile file = TemporaryFile::Create(dir_.path(), ".morvalix-save-", false);
    {
      FatalSignalBlock block;
      ::raise(SIGTERM);
      if (::access(file.path().c_str(), F_OK) != 0) return 90;
      // This file is the proof that the check before it passed: a return of 90 would also destroy
      // the block and so end the child by SIGTERM.
      dir_.Put("reached.txt", "");
    }
    return 91;  // not reached: the signal acts here
  });
  EXPECT_EQ(result, 128 + SIGTERM);
  EXPECT_EQ(dir_.Names(), "reached.txt\n");
}

// SIGKILL cannot be caught, so no cleanup code runs. Nothing is left only because a file without a
// name is freed by the kernel once its last descriptor closes.
TEST_F(SignalCleanupTest, AnUnnamedTemporaryFileLeavesNothingEvenWhenKilled) {
  const int result = InChild([this]() {
    TemporaryFile file = TemporaryFile::Create(dir_.path(), ".morvalix-save-", true);
    if (!file.valid()) return 90;
    // The code 0 is kept for this case alone, and the parent turns it into a skip.
    if (!file.unnamed()) return 0;  // a file system without unnamed files: nothing to show
    if (::write(file.fd(), "partial", 7) != 7) return 91;
    ::raise(SIGKILL);
    return 92;
  });
  if (result == 0) GTEST_SKIP() << "this file system makes no unnamed files";
  EXPECT_EQ(result, 128 + SIGKILL);
  EXPECT_EQ(dir_.Names(), "");
}

// The order matters: rename works on names, so the file must get one before RenameOver. Closing in
// between makes sure that an error from close shows before the target is replaced.
TEST_F(SignalCleanupTest, AnUnnamedFileGetsANameOnlyToBeRenamedIntoPlace) {
  TemporaryFile file = TemporaryFile::Create(dir_.path(), ".morvalix-save-", true);
  ASSERT_TRUE(file.valid());
  ASSERT_EQ(::write(file.fd(), "whole", 5), 5);
  ASSERT_TRUE(file.Name());
  EXPECT_FALSE(file.path().empty());
  EXPECT_EQ(::access(file.path().c_str(), F_OK), 0);
  ASSERT_TRUE(file.CloseDescriptor());
  ASSERT_TRUE(file.RenameOver(dir_.Path("out.dat")));
  EXPECT_EQ(dir_.Names(), "out.dat\n");
  EXPECT_EQ(dir_.Get("out.dat"), "whole");
}

TEST(CleanupRegistry, HoldsAFewPathsAndGivesTheirSlotsBack) {
  std::vector<CleanupRegistration> held;
  // The vector moves its elements as it grows, so a registration has to keep its slot when it is
  // moved.
  for (int i = 0; i < kCleanupSlots; ++i) {
    held.emplace_back("/nonexistent/" + std::to_string(i));
    EXPECT_TRUE(held.back().registered());
  }
  // With all slots taken a further registration does not fail loudly; it only says through
  // registered() that the path is not covered.
  EXPECT_FALSE(CleanupRegistration("/nonexistent/one-too-many").registered());
  EXPECT_FALSE(CleanupRegistration(std::string(5000, 'x')).registered()) << "longer than a path may be";
  // Destroying one registration frees its slot, which the next one can then take.
  held.pop_back();
  EXPECT_TRUE(CleanupRegistration("/nonexistent/again").registered());
}

// The terminal is opened after the file cleanup is installed and handles SIGTERM for its own
// restore. That path must remove the registered files as well, whichever handler gets the signal.
TEST_F(SignalCleanupTest, TheTerminalsSignalPathRemovesTheFilesToo) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  const int result = InChild([this, slave]() {
    InstallFileCleanupSignals();
    std::unique_ptr<RealTerminal> terminal = RealTerminal::Open(slave, slave);
    if (!terminal) return 90;
    TemporaryFile file = TemporaryFile::Create(dir_.path(), ".morvalix-save-", false);
    if (file.path().empty()) return 91;
    ::raise(SIGTERM);
    return 92;
  });
  EXPECT_EQ(result, 128 + SIGTERM);
  EXPECT_EQ(dir_.Names(), "");
  ::close(slave);
  ::close(master);
}

// Shows the bare effect of the handlers on write, without a temporary file in between.
TEST_F(SignalCleanupTest, AFileSizeLimitNoLongerEndsTheProgram) {
  const int result = InChild([this]() {
    InstallFileCleanupSignals();
    const struct rlimit limit = {1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    const int fd = ::open(dir_.Path("big.dat").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(2048, 'x');
    // The first write of 2048 bytes is cut to the 1024 that the limit allows. The second starts at
    // the limit, can write nothing and fails with EFBIG, the point at which SIGXFSZ is raised.
    const ssize_t first = ::write(fd, block.data(), block.size());
    const ssize_t second = ::write(fd, block.data(), block.size());
    return first == 1024 && second < 0 && errno == EFBIG ? 0 : 91;
  });
  EXPECT_EQ(result, 0) << "SIGXFSZ would give " << 128 + SIGXFSZ;
}

}  // namespace
}  // namespace morvalix
