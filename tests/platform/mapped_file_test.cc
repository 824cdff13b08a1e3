#include "platform/mapped_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/descriptor_io.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

class MappedFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }
  // Writes the file `name` in the folder with `content`, and gives its path.
  std::string Put(const std::string& name, const std::string& content) {
    dir_.Put(name, content);
    return dir_.Path(name);
  }
  testing::ScratchFolder dir_{"morvalix-map-"};
};

// Several pages of text, each line different, so that a page read back wrongly shows.
std::string PagesOfText() {
  std::string text;
  for (int i = 0; text.size() < 5 * 4096 + 100; ++i) text += "line " + std::to_string(i) + ",1.5,2.5\n";
  return text;
}

TEST_F(MappedFileTest, RegularFileIsMappedAndStaysReadableAfterRelease) {
  const std::string text = PagesOfText();
  const FileBytesOpening opening = OpenFileBytes(Put("data.csv", text));
  ASSERT_NE(opening.bytes, nullptr);
  EXPECT_TRUE(opening.bytes->Mapped());
  EXPECT_EQ(opening.bytes->Bytes(), text);
  opening.bytes->Release(0, text.size());
  opening.bytes->Release(100, 3 * 4096);
  opening.bytes->Release(text.size() - 10, 1000);  // past the end: only what there is
  EXPECT_EQ(opening.bytes->Bytes(), text);
}

// The kilobytes of file pages mapped into the process: RssFile and, for a file on a tmpfs,
// RssShmem of /proc/self/status; -1 when the system does not tell.
long FilePagesKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  long total = -1;
  while (status >> word) {
    if (word == "RssFile:" || word == "RssShmem:") {
      long kilobytes = 0;
      status >> kilobytes;
      total = (total < 0 ? 0 : total) + kilobytes;
    }
  }
  return total;
}

// What was read of a mapping and released no longer counts in the memory of the process.
TEST_F(MappedFileTest, ReleasedPagesLeaveTheProcess) {
  const std::string text(std::size_t{16} << 20, '7');
  const FileBytesOpening opening = OpenFileBytes(Put("large.csv", text));
  ASSERT_NE(opening.bytes, nullptr);
  const long before = FilePagesKilobytes();
  if (before < 0) GTEST_SKIP() << "/proc/self/status tells no RssFile";
  long sum = 0;
  const std::string_view bytes = opening.bytes->Bytes();
  for (std::size_t i = 0; i < bytes.size(); i += 4096) sum += bytes[i];
  EXPECT_EQ(sum, static_cast<long>(bytes.size() / 4096) * '7');
  const long touched = FilePagesKilobytes();
  EXPECT_GE(touched - before, 15 * 1024);
  opening.bytes->Release(0, bytes.size());
  EXPECT_LE(FilePagesKilobytes() - before, 1024);
}

TEST_F(MappedFileTest, EmptyFileIsReadAsNoBytes) {
  const FileBytesOpening opening = OpenFileBytes(Put("empty.csv", ""));
  ASSERT_NE(opening.bytes, nullptr);
  EXPECT_FALSE(opening.bytes->Mapped());
  EXPECT_TRUE(opening.bytes->Bytes().empty());
}

TEST_F(MappedFileTest, FifoIsReadToItsEndInMemory) {
  const std::string path = dir_.Path("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const std::string text = PagesOfText() + PagesOfText();
  std::thread writer([&] {
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) return;
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fd, text.data() + done, std::min<std::size_t>(1000, text.size() - done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  const FileBytesOpening opening = OpenFileBytes(path);
  writer.join();
  ASSERT_NE(opening.bytes, nullptr);
  EXPECT_FALSE(opening.bytes->Mapped());
  EXPECT_EQ(opening.bytes->Bytes(), text);
}

TEST_F(MappedFileTest, PipeOfADescriptorIsReadInMemory) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::thread writer([&] {
    const std::string text = "x y\n1 2\n";
    (void)!::write(ends[1], text.data(), text.size());
    ::close(ends[1]);
  });
  const FileBytesOpening opening = FileBytesOfDescriptor(ends[0]);
  writer.join();
  ASSERT_NE(opening.bytes, nullptr);
  EXPECT_EQ(opening.bytes->Bytes(), "x y\n1 2\n");
}

// What has no end is not read to it: a device of NUL bytes stops at the first, and a pipe that
// gives more than the limit stops there; neither gives bytes. A regular file is mapped whatever
// the limit.
TEST_F(MappedFileTest, AnInputWithoutEndStopsAtANulOrAtTheLimit) {
  {
    const FileBytesOpening opening = OpenFileBytes("/dev/zero", nullptr, std::size_t{1} << 30);
    EXPECT_EQ(opening.bytes, nullptr);
    EXPECT_EQ(opening.nul_offset, 0);
    EXPECT_FALSE(opening.exceeded);
  }
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::thread writer([&] {
    // Held back from SIGPIPE: the reader goes away before the writer is done.
    const std::string rows(4096, '7');
    for (int i = 0; i < 1024; ++i)
      if (WriteOnce(ends[1], rows.data(), rows.size()) <= 0) break;
    ::close(ends[1]);
  });
  const FileBytesOpening opening = FileBytesOfDescriptor(ends[0], nullptr, 1000000);
  writer.join();
  EXPECT_EQ(opening.bytes, nullptr);
  EXPECT_TRUE(opening.exceeded);
  EXPECT_EQ(opening.nul_offset, -1);
  const FileBytesOpening mapped = OpenFileBytes(Put("large.csv", std::string(5000, '1')), nullptr, 10);
  ASSERT_NE(mapped.bytes, nullptr);
  EXPECT_EQ(mapped.bytes->Bytes().size(), 5000u);
}

TEST_F(MappedFileTest, FailuresTellWhy) {
  struct Case {
    const char* name;
    std::string path;
    OpenFailure failure;
  };
  for (const Case& c : {Case{"missing", dir_.Path("none.csv"), OpenFailure::Missing},
                        Case{"missing folder", dir_.Path("none/x.csv"), OpenFailure::Missing},
                        Case{"folder", dir_.path(), OpenFailure::IsDirectory}, Case{"empty name", "", OpenFailure::Missing}}) {
    SCOPED_TRACE(c.name);
    const FileBytesOpening opening = OpenFileBytes(c.path);
    EXPECT_EQ(opening.bytes, nullptr);
    EXPECT_EQ(opening.failure, c.failure);
  }
}

TEST(BytesInMemoryTest, KeepsItsBytesThroughRelease) {
  BytesInMemory bytes("a,b\n");
  bytes.Release(0, 4);
  EXPECT_EQ(bytes.Bytes(), "a,b\n");
  EXPECT_FALSE(bytes.Mapped());
}

}  // namespace
}  // namespace morvalix
