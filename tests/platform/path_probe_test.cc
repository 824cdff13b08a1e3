// Existence asked of the file system (stat and lstat), not of read access: a file that may be
// written but not read exists, a folder is a folder, a link that points nowhere is told apart.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/real_file_system.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

using testing::InChildWithoutPrivileges;

// Probe is asked about names of many kinds, and its answer is compared with what the test set up
// in a scratch folder. The first test covers kind, existence and links; the second repeats the
// question in a child without privileges, because root's rights would hide the effect of the mode
// bits. Existence is that of the target, while is_link speaks of the name itself.
class PathProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }

  RealFileSystem fs_;
  testing::ScratchFolder dir_{"morvalix-files-", testing::ScratchUse::kWithNobody};
};

TEST_F(PathProbeTest, EachKindOfName) {
  dir_.Put("file.dat", "12345");
  ASSERT_EQ(::mkdir(dir_.Path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(dir_.Path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("file.dat", dir_.Path("link.dat").c_str()), 0);
  ASSERT_EQ(::symlink("none.dat", dir_.Path("dangling.dat").c_str()), 0);
  // A link to itself can never be resolved, so stat fails with ELOOP. That is told apart from a
  // link whose target is merely missing.
  ASSERT_EQ(::symlink("loop", dir_.Path("loop").c_str()), 0);
  // A second name for the same inode, which is why the link count below is 2.
  ASSERT_EQ(::link(dir_.Path("file.dat").c_str(), dir_.Path("hard.dat").c_str()), 0);
  struct Case {
    std::string path;
    PathKind kind;
    bool exists;
    bool is_link;
  };
  // A name below a regular file fails with ENOTDIR and one below a missing folder with ENOENT, yet
  // both count as Missing. The dangling link and the loop are links that do not exist: is_link is
  // true while exists() is false.
  const Case cases[] = {
      {dir_.Path("file.dat"), PathKind::Regular, true, false},
      {dir_.Path("folder"), PathKind::Directory, true, false},
      {dir_.Path("pipe"), PathKind::Fifo, true, false},
      {"/dev/null", PathKind::CharacterDevice, true, false},
      {dir_.Path("link.dat"), PathKind::Regular, true, true},
      {dir_.Path("dangling.dat"), PathKind::DanglingLink, false, true},
      {dir_.Path("loop"), PathKind::Unreachable, false, true},
      {dir_.Path("none.dat"), PathKind::Missing, false, false},
      {dir_.Path("file.dat/below"), PathKind::Missing, false, false},
      {dir_.Path("none/below.dat"), PathKind::Missing, false, false},
      {"", PathKind::Missing, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PathProbe probe = fs_.Probe(c.path);
    EXPECT_EQ(probe.kind, c.kind);
    EXPECT_EQ(probe.exists(), c.exists);
    EXPECT_EQ(probe.is_link, c.is_link);
  }
  const PathProbe file = fs_.Probe(dir_.Path("link.dat"));
  // Five is the length of "12345" in the target; the link's own text, "file.dat", would give 8.
  EXPECT_EQ(file.size, 5);
  EXPECT_EQ(file.links, 2u);
  EXPECT_EQ(file.inode, dir_.Stat("file.dat").st_ino) << "the link is followed";
  EXPECT_EQ(fs_.Probe(dir_.Path("none.dat")).error, ENOENT);
}

TEST_F(PathProbeTest, ReadAndWriteRightsAreThoseOfTheUser) {
  dir_.Put("write-only.dat", "secret");
  dir_.Put("read-only.dat", "kept");
  dir_.Put("both.dat", "open");
  ASSERT_EQ(::chmod(dir_.Path("write-only.dat").c_str(), 0222), 0);
  ASSERT_EQ(::chmod(dir_.Path("read-only.dat").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.Path("both.dat").c_str(), 0666), 0);
  // Mode 0700 shuts out everyone but the owner, so the child cannot search the folder although it
  // may know the name inside.
  ASSERT_EQ(::mkdir(dir_.Path("closed").c_str(), 0700), 0);
  dir_.Put("closed/inside.dat", "hidden");
  // The child returns the number of wrong answers, so zero means that all of them held.
  const int faults = InChildWithoutPrivileges([this]() {
    int wrong = 0;
    const PathProbe write_only = fs_.Probe(dir_.Path("write-only.dat"));
    wrong += !(write_only.exists() && !write_only.readable && write_only.writable);
    const PathProbe read_only = fs_.Probe(dir_.Path("read-only.dat"));
    wrong += !(read_only.exists() && read_only.readable && !read_only.writable);
    const PathProbe both = fs_.Probe(dir_.Path("both.dat"));
    wrong += !(both.readable && both.writable);
    // A folder that may not be searched hides whether a name in it exists.
    const PathProbe hidden = fs_.Probe(dir_.Path("closed/inside.dat"));
    // The probe may not claim Missing here: EACCES leaves the question open, so the answer is
    // Unreachable with the error kept.
    wrong += !(hidden.kind == PathKind::Unreachable && hidden.error == EACCES);
    // The old question, which opens the file, says that a write-only file is not there.
    wrong += fs_.OpenForReading(dir_.Path("write-only.dat")) != nullptr;
    return wrong;
  });
  EXPECT_EQ(faults, 0);
}

}  // namespace
}  // namespace morvalix
