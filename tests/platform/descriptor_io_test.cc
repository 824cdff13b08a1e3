// Reads and writes that find a FIFO not ready ask their wait hook, which may give up: while the
// FIFO is opened, while data are awaited, while a reader takes nothing.

#include "platform/descriptor_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/real_file_system.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

// Gives up at the `patience`-th question and counts the questions.
class CountingHook : public WaitHook {
 public:
  explicit CountingHook(int patience) : patience_(patience) {}
  // The question is counted before it is compared: a patience of 3 answers yes, yes, no, and
  // leaves asked at 3.
  bool KeepWaiting() override { return ++asked < patience_; }
  int asked = 0;

 private:
  int patience_;
};

// Each test gets its own fixture, and so a new folder with an unopened FIFO named "pipe".
class WaitHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.made());
    ASSERT_EQ(::mkfifo(dir_.Path("pipe").c_str(), 0600), 0);
  }
  RealFileSystem fs_;
  testing::ScratchFolder dir_{"morvalix-files-", testing::ScratchUse::kWithNobody};
};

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
    // Without O_NONBLOCK this open waits until the FIFO has a reader.
    const int fd = ::open(dir_.Path("pipe").c_str(), O_WRONLY);
    if (fd < 0) return;
    (void)!::write(fd, "X Y\n1 2\n", 8);
    // During this pause the FIFO is empty but still has a writer, so the reader must wait and not
    // take the silence for the end.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    (void)!::write(fd, "3 4\n", 4);
    ::close(fd);
  });
  CountingHook hook(1000);
  const InputOpening opening = fs_.OpenInput(dir_.Path("pipe"), &hook);
  ASSERT_NE(opening.file, nullptr);
  EXPECT_TRUE(opening.facts.is_fifo);
  EXPECT_FALSE(opening.facts.is_regular);
  // A FIFO has no size to tell beforehand; -1 stands for that.
  EXPECT_EQ(opening.facts.size, -1);
  std::string text;
  char buffer[64];
  // Read returns 0 only once the writer has closed its end.
  for (long n; (n = opening.file->Read(buffer, sizeof buffer)) != 0;) {
    ASSERT_GT(n, 0);
    text.append(buffer, static_cast<std::size_t>(n));
  }
  writer.join();
  EXPECT_EQ(text, "X Y\n1 2\n3 4\n");
  EXPECT_GT(hook.asked, 0) << "the hook was asked while the data were awaited";
}

TEST_F(WaitHookTest, AReadThatWaitsForASilentWriterCanBeLeft) {
  // On Linux, O_RDWR opens a FIFO at once, with no other end present.
  const int writer = ::open(dir_.Path("pipe").c_str(), O_RDWR);  // keeps a writer without writing
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "1 2\n", 4), 4);
  CountingHook hook(2);
  const InputOpening opening = fs_.OpenInput(dir_.Path("pipe"), &hook);
  ASSERT_NE(opening.file, nullptr);
  char buffer[64];
  EXPECT_EQ(opening.file->Read(buffer, sizeof buffer), 4);
  // The four bytes were there without waiting; this second Read finds nothing and asks twice, yes
  // then no, which accounts for both questions.
  EXPECT_EQ(opening.file->Read(buffer, sizeof buffer), InputFile::kAbandoned);
  EXPECT_EQ(hook.asked, 2);
  ::close(writer);
}

TEST_F(WaitHookTest, AWriteThatWaitsForASilentReaderCanBeLeftAndCountsWhatWent) {
  // O_NONBLOCK lets the reading end open before any writer; it has to be there before the output
  // is opened.
  const int reader = ::open(dir_.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  CountingHook hook(2);
  OutputOpening opening = fs_.OpenOutput(dir_.Path("pipe"), &hook);
  ASSERT_NE(opening.file, nullptr);
  // The capacity is asked of the kernel because it can differ between systems.
  const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  // With a capacity of 65536, 65636 bytes are offered: the first 65536 fill the FIFO and the last
  // 100 wait for a reader that takes nothing.
  EXPECT_FALSE(opening.file->Write(std::string(static_cast<std::size_t>(capacity) + 100, 'x')));
  const OutputStatus status = opening.file->Status();
  EXPECT_EQ(status.failed, OutputStep::Abandoned);
  // Part of the data has already gone into the FIFO and cannot be taken back, so the target is not
  // reported as intact.
  EXPECT_EQ(status.target, TargetState::MayBeCut);
  EXPECT_EQ(status.bytes_written, capacity);
  EXPECT_EQ(hook.asked, 2);
  ::close(reader);
}

}  // namespace
}  // namespace morvalix
