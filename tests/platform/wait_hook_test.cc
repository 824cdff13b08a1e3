// Reads and writes that find a FIFO not ready ask their wait hook, which may give up; the input
// is opened once and its facts come from the descriptor that is read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/real_file_system.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

// Gives up at the `patience`-th question and counts the questions.
class CountingHook : public WaitHook {
 public:
  explicit CountingHook(int patience) : patience_(patience) {}
  // With a patience of 3 the answers are true, true, false, so `asked` equals the patience once
  // the hook has given up.
  bool KeepWaiting() override { return ++asked < patience_; }
  int asked = 0;

 private:
  int patience_;
};

// Gives each test its own scratch folder with a FIFO in it that nobody has opened yet.
class WaitHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.made());
    ASSERT_EQ(::mkfifo(dir_.Path("pipe").c_str(), 0600), 0);
  }
  RealFileSystem fs_;
  testing::ScratchFolder dir_{"morvalix-files-", testing::ScratchUse::kWithNobody};
};

// Nobody opens the other end, so only the hook's third answer can end the opening. The time limit
// also bounds how long the three questions may take together.
TEST_F(WaitHookTest, AFifoWithoutAWriterCanBeLeftWhileItIsOpened) {
  CountingHook hook(3);
  const auto start = std::chrono::steady_clock::now();
  const InputOpening opening = fs_.OpenInput(dir_.Path("pipe"), &hook);
  EXPECT_EQ(opening.file, nullptr);
  EXPECT_EQ(opening.failure, OpenFailure::Abandoned);
  EXPECT_EQ(hook.asked, 3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(WaitHookTest, AFifoIsReadWholeFromTheOneOpening) {
  // The writer comes a little later, writes in two pieces and goes.
  std::thread writer([this]() {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // This open blocks until the FIFO has a reader, so the writer goes on only once OpenInput has
    // opened its end.
    const int fd = ::open(dir_.Path("pipe").c_str(), O_WRONLY);
    if (fd < 0) return;
    (void)!::write(fd, "X Y\n1 2\n", 8);
    // The pause leaves the FIFO empty with its writer still there, which a read must treat as a
    // wait and not as the end of the input.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    (void)!::write(fd, "3 4\n", 4);
    ::close(fd);
  });
  CountingHook hook(1000);
  const InputOpening opening = fs_.OpenInput(dir_.Path("pipe"), &hook);
  ASSERT_NE(opening.file, nullptr);
  EXPECT_TRUE(opening.facts.is_fifo);
  EXPECT_FALSE(opening.facts.is_regular);
  EXPECT_EQ(opening.facts.size, -1);
  std::string text;
  char buffer[64];
  // A read of 0 is the end, reached when the writer has closed its descriptor; a negative result
  // would mean a failure or a wait given up.
  for (long n; (n = opening.file->Read(buffer, sizeof buffer)) != 0;) {
    ASSERT_GT(n, 0);
    text.append(buffer, static_cast<std::size_t>(n));
  }
  writer.join();
  EXPECT_EQ(text, "X Y\n1 2\n3 4\n");
  EXPECT_GT(hook.asked, 0) << "the hook was asked while the data were awaited";
}

TEST_F(WaitHookTest, AReadThatWaitsForASilentWriterCanBeLeft) {
  // Opened for both directions, the FIFO does not block here for a partner on Linux, and the
  // descriptor counts as a writer, so the emptied FIFO never reports its end.
  const int writer = ::open(dir_.Path("pipe").c_str(), O_RDWR);  // keeps a writer without writing
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "1 2\n", 4), 4);
  CountingHook hook(2);
  const InputOpening opening = fs_.OpenInput(dir_.Path("pipe"), &hook);
  ASSERT_NE(opening.file, nullptr);
  char buffer[64];
  EXPECT_EQ(opening.file->Read(buffer, sizeof buffer), 4);
  EXPECT_EQ(opening.file->Read(buffer, sizeof buffer), InputFile::kAbandoned);
  // The same hook served the opening and both reads. A total of 2 shows that the opening and the
  // first read, which had data ready, asked nothing.
  EXPECT_EQ(hook.asked, 2);
  ::close(writer);
}

TEST_F(WaitHookTest, AWriteThatWaitsForASilentReaderCanBeLeftAndCountsWhatWent) {
  // Without O_NONBLOCK this open would wait for a writer. The descriptor is never read from, so
  // the pipe can only fill up.
  const int reader = ::open(dir_.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  CountingHook hook(2);
  OutputOpening opening = fs_.OpenOutput(dir_.Path("pipe"), &hook);
  ASSERT_NE(opening.file, nullptr);
  const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  // The pipe takes its capacity and the last 100 bytes find no room: at a capacity of 65536, 65636
  // bytes are offered and 65536 counted as written.
  EXPECT_FALSE(opening.file->Write(std::string(static_cast<std::size_t>(capacity) + 100, 'x')));
  const OutputStatus status = opening.file->Status();
  EXPECT_EQ(status.failed, OutputStep::Abandoned);
  EXPECT_EQ(status.target, TargetState::MayBeCut);
  EXPECT_EQ(status.bytes_written, capacity);
  EXPECT_EQ(hook.asked, 2);
  ::close(reader);
}

TEST_F(WaitHookTest, ARegularFileIsOpenedOnceWithTheFactsOfWhatIsRead) {
  dir_.Put("data.dat", "X Y\n1 2\n");
  const InputOpening opening = fs_.OpenInput(dir_.Path("data.dat"), nullptr);
  ASSERT_NE(opening.file, nullptr);
  EXPECT_TRUE(opening.facts.is_regular);
  EXPECT_EQ(opening.facts.size, 8);
  EXPECT_EQ(opening.facts.inode, dir_.Stat("data.dat").st_ino);
  // Replaced under its name after the opening: the file that was found is the one read.
  dir_.Put("data.dat.new", "other");
  // The rename gives the name to another inode, while the open descriptor keeps the old one.
  // Reading 8 bytes rather than the 5 of "other" tells the two apart.
  ASSERT_EQ(::rename(dir_.Path("data.dat.new").c_str(), dir_.Path("data.dat").c_str()), 0);
  char buffer[64];
  EXPECT_EQ(opening.file->Read(buffer, sizeof buffer), 8);
  EXPECT_EQ(std::string(buffer, 3), "X Y");
}

TEST_F(WaitHookTest, AnInputThatCannotBeOpenedSaysWhy) {
  ASSERT_EQ(::mkdir(dir_.Path("folder").c_str(), 0755), 0);
  // The link itself exists and only its target does not, which must be told apart from a name that
  // is missing altogether.
  ASSERT_EQ(::symlink("none.dat", dir_.Path("dangling.dat").c_str()), 0);
  dir_.Put("write-only.dat", "secret");
  ASSERT_EQ(::chmod(dir_.Path("write-only.dat").c_str(), 0222), 0);
  struct Case {
    std::string name;
    OpenFailure failure;
  };
  const Case cases[] = {
      {"none.dat", OpenFailure::Missing},
      {"folder", OpenFailure::IsDirectory},
      {"dangling.dat", OpenFailure::DanglingLink},
      {"write-only.dat", OpenFailure::AccessDenied},
  };
  // Root may read a file whatever its mode bits say, so the write-only case needs a process
  // without privileges. The mismatches are counted and returned, and the check on the count is
  // made out here.
  const int faults = testing::InChildWithoutPrivileges([this, &cases]() {
    int wrong = 0;
    for (const Case& c : cases) wrong += fs_.OpenInput(dir_.Path(c.name), nullptr).failure != c.failure;
    return wrong;
  });
  EXPECT_EQ(faults, 0);
}

}  // namespace
}  // namespace morvalix
