// What an output says of its target and does to it: put in place only when its new content is
// complete, or left as it was with no temporary file behind (a full disk, a file-size limit, a
// refused rename); a device or a FIFO written directly, possibly cut short; a file written in
// place put back from the copy of its old content when writing fails.

#include "platform/real_output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/real_file_system.h"
#include "platform/signal_cleanup.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"
#include "support/small_tmpfs.h"

namespace morvalix {
namespace {

using testing::SmallTmpfs;

// The scratch folder is checked in SetUp because a fatal failure there keeps googletest from
// running the test body, so no test writes to a folder that was not made.
class OutputStatusTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }

  RealFileSystem fs_;
  testing::ScratchFolder dir_{"morvalix-files-", testing::ScratchUse::kWithNobody};
};

// Runs the same save twice, once over an existing file and once to a new name. In both rounds the
// folder lists only old.dat until Close, so the second round also shows that a new target does not
// appear early.
TEST_F(OutputStatusTest, ACompleteSaveIsReplacedAndNoNameShowsWhileItIsWritten) {
  dir_.Put("old.dat", "old contents");
  for (const char* name : {"old.dat", "new.dat"}) {
    SCOPED_TRACE(name);
    OutputOpening opening = fs_.OpenOutput(dir_.Path(name), nullptr);
    ASSERT_NE(opening.file, nullptr);
    EXPECT_EQ(opening.failure, OpenFailure::None);
    ASSERT_TRUE(opening.file->Write(std::string(5000, 'x')));
    // Pending is the state between the first Write and Close: the bytes are accepted, but the
    // target has not been touched yet.
    EXPECT_EQ(opening.file->Status().target, TargetState::Pending);
    EXPECT_EQ(dir_.Names(), "old.dat\n") << "the temporary file has no name";
    ASSERT_TRUE(opening.file->Close());
    const OutputStatus status = opening.file->Status();
    EXPECT_EQ(status.target, TargetState::Replaced);
    EXPECT_EQ(status.failed, OutputStep::None);
    EXPECT_FALSE(status.direct);
    EXPECT_EQ(status.bytes_written, 5000);
    EXPECT_EQ(dir_.Get(name), std::string(5000, 'x'));
  }
  EXPECT_EQ(dir_.Names(), "new.dat\nold.dat\n");
}

// The new content goes to a temporary file on the same file system, so running out of room there
// cannot harm the old file. The failure is sticky: once a Write has failed, Close fails too and
// the target stays as it was.
TEST_F(OutputStatusTest, AFullDiskLeavesThePreviousFileAndSaysSo) {
  testing::SmallTmpfs disk;
  MORVALIX_SKIP_UNLESS_MOUNTED(disk);
  disk.Write("out.dat", "previous");
  ASSERT_TRUE(disk.FillLeaving(8192));
  OutputOpening opening = fs_.OpenOutput(disk.Path("out.dat"), nullptr);
  ASSERT_NE(opening.file, nullptr);
  bool written = true;
  // Each line is 28 bytes, so 1000 lines would be 28000 bytes against 8192 free. The 293rd line is
  // the first that no longer fits, but with buffering the false result may come some lines later,
  // so the loop only asks that it comes at all.
  for (int i = 0; i < 1000 && written; ++i) written = opening.file->Write("        1.000       10.000\r\n");
  EXPECT_FALSE(written);
  const OutputStatus status = opening.file->Status();
  EXPECT_EQ(status.target, TargetState::Intact);
  EXPECT_EQ(status.failed, OutputStep::Write);
  EXPECT_EQ(status.error, ENOSPC);
  EXPECT_EQ(disk.Names(), "out.dat\n") << "the temporary file is gone at once";
  EXPECT_FALSE(opening.file->Close());
  EXPECT_EQ(disk.Read("out.dat"), "previous");
}

// Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With the
// cleanup signals installed the write fails with EFBIG instead and takes the same path as a full
// disk.
TEST_F(OutputStatusTest, AFileSizeLimitIsAnOrdinaryWriteError) {
  dir_.Put("out.dat", "previous");
  // The limit holds for the whole process and a lowered hard limit cannot be raised again without
  // privilege, so it is set in a child. The codes 90 to 94 tell which step went wrong.
  const int result = testing::InChild([this]() {
    InstallFileCleanupSignals();
    const struct rlimit limit = {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    OutputOpening opening = fs_.OpenOutput(dir_.Path("out.dat"), nullptr);
    if (!opening.file) return 91;
    bool written = true;
    // 100 writes of 100 bytes make 10000 bytes, well over the limit of 4096, so a write has to
    // fail before the loop ends.
    for (int i = 0; i < 100 && written; ++i) written = opening.file->Write(std::string(100, 'x'));
    const OutputStatus status = opening.file->Status();
    if (written || opening.file->Close()) return 92;
    if (status.failed != OutputStep::Write || status.error != EFBIG) return 93;
    return status.target == TargetState::Intact ? 0 : 94;
  });
  EXPECT_EQ(result, 0) << "a child ended by SIGXFSZ gives " << 128 + SIGXFSZ;
  EXPECT_EQ(dir_.Get("out.dat"), "previous");
  EXPECT_EQ(dir_.Names(), "out.dat\n");
}

// The write itself succeeds and only the last step fails, which is why the failed step is Place
// and not Write. The output must be opened while out.dat is still a plain file, since the kind of
// target found at opening decides how it is written.
TEST_F(OutputStatusTest, ARefusedRenameLeavesThePreviousFile) {
  dir_.Put("out.dat", "previous");
  OutputOpening opening = fs_.OpenOutput(dir_.Path("out.dat"), nullptr);
  ASSERT_NE(opening.file, nullptr);
  ASSERT_TRUE(opening.file->Write("new"));
  // Someone puts a folder with something in it where the file was: nothing may be renamed over it.
  ASSERT_EQ(::rename(dir_.Path("out.dat").c_str(), dir_.Path("kept.dat").c_str()), 0);
  // A file cannot be renamed over a directory, so Close has no way to put the new content in
  // place. The old file lives on as kept.dat.
  ASSERT_EQ(::mkdir(dir_.Path("out.dat").c_str(), 0755), 0);
  dir_.Put("out.dat/inside", "");
  EXPECT_FALSE(opening.file->Close());
  const OutputStatus status = opening.file->Status();
  EXPECT_EQ(status.target, TargetState::Intact);
  EXPECT_EQ(status.failed, OutputStep::Place);
  EXPECT_NE(status.error, 0);
  EXPECT_EQ(dir_.Names(), "kept.dat\nout.dat\n") << "no temporary name is left";
}

// Direct targets have no temporary file to fall back on, so a failure gives MayBeCut instead of
// Intact, and bytes_written counts only what the target took.
TEST_F(OutputStatusTest, ADeviceOrAFifoCountsTheBytesItWasSent) {
  OutputOpening full = fs_.OpenOutput("/dev/full", nullptr);
  ASSERT_NE(full.file, nullptr);
  // /dev/full refuses every write with ENOSPC. The three bytes fail in Write itself, not at Close,
  // and none of them is counted.
  EXPECT_FALSE(full.file->Write("abc"));
  OutputStatus status = full.file->Status();
  EXPECT_TRUE(status.direct);
  EXPECT_EQ(status.target, TargetState::MayBeCut);
  EXPECT_EQ(status.error, ENOSPC);
  EXPECT_EQ(status.bytes_written, 0);

  ASSERT_EQ(::mkfifo(dir_.Path("pipe").c_str(), 0600), 0);
  // The reading end is opened first and without blocking: that succeeds with no writer present,
  // while opening a FIFO for writing needs a reader to be there.
  const int reader = ::open(dir_.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OutputOpening fifo = fs_.OpenOutput(dir_.Path("pipe"), nullptr);
  ASSERT_NE(fifo.file, nullptr);
  ASSERT_TRUE(fifo.file->Write("12345"));
  // 5 + 3000 = 3005 bytes fit in the pipe's own buffer, so the writes finish although nobody reads
  // until after Close.
  ASSERT_TRUE(fifo.file->Write(std::string(3000, 'y')));
  ASSERT_TRUE(fifo.file->Close());
  status = fifo.file->Status();
  EXPECT_EQ(status.target, TargetState::Replaced);
  EXPECT_EQ(status.bytes_written, 3005);
  char buffer[4096];
  // The buffer of 4096 is larger than the 3005 bytes waiting, so one read takes them all.
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 3005);
  ::close(reader);
}

TEST_F(OutputStatusTest, AFifoWhoseReaderWentAwayIsAWriteErrorNotTheEnd) {
  ASSERT_EQ(::mkfifo(dir_.Path("pipe").c_str(), 0600), 0);
  // A write to a pipe without a reader raises SIGPIPE, which ends a process by default. In a child
  // that would show as a result above 128 instead of ending the whole test program.
  const int result = testing::InChild([this]() {
    // The reader exists only so that the FIFO can be opened for writing. It is closed before the
    // write, which then finds no reader and must report EPIPE.
    const int reader = ::open(dir_.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    OutputOpening fifo = fs_.OpenOutput(dir_.Path("pipe"), nullptr);
    if (reader < 0 || !fifo.file) return 90;
    ::close(reader);
    if (fifo.file->Write("lost")) return 91;
    const OutputStatus status = fifo.file->Status();
    return status.error == EPIPE && status.target == TargetState::MayBeCut ? 0 : 92;
  });
  EXPECT_EQ(result, 0) << "a child ended by SIGPIPE gives " << 128 + SIGPIPE;
}

// Saves into a file system that fills up: the file that was there stays byte for byte.

// A previous file with every byte value, so that any change to it shows.
std::string PreviousContent() {
  // 7 and 256 share no factor, so the values run through all 256 bytes before repeating; i = 37
  // gives 259 % 256 = 3, for example. The 3000 bytes take up one 4096-byte page.
  std::string content;
  for (int i = 0; i < 3000; ++i) content += static_cast<char>(i * 7 % 256);
  return content;
}

// What a save writes: `count` lines of three 13-character items and CR LF (41 bytes each).
std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "        1.000       10.000        0.000\r\n";
  return text;
}

// Covers the two moments at which a full disk can show. Either way the previous file must be
// unchanged and no temporary name may remain.
TEST(SaveToFullDisk, AFailureHalfWayOrAtTheCloseLeavesThePreviousFile) {
  struct Case {
    const char* name;
    std::int64_t room;  // bytes left free once the previous file is there
    int lines;          // lines the save writes
    bool write_fails;   // the failure shows at a write (else only at the close)
  };
  // 400 lines are 16400 bytes, twice the 8192 left, so a write must fail. 40 lines are 1640 bytes,
  // which stay in the buffer, so all writes succeed and only Close can report the missing room.
  const Case cases[] = {
      {"half-way: the first pages fit, then the disk is full", 8192, 400, true},
      {"at the close: one buffer's worth, no room at all", 0, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallTmpfs disk;
    MORVALIX_SKIP_UNLESS_MOUNTED(disk);
    disk.Write("out.dat", PreviousContent());
    ASSERT_TRUE(disk.FillLeaving(c.room));

    RealFileSystem fs;
    auto out = fs.OpenOutput(disk.Path("out.dat"), nullptr).file;
    ASSERT_NE(out, nullptr);
    bool written = true;
    const std::string text = Lines(c.lines);
    // The pieces of 13 bytes drift across the 41-byte lines, and substr shortens the last one:
    // 1640 bytes give 126 full pieces and one of 2 bytes.
    for (std::size_t at = 0; at < text.size() && written; at += 13) written = out->Write(text.substr(at, 13));
    EXPECT_EQ(written, !c.write_fails);
    // After a failed write Close is left out on purpose, so that case relies on the destructor
    // alone to discard the temporary file.
    if (written) {
      EXPECT_FALSE(out->Close());
    }
    // The output must be gone before the folder is listed, since its destructor may still have a
    // temporary file to drop.
    out.reset();
    EXPECT_EQ(disk.Read("out.dat"), PreviousContent());
    EXPECT_EQ(disk.Names(), "out.dat\n") << "the temporary file is gone";
  }
}

// The counterpart of the failing cases: 150 lines are 6150 bytes, or two pages, which is just what
// 8192 free bytes hold while the old file still occupies its own page.
TEST(SaveToFullDisk, ASaveThatFitsBesideThePreviousFileReplacesIt) {
  SmallTmpfs disk;
  MORVALIX_SKIP_UNLESS_MOUNTED(disk);
  disk.Write("out.dat", PreviousContent());
  ASSERT_TRUE(disk.FillLeaving(8192));
  RealFileSystem fs;
  auto out = fs.OpenOutput(disk.Path("out.dat"), nullptr).file;
  ASSERT_NE(out, nullptr);
  const std::string text = Lines(150);
  ASSERT_LE(text.size(), 8192u);
  EXPECT_TRUE(out->Write(text));
  EXPECT_TRUE(out->Close());
  EXPECT_EQ(disk.Read("out.dat"), text);
  EXPECT_EQ(disk.Names(), "out.dat\n");
}

// A file with a second hard link is written in place, because a rename would give data.dat a new
// inode and leave other.dat with the old content. Close first copies the old content aside and
// uses that copy to undo a failed overwrite.
TEST(FileIdentityOnAFullDisk, AFailureWhileWritingInPlacePutsTheOldContentBack) {
  testing::SmallTmpfs disk;
  MORVALIX_SKIP_UNLESS_MOUNTED(disk);
  std::string old_content;
  for (int i = 0; i < 3000; ++i) old_content += static_cast<char>(i * 7 % 256);
  disk.Write("data.dat", old_content);
  ASSERT_EQ(::link(disk.Path("data.dat").c_str(), disk.Path("other.dat").c_str()), 0);
  // Room for the new content (3 pages) and the copy of the old (1 page), but not for the
  // target to grow by 2 pages.
  ASSERT_TRUE(disk.FillLeaving(5 * 4096));
  struct stat before {};
  ASSERT_EQ(::stat(disk.Path("data.dat").c_str(), &before), 0);

  RealFileSystem fs;
  OutputOpening opening = fs.OpenOutput(disk.Path("data.dat"), nullptr);
  ASSERT_NE(opening.file, nullptr);
  ASSERT_TRUE(opening.file->Write(std::string(10000, 'n')));
  // Of the 5 free pages the new content takes 3 and the copy 1. The last free page is not enough
  // for the target to grow from 1 page to 3, so the overwrite fails part way.
  EXPECT_FALSE(opening.file->Close());
  const OutputStatus status = opening.file->Status();
  EXPECT_EQ(status.target, TargetState::Intact);
  EXPECT_EQ(status.failed, OutputStep::Place);
  EXPECT_EQ(status.error, ENOSPC);
  // An empty kept_copy goes with a restore that worked: the old content is back in the target, so
  // there is no copy to point the user to.
  EXPECT_TRUE(status.kept_copy.empty());
  EXPECT_EQ(disk.Read("data.dat"), old_content);
  EXPECT_EQ(disk.Read("other.dat"), old_content);
  struct stat after {};
  ASSERT_EQ(::stat(disk.Path("data.dat").c_str(), &after), 0);
  // The same inode shows that the content was put back into the file itself, not brought in as a
  // new file under the old name.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(disk.Names(), "data.dat\nother.dat\n") << "neither the copy nor the temporary file is left";
}

// Here Close fails one step earlier than in the test above. The copy must be complete before the
// first byte of the target changes, so without room for it the target is not written at all.
TEST(FileIdentityOnAFullDisk, NoRoomForTheCopyLeavesTheFileUntouchedAndSaysSo) {
  testing::SmallTmpfs disk;
  MORVALIX_SKIP_UNLESS_MOUNTED(disk);
  const std::string old_content(3 * 4096, 'o');
  disk.Write("data.dat", old_content);
  ASSERT_EQ(::link(disk.Path("data.dat").c_str(), disk.Path("other.dat").c_str()), 0);
  // Room for the new content (1 page), not for the copy of the old (3 pages).
  ASSERT_TRUE(disk.FillLeaving(2 * 4096));

  RealFileSystem fs;
  OutputOpening opening = fs.OpenOutput(disk.Path("data.dat"), nullptr);
  ASSERT_NE(opening.file, nullptr);
  // 4000 bytes take one of the two free pages, which leaves one page for a copy that needs three.
  ASSERT_TRUE(opening.file->Write(std::string(4000, 'n')));
  EXPECT_FALSE(opening.file->Close());
  const OutputStatus status = opening.file->Status();
  EXPECT_EQ(status.failed, OutputStep::Copy);
  EXPECT_EQ(status.copy, CopyObstacle::DiskFull);
  EXPECT_EQ(status.error, ENOSPC);
  EXPECT_EQ(status.target, TargetState::Intact);
  EXPECT_TRUE(status.kept_copy.empty());
  EXPECT_EQ(disk.Read("data.dat"), old_content);
  EXPECT_EQ(disk.Read("other.dat"), old_content);
  EXPECT_EQ(disk.Names(), "data.dat\nother.dat\n") << "neither the copy nor the temporary file is left";
}

}  // namespace
}  // namespace morvalix
