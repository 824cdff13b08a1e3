// Existence asked of the file system (stat and lstat), not of read access: a file that may be
// written but not read exists, a folder is a folder, a link that points nowhere is told apart.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs_test_support.h"
#include "platform/real_file_system.h"

namespace morvalix {
namespace {

using testing::InChildWithoutPrivileges;

class PathProbeTest : public testing::ScratchFolder {
 protected:
  RealFileSystem fs_;
};

TEST_F(PathProbeTest, EachKindOfName) {
  Put("file.dat", "12345");
  ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("file.dat", Path("link.dat").c_str()), 0);
  ASSERT_EQ(::symlink("none.dat", Path("dangling.dat").c_str()), 0);
  ASSERT_EQ(::symlink("loop", Path("loop").c_str()), 0);
  ASSERT_EQ(::link(Path("file.dat").c_str(), Path("hard.dat").c_str()), 0);
  struct Case {
    std::string path;
    PathKind kind;
    bool exists;
    bool is_link;
  };
  const Case cases[] = {
      {Path("file.dat"), PathKind::Regular, true, false},
      {Path("folder"), PathKind::Directory, true, false},
      {Path("pipe"), PathKind::Fifo, true, false},
      {"/dev/null", PathKind::CharacterDevice, true, false},
      {Path("link.dat"), PathKind::Regular, true, true},
      {Path("dangling.dat"), PathKind::DanglingLink, false, true},
      {Path("loop"), PathKind::Unreachable, false, true},
      {Path("none.dat"), PathKind::Missing, false, false},
      {Path("file.dat/below"), PathKind::Missing, false, false},
      {Path("none/below.dat"), PathKind::Missing, false, false},
      {"", PathKind::Missing, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PathProbe probe = fs_.Probe(c.path);
    EXPECT_EQ(probe.kind, c.kind);
    EXPECT_EQ(probe.exists(), c.exists);
    EXPECT_EQ(probe.is_link, c.is_link);
  }
  const PathProbe file = fs_.Probe(Path("link.dat"));
  EXPECT_EQ(file.size, 5);
  EXPECT_EQ(file.links, 2u);
  EXPECT_EQ(file.inode, Stat("file.dat").st_ino) << "the link is followed";
  EXPECT_EQ(fs_.Probe(Path("none.dat")).error, ENOENT);
}

TEST_F(PathProbeTest, ReadAndWriteRightsAreThoseOfTheUser) {
  Put("write-only.dat", "secret");
  Put("read-only.dat", "kept");
  Put("both.dat", "open");
  ASSERT_EQ(::chmod(Path("write-only.dat").c_str(), 0222), 0);
  ASSERT_EQ(::chmod(Path("read-only.dat").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(Path("both.dat").c_str(), 0666), 0);
  ASSERT_EQ(::mkdir(Path("closed").c_str(), 0700), 0);
  Put("closed/inside.dat", "hidden");
  const int faults = InChildWithoutPrivileges([this]() {
    int wrong = 0;
    const PathProbe write_only = fs_.Probe(Path("write-only.dat"));
    wrong += !(write_only.exists() && !write_only.readable && write_only.writable);
    const PathProbe read_only = fs_.Probe(Path("read-only.dat"));
    wrong += !(read_only.exists() && read_only.readable && !read_only.writable);
    const PathProbe both = fs_.Probe(Path("both.dat"));
    wrong += !(both.readable && both.writable);
    // A folder that may not be searched hides whether a name in it exists.
    const PathProbe hidden = fs_.Probe(Path("closed/inside.dat"));
    wrong += !(hidden.kind == PathKind::Unreachable && hidden.error == EACCES);
    // The old question, which opens the file, says that a write-only file is not there.
    wrong += fs_.OpenForReading(Path("write-only.dat")) != nullptr;
    return wrong;
  });
  EXPECT_EQ(faults, 0);
}

}  // namespace
}  // namespace morvalix
