// Standard streams over pipes: input read in blocks, the time limit, the end of input, output.

#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvalix {
namespace {

// Owns both ends of a pipe and closes on destruction what is still open.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    CloseWriteEnd();
    if (fds_[0] >= 0) close(fds_[0]);
  }
  // A copy would close the same descriptors a second time.
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void CloseWriteEnd() {
    if (fds_[1] >= 0) close(fds_[1]);
    // The -1 makes a second call harmless, including the one from the destructor.
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(StandardStreams, ReadsInBlocksAndTellsWhatIsAtHand) {
  Pipe input;
  // The -1 fills the side that the test does not use.
  StandardStreams streams(input.read_end(), -1);
  ASSERT_EQ(write(input.write_end(), "ab", 2), 2);
  EXPECT_FALSE(streams.InputPending());  // nothing read in yet: the next read may wait
  const ReadResult first = streams.ReadByte(-1);
  EXPECT_EQ(first.status, ReadStatus::Byte);
  EXPECT_EQ(first.byte, 'a');
  // The first read took in both bytes, so b is at hand without another read.
  EXPECT_TRUE(streams.InputPending());
  EXPECT_EQ(streams.ReadByte(-1).byte, 'b');
  EXPECT_FALSE(streams.InputPending());
}

TEST(StandardStreams, WaitsNoLongerThanTheTimeLimit) {
  Pipe input;
  StandardStreams streams(input.read_end(), -1);
  EXPECT_EQ(streams.ReadByte(10).status, ReadStatus::TimedOut);
  ASSERT_EQ(write(input.write_end(), "x", 1), 1);
  // A time-out is no end of input: the same object goes on to deliver the byte that came later.
  const ReadResult read = streams.ReadByte(1000);
  EXPECT_EQ(read.status, ReadStatus::Byte);
  EXPECT_EQ(read.byte, 'x');
}

TEST(StandardStreams, TheEndOfInputIsFinal) {
  struct Case {
    const char* name;
    bool unreadable;
  };
  for (const Case& c : std::vector<Case>{{"end of file", false}, {"input that cannot be read", true}}) {
    SCOPED_TRACE(c.name);
    Pipe input;
    ASSERT_EQ(write(input.write_end(), "z", 1), 1);
    // A descriptor open for writing only cannot be read (EBADF).
    StandardStreams streams(c.unreadable ? input.write_end() : input.read_end(), -1);
    if (!c.unreadable) {
      EXPECT_EQ(streams.ReadByte(-1).byte, 'z');
      // Without this the next read, which has no time limit, would hang on an empty pipe that
      // still has a writer.
      input.CloseWriteEnd();
    }
    // One case meets the end of file here, the other a read error on its first read. Both must
    // give Closed, with or without a time limit.
    EXPECT_EQ(streams.ReadByte(-1).status, ReadStatus::Closed);
    EXPECT_EQ(streams.ReadByte(-1).status, ReadStatus::Closed);
    EXPECT_EQ(streams.ReadByte(10).status, ReadStatus::Closed);
  }
}

TEST(StandardStreams, WritesEveryByte) {
  Pipe output;
  StandardStreams streams(-1, output.write_end());
  streams.Write("INPUT FILE NAME? prices.dat\n");
  // The loop below stops at the end of file, so the write end has to be closed first. The short
  // text fits into the pipe's buffer, so Write needs no reader at the same time.
  output.CloseWriteEnd();
  std::string received;
  char buffer[256];
  for (ssize_t n; (n = read(output.read_end(), buffer, sizeof buffer)) > 0;) {
    received.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(received, "INPUT FILE NAME? prices.dat\n");
}

}  // namespace
}  // namespace morvalix
