// What an output says of its target: put in place, left as it was (with no temporary file
// behind), or possibly cut short; and why an output is refused before anything is written.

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

using testing::InChildWithoutPrivileges;

// Outputs are opened, written and closed through RealFileSystem, and the Status of each is
// compared with what is then found on the disk. An ordinary file stays Pending until Close puts
// the new contents in place, and a failed write or rename leaves it Intact; a device or FIFO
// receives its bytes directly, so a failure there gives MayBeCut. Cases that set process limits,
// may raise a deadly signal or need an ordinary user's rights run in a child, whose exit code
// names the failed step or counts the wrong answers.
class OutputStatusTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }

  RealFileSystem fs_;
  testing::ScratchFolder dir_{"morvalix-files-", testing::ScratchUse::kWithNobody};
};

TEST_F(OutputStatusTest, ACompleteSaveIsReplacedAndNoNameShowsWhileItIsWritten) {
  dir_.Put("old.dat", "old contents");
  // The first round replaces a file and the second creates one. The order matters to the listing
  // inside the loop: in both rounds old.dat is the one name present before Close, and new.dat
  // appears only at the end of the second.
  for (const char* name : {"old.dat", "new.dat"}) {
    SCOPED_TRACE(name);
    OutputOpening opening = fs_.OpenOutput(dir_.Path(name), nullptr);
    ASSERT_NE(opening.file, nullptr);
    EXPECT_EQ(opening.failure, OpenFailure::None);
    ASSERT_TRUE(opening.file->Write(std::string(5000, 'x')));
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

TEST_F(OutputStatusTest, AFullDiskLeavesThePreviousFileAndSaysSo) {
  testing::SmallTmpfs disk;
  MORVALIX_SKIP_UNLESS_MOUNTED(disk);
  // The previous contents go in before the disk is filled, as they need space of their own.
  disk.Write("out.dat", "previous");
  ASSERT_TRUE(disk.FillLeaving(8192));
  OutputOpening opening = fs_.OpenOutput(disk.Path("out.dat"), nullptr);
  ASSERT_NE(opening.file, nullptr);
  bool written = true;
  // Each line is 28 bytes, so 1000 of them make 28,000, well past the 8192 left. The loop stops at
  // the first refusal, wherever buffering lets it appear.
  for (int i = 0; i < 1000 && written; ++i) written = opening.file->Write("        1.000       10.000\r\n");
  EXPECT_FALSE(written);
  const OutputStatus status = opening.file->Status();
  EXPECT_EQ(status.target, TargetState::Intact);
  EXPECT_EQ(status.failed, OutputStep::Write);
  EXPECT_EQ(status.error, ENOSPC);
  EXPECT_EQ(disk.Names(), "out.dat\n") << "the temporary file is gone at once";
  // Close after a failed write must report failure too and must not put the shortened contents in
  // place.
  EXPECT_FALSE(opening.file->Close());
  EXPECT_EQ(disk.Read("out.dat"), "previous");
}

TEST_F(OutputStatusTest, AFileSizeLimitIsAnOrdinaryWriteError) {
  dir_.Put("out.dat", "previous");
  // The child keeps the signal setup and the lowered limit away from the other tests; an ordinary
  // process could not raise the hard limit again. Results 90 to 94 tell which step went wrong.
  const int result = testing::InChild([this]() {
    // By default a write past RLIMIT_FSIZE ends the process with SIGXFSZ. The write can return
    // EFBIG only when the signal does not end it, which is what is expected after this call.
    InstallFileCleanupSignals();
    const struct rlimit limit = {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    OutputOpening opening = fs_.OpenOutput(dir_.Path("out.dat"), nullptr);
    if (!opening.file) return 91;
    bool written = true;
    // The writes add up to 10,000 bytes against a limit of 4096, so one of them has to fail.
    for (int i = 0; i < 100 && written; ++i) written = opening.file->Write(std::string(100, 'x'));
    // Taken before Close, so that it describes the failed write and not anything the close may do.
    const OutputStatus status = opening.file->Status();
    if (written || opening.file->Close()) return 92;
    if (status.failed != OutputStep::Write || status.error != EFBIG) return 93;
    return status.target == TargetState::Intact ? 0 : 94;
  });
  EXPECT_EQ(result, 0) << "a child ended by SIGXFSZ gives " << 128 + SIGXFSZ;
  EXPECT_EQ(dir_.Get("out.dat"), "previous");
  EXPECT_EQ(dir_.Names(), "out.dat\n");
}

TEST_F(OutputStatusTest, ARefusedRenameLeavesThePreviousFile) {
  dir_.Put("out.dat", "previous");
  OutputOpening opening = fs_.OpenOutput(dir_.Path("out.dat"), nullptr);
  ASSERT_NE(opening.file, nullptr);
  ASSERT_TRUE(opening.file->Write("new"));
  // Someone puts a folder with something in it where the file was: nothing may be renamed over it.
  ASSERT_EQ(::rename(dir_.Path("out.dat").c_str(), dir_.Path("kept.dat").c_str()), 0);
  ASSERT_EQ(::mkdir(dir_.Path("out.dat").c_str(), 0755), 0);
  dir_.Put("out.dat/inside", "");
  EXPECT_FALSE(opening.file->Close());
  const OutputStatus status = opening.file->Status();
  // Intact says that this output did not touch the name; the previous contents were moved to
  // kept.dat by the test itself.
  EXPECT_EQ(status.target, TargetState::Intact);
  EXPECT_EQ(status.failed, OutputStep::Place);
  EXPECT_NE(status.error, 0);
  EXPECT_EQ(dir_.Names(), "kept.dat\nout.dat\n") << "no temporary name is left";
}

TEST_F(OutputStatusTest, ADeviceOrAFifoCountsTheBytesItWasSent) {
  // /dev/full can be opened like any device but refuses each write with ENOSPC, so the failure
  // shows at Write and no byte is counted.
  OutputOpening full = fs_.OpenOutput("/dev/full", nullptr);
  ASSERT_NE(full.file, nullptr);
  EXPECT_FALSE(full.file->Write("abc"));
  OutputStatus status = full.file->Status();
  EXPECT_TRUE(status.direct);
  EXPECT_EQ(status.target, TargetState::MayBeCut);
  EXPECT_EQ(status.error, ENOSPC);
  EXPECT_EQ(status.bytes_written, 0);

  ASSERT_EQ(::mkfifo(dir_.Path("pipe").c_str(), 0600), 0);
  // The reader has to come first, because a FIFO without one is refused with NoReader. O_NONBLOCK
  // lets this open return without waiting for a writer.
  const int reader = ::open(dir_.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OutputOpening fifo = fs_.OpenOutput(dir_.Path("pipe"), nullptr);
  ASSERT_NE(fifo.file, nullptr);
  ASSERT_TRUE(fifo.file->Write("12345"));
  // With the first five bytes this makes 3005, which fits in the pipe's buffer, so the writes need
  // nobody reading at the same time.
  ASSERT_TRUE(fifo.file->Write(std::string(3000, 'y')));
  ASSERT_TRUE(fifo.file->Close());
  status = fifo.file->Status();
  // For a FIFO, Replaced means that everything was sent and the close succeeded; the FIFO itself
  // stays where it was.
  EXPECT_EQ(status.target, TargetState::Replaced);
  EXPECT_EQ(status.bytes_written, 3005);
  char buffer[4096];
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 3005);
  ::close(reader);
}

TEST_F(OutputStatusTest, AFifoWhoseReaderWentAwayIsAWriteErrorNotTheEnd) {
  ASSERT_EQ(::mkfifo(dir_.Path("pipe").c_str(), 0600), 0);
  const int result = testing::InChild([this]() {
    // The reader exists just long enough for OpenOutput to succeed. Once it is closed, a write
    // meets a pipe without readers, which by default raises SIGPIPE and ends the process; the body
    // sets up no signal handling of its own, and EPIPE must still come back as an ordinary error.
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

TEST_F(OutputStatusTest, RefusalsSayWhyBeforeAnythingIsWritten) {
  ASSERT_EQ(::mkdir(dir_.Path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("none.dat", dir_.Path("dangling.dat").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir_.Path("pipe").c_str(), 0600), 0);
  struct Case {
    std::string name;
    OpenFailure failure;
  };
  // A missing file would simply be created, so the last case lacks the folder as well. The
  // dangling link is refused rather than followed to create none.dat.
  const Case cases[] = {
      {"folder", OpenFailure::IsDirectory},
      {"dangling.dat", OpenFailure::DanglingLink},
      {"pipe", OpenFailure::NoReader},
      {"none/new.dat", OpenFailure::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OutputOpening opening = fs_.OpenOutput(dir_.Path(c.name), nullptr);
    EXPECT_EQ(opening.file, nullptr);
    EXPECT_EQ(opening.failure, c.failure);
    // CreateForWriting returns just the file, so the same refusals show as null without a reason.
    EXPECT_EQ(fs_.CreateForWriting(dir_.Path(c.name)), nullptr);
  }
  EXPECT_TRUE(S_ISLNK(dir_.Stat("dangling.dat").st_mode)) << "a link is never replaced by a file";
  EXPECT_EQ(dir_.Names(), "dangling.dat\nfolder\npipe\n");
}

TEST_F(OutputStatusTest, RefusalsForAnOrdinaryUser) {
  ASSERT_EQ(::mkdir(dir_.Path("closed").c_str(), 0755), 0);
  dir_.Put("closed/writable.dat", "kept 1");
  dir_.Put("read-only.dat", "kept 2");
  dir_.Put("closed/foreign.dat", "kept 3");
  ASSERT_EQ(::chmod(dir_.Path("closed/writable.dat").c_str(), 0666), 0);
  // The user's own file, replaced by rename where its folder lets it.
  ASSERT_EQ(::chown(dir_.Path("closed/writable.dat").c_str(), testing::kNobodyUser, testing::kNobodyGroup), 0);
  ASSERT_EQ(::chmod(dir_.Path("read-only.dat").c_str(), 0444), 0);
  // Root's file, which the user may write: written in place, after a copy that its folder refuses.
  ASSERT_EQ(::chmod(dir_.Path("closed/foreign.dat").c_str(), 0666), 0);
  // Each of the four checks adds one when the answer is wrong, so the exit code is the number of
  // wrong answers.
  const int faults = InChildWithoutPrivileges([this]() {
    int wrong = 0;
    wrong += fs_.OpenOutput(dir_.Path("read-only.dat"), nullptr).failure != OpenFailure::AccessDenied;
    // The user owns this file and may write it, but replacing it needs a temporary file in a
    // folder where the user may not create one.
    wrong += fs_.OpenOutput(dir_.Path("closed/writable.dat"), nullptr).failure != OpenFailure::FolderRefusesTemporary;
    // The same folder gives a different reason here: there is no old file to replace, so the new
    // name itself is denied.
    wrong += fs_.OpenOutput(dir_.Path("closed/new.dat"), nullptr).failure != OpenFailure::AccessDenied;
    const OutputOpening foreign = fs_.OpenOutput(dir_.Path("closed/foreign.dat"), nullptr);
    wrong += foreign.failure != OpenFailure::CopyNotKept || foreign.copy != CopyObstacle::FolderRefuses;
    return wrong;
  });
  EXPECT_EQ(faults, 0);
  // The child worked on the same disk, so the parent can check afterwards that no refusal had
  // touched the contents.
  EXPECT_EQ(dir_.Get("closed/writable.dat"), "kept 1");
  EXPECT_EQ(dir_.Get("read-only.dat"), "kept 2");
  EXPECT_EQ(dir_.Get("closed/foreign.dat"), "kept 3");
}

}  // namespace
}  // namespace morvalix
