// A save keeps the identity of the file it replaces: other hard links, an owner the user cannot
// give, extended attributes. Such a file is written in place, with a copy of its old content kept
// beside it until the new one is on the disk, and put back from that copy if writing fails.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include "platform/real_file_system.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"
#include "support/small_tmpfs.h"

namespace morvalix {
namespace {

using testing::InChildWithoutPrivileges;

// A user other than nobody and root, who owns the shared file.
constexpr uid_t kOwner = 4242;
constexpr gid_t kOwnerGroup = 4242;

class FileIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }

  // Saves `content` over `name`; true when the save reported success.
  bool Save(const std::string& name, const std::string& content) {
    OutputOpening opening = fs_.OpenOutput(dir_.Path(name), nullptr);
    if (!opening.file) return false;
    const bool written = opening.file->Write(content);
    return opening.file->Close() && written && opening.file->Status().target == TargetState::Replaced;
  }

  RealFileSystem fs_;
  testing::ScratchFolder dir_{"morvalix-files-", testing::ScratchUse::kWithNobody};
};

TEST_F(FileIdentityTest, AHardLinkedFileKeepsItsInodeAndEveryNameSeesTheNewContent) {
  dir_.Put("data.dat", "old contents, longer than the new");
  ASSERT_EQ(::link(dir_.Path("data.dat").c_str(), dir_.Path("other.dat").c_str()), 0);
  const ino_t inode = dir_.Stat("data.dat").st_ino;
  ASSERT_TRUE(Save("data.dat", "new"));
  EXPECT_EQ(dir_.Stat("data.dat").st_ino, inode);
  EXPECT_EQ(dir_.Stat("data.dat").st_nlink, 2u);
  EXPECT_EQ(dir_.Get("other.dat"), "new");
  EXPECT_EQ(dir_.Names(), "data.dat\nother.dat\n") << "the copy of the old content is gone";

  // Through a symbolic link, which stays a link.
  ASSERT_EQ(::symlink("data.dat", dir_.Path("link.dat").c_str()), 0);
  ASSERT_TRUE(Save("link.dat", std::string(10000, 'z')));
  EXPECT_TRUE(S_ISLNK(dir_.Stat("link.dat").st_mode));
  EXPECT_EQ(dir_.Stat("data.dat").st_ino, inode);
  EXPECT_EQ(dir_.Get("other.dat"), std::string(10000, 'z'));
}

TEST_F(FileIdentityTest, AFileOfAnotherOwnerKeepsItsOwnerAndInode) {
  dir_.Put("shared.dat", "old");
  ASSERT_EQ(::chown(dir_.Path("shared.dat").c_str(), kOwner, kOwnerGroup), 0);
  ASSERT_EQ(::chmod(dir_.Path("shared.dat").c_str(), 0666), 0);
  const ino_t inode = dir_.Stat("shared.dat").st_ino;
  EXPECT_EQ(InChildWithoutPrivileges([this]() { return Save("shared.dat", "written by nobody") ? 0 : 1; }), 0);
  const struct stat st = dir_.Stat("shared.dat");
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(st.st_uid, kOwner);
  EXPECT_EQ(st.st_gid, kOwnerGroup);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(dir_.Get("shared.dat"), "written by nobody");
  EXPECT_EQ(dir_.Names(), "shared.dat\n");
}

TEST_F(FileIdentityTest, ExtendedAttributesStayOnTheFile) {
  dir_.Put("tagged.dat", "old");
  if (::setxattr(dir_.Path("tagged.dat").c_str(), "user.origin", "lab", 3, 0) != 0)
    GTEST_SKIP() << "this file system keeps no user attributes";
  const ino_t inode = dir_.Stat("tagged.dat").st_ino;
  ASSERT_TRUE(Save("tagged.dat", "new"));
  EXPECT_EQ(dir_.Stat("tagged.dat").st_ino, inode);
  char value[8] = {};
  EXPECT_EQ(::getxattr(dir_.Path("tagged.dat").c_str(), "user.origin", value, sizeof value), 3);
  EXPECT_STREQ(value, "lab");
  EXPECT_EQ(dir_.Get("tagged.dat"), "new");
}

TEST_F(FileIdentityTest, APlainFileOfTheUserIsReplacedByRename) {
  dir_.Put("mine.dat", "old");
  const ino_t inode = dir_.Stat("mine.dat").st_ino;
  ASSERT_TRUE(Save("mine.dat", "new"));
  EXPECT_NE(dir_.Stat("mine.dat").st_ino, inode);
  EXPECT_EQ(dir_.Get("mine.dat"), "new");
}

// The opening of `path` by nobody, as one number: its failure, and the obstacle to the copy.
int RefusalOf(RealFileSystem& fs, const std::string& path) {
  return InChildWithoutPrivileges([&fs, &path]() {
    const OutputOpening opening = fs.OpenOutput(path, nullptr);
    return static_cast<int>(opening.failure) * 8 + static_cast<int>(opening.copy);
  });
}

int Refusal(OpenFailure failure, CopyObstacle copy) { return static_cast<int>(failure) * 8 + static_cast<int>(copy); }

TEST_F(FileIdentityTest, AHardLinkedFileThatCannotBeReadIsNotWrittenWithoutACopy) {
  dir_.Put("data.dat", "old");
  ASSERT_EQ(::link(dir_.Path("data.dat").c_str(), dir_.Path("other.dat").c_str()), 0);
  ASSERT_EQ(::chmod(dir_.Path("data.dat").c_str(), 0222), 0);
  EXPECT_EQ(RefusalOf(fs_, dir_.Path("data.dat")), Refusal(OpenFailure::CopyNotKept, CopyObstacle::Unreadable));
  EXPECT_EQ(dir_.Get("other.dat"), "old");
  EXPECT_EQ(dir_.Names(), "data.dat\nother.dat\n");
}

TEST_F(FileIdentityTest, AHardLinkedFileInAFolderThatTakesNoNewFileIsNotWrittenWithoutACopy) {
  ASSERT_EQ(::mkdir(dir_.Path("shut").c_str(), 0755), 0);
  dir_.Put("shut/data.dat", "old");
  ASSERT_EQ(::chmod(dir_.Path("shut/data.dat").c_str(), 0666), 0);
  ASSERT_EQ(::link(dir_.Path("shut/data.dat").c_str(), dir_.Path("other.dat").c_str()), 0);
  EXPECT_EQ(RefusalOf(fs_, dir_.Path("shut/data.dat")), Refusal(OpenFailure::CopyNotKept, CopyObstacle::FolderRefuses));
  // A file of the user's own there is refused for its temporary file, as before.
  dir_.Put("shut/own.dat", "old");
  ASSERT_EQ(::chown(dir_.Path("shut/own.dat").c_str(), testing::kNobodyUser, testing::kNobodyGroup), 0);
  EXPECT_EQ(RefusalOf(fs_, dir_.Path("shut/own.dat")),
            Refusal(OpenFailure::FolderRefusesTemporary, CopyObstacle::None));
  EXPECT_EQ(dir_.Get("other.dat"), "old");
  EXPECT_EQ(testing::FolderNames(dir_.Path("shut")), "data.dat\nown.dat\n");
}

TEST_F(FileIdentityTest, TheProbeTellsWhichFilesASaveWritesInPlace) {
  dir_.Put("plain.dat", "x");
  dir_.Put("linked.dat", "x");
  ASSERT_EQ(::link(dir_.Path("linked.dat").c_str(), dir_.Path("linked-too.dat").c_str()), 0);
  dir_.Put("foreign.dat", "x");
  ASSERT_EQ(::chown(dir_.Path("foreign.dat").c_str(), kOwner, kOwnerGroup), 0);
  dir_.Put("nobodys.dat", "x");
  ASSERT_EQ(::chown(dir_.Path("nobodys.dat").c_str(), testing::kNobodyUser, testing::kNobodyGroup), 0);
  ASSERT_EQ(::symlink("linked.dat", dir_.Path("link.dat").c_str()), 0);
  const struct {
    const char* name;
    bool in_place;  // for nobody
  } cases[] = {
      {"plain.dat", true},                                               // root's: nobody cannot give it its owner
      {"nobodys.dat", false}, {"linked.dat", true}, {"link.dat", true},  // the file it names
      {"foreign.dat", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.Path(c.name);
    EXPECT_EQ(InChildWithoutPrivileges([this, &path]() { return fs_.Probe(path).written_in_place ? 1 : 0; }),
              c.in_place ? 1 : 0);
  }
  // Root may give any owner: only the links count then.
  EXPECT_FALSE(fs_.Probe(dir_.Path("foreign.dat")).written_in_place);
  EXPECT_TRUE(fs_.Probe(dir_.Path("linked.dat")).written_in_place);
  EXPECT_FALSE(fs_.Probe(dir_.path()).written_in_place) << "a folder is never written";
}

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
  EXPECT_FALSE(opening.file->Close());
  const OutputStatus status = opening.file->Status();
  EXPECT_EQ(status.target, TargetState::Intact);
  EXPECT_EQ(status.failed, OutputStep::Place);
  EXPECT_EQ(status.error, ENOSPC);
  EXPECT_TRUE(status.kept_copy.empty());
  EXPECT_EQ(disk.Read("data.dat"), old_content);
  EXPECT_EQ(disk.Read("other.dat"), old_content);
  struct stat after {};
  ASSERT_EQ(::stat(disk.Path("data.dat").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(disk.Names(), "data.dat\nother.dat\n") << "neither the copy nor the temporary file is left";
}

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
