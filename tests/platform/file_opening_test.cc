// Opening files by the machine's own names: what a name stands for before it is opened (stat and
// lstat, not read access), an input opened once with the facts of what is read, why an output is
// refused before anything is written, and which replaced files are written in place to keep
// their identity (other hard links, an owner the user cannot give, extended attributes), with
// the permission bits of a data file and of a script.

#include "platform/file_opening.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include "platform/real_file_system.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

using testing::InChildWithoutPrivileges;

// A user other than nobody and root, who owns the shared file.
constexpr uid_t kOwner = 4242;
constexpr gid_t kOwnerGroup = 4242;

// What a name stands for: existence asked of the file system, not of read access. A file that may
// be written but not read exists, a folder is a folder, a link that points nowhere is told apart.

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
  ASSERT_EQ(::symlink("loop", dir_.Path("loop").c_str()), 0);
  ASSERT_EQ(::link(dir_.Path("file.dat").c_str(), dir_.Path("hard.dat").c_str()), 0);
  struct Case {
    std::string path;
    PathKind kind;
    bool exists;
    bool is_link;
  };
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
  ASSERT_EQ(::mkdir(dir_.Path("closed").c_str(), 0700), 0);
  dir_.Put("closed/inside.dat", "hidden");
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
    wrong += !(hidden.kind == PathKind::Unreachable && hidden.error == EACCES);
    // Opened as an input, as the input question opens it, a write-only file is refused.
    const InputOpening input = fs_.OpenInput(dir_.Path("write-only.dat"), nullptr);
    wrong += input.file != nullptr || input.failure != OpenFailure::AccessDenied;
    return wrong;
  });
  EXPECT_EQ(faults, 0);
}

// An input is opened once, and its facts come from the descriptor that is read.

class InputOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }

  RealFileSystem fs_;
  testing::ScratchFolder dir_{"morvalix-files-", testing::ScratchUse::kWithNobody};
};

TEST_F(InputOpeningTest, ARegularFileIsOpenedOnceWithTheFactsOfWhatIsRead) {
  dir_.Put("data.dat", "X Y\n1 2\n");
  const InputOpening opening = fs_.OpenInput(dir_.Path("data.dat"), nullptr);
  ASSERT_NE(opening.file, nullptr);
  EXPECT_TRUE(opening.facts.is_regular);
  EXPECT_EQ(opening.facts.size, 8);
  EXPECT_EQ(opening.facts.inode, dir_.Stat("data.dat").st_ino);
  // Replaced under its name after the opening: the file that was found is the one read.
  dir_.Put("data.dat.new", "other");
  ASSERT_EQ(::rename(dir_.Path("data.dat.new").c_str(), dir_.Path("data.dat").c_str()), 0);
  char buffer[64];
  EXPECT_EQ(opening.file->Read(buffer, sizeof buffer), 8);
  EXPECT_EQ(std::string(buffer, 3), "X Y");
}

TEST_F(InputOpeningTest, AnInputThatCannotBeOpenedSaysWhy) {
  ASSERT_EQ(::mkdir(dir_.Path("folder").c_str(), 0755), 0);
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
  const int faults = testing::InChildWithoutPrivileges([this, &cases]() {
    int wrong = 0;
    for (const Case& c : cases) wrong += fs_.OpenInput(dir_.Path(c.name), nullptr).failure != c.failure;
    return wrong;
  });
  EXPECT_EQ(faults, 0);
}

// Why an output is refused before anything is written.

class OutputOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }

  RealFileSystem fs_;
  testing::ScratchFolder dir_{"morvalix-files-", testing::ScratchUse::kWithNobody};
};

TEST_F(OutputOpeningTest, RefusalsSayWhyBeforeAnythingIsWritten) {
  ASSERT_EQ(::mkdir(dir_.Path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("none.dat", dir_.Path("dangling.dat").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir_.Path("pipe").c_str(), 0600), 0);
  struct Case {
    std::string name;
    OpenFailure failure;
  };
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
  }
  EXPECT_TRUE(S_ISLNK(dir_.Stat("dangling.dat").st_mode)) << "a link is never replaced by a file";
  EXPECT_EQ(dir_.Names(), "dangling.dat\nfolder\npipe\n");
}

TEST_F(OutputOpeningTest, RefusalsForAnOrdinaryUser) {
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
  const int faults = InChildWithoutPrivileges([this]() {
    int wrong = 0;
    wrong += fs_.OpenOutput(dir_.Path("read-only.dat"), nullptr).failure != OpenFailure::AccessDenied;
    wrong += fs_.OpenOutput(dir_.Path("closed/writable.dat"), nullptr).failure != OpenFailure::FolderRefusesTemporary;
    wrong += fs_.OpenOutput(dir_.Path("closed/new.dat"), nullptr).failure != OpenFailure::AccessDenied;
    const OutputOpening foreign = fs_.OpenOutput(dir_.Path("closed/foreign.dat"), nullptr);
    wrong += foreign.failure != OpenFailure::CopyNotKept || foreign.copy != CopyObstacle::FolderRefuses;
    return wrong;
  });
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(dir_.Get("closed/writable.dat"), "kept 1");
  EXPECT_EQ(dir_.Get("read-only.dat"), "kept 2");
  EXPECT_EQ(dir_.Get("closed/foreign.dat"), "kept 3");
}

// A save keeps the identity of the file it replaces: other hard links, an owner the user cannot
// give, extended attributes. Such a file is written in place, after a copy of its old content;
// where no copy can be kept, it is not written at all.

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

// A script written with the safe save is put in place ready to be run: a new one with the bits
// 0755 less the umask, a replaced one with its own bits and the execute bit of each class that
// may read it.

class ProgramOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }
  void TearDown() override { ::umask(saved_umask_); }
  // Writes `content` as the program `name` under `mask`; true when it was put in place.
  bool Write(const std::string& name, const std::string& content, mode_t mask) {
    ::umask(mask);
    OutputOpening opening = fs_.OpenProgramOutput(dir_.Path(name));
    if (!opening.file) return false;
    const bool written = opening.file->Write(content);
    return opening.file->Close() && written;
  }
  mode_t Bits(const std::string& name) const { return dir_.Stat(name).st_mode & 07777; }

  RealFileSystem fs_;
  testing::ScratchFolder dir_{"morvalix-files-", testing::ScratchUse::kWithNobody};
  mode_t saved_umask_ = ::umask(022);
};

TEST_F(ProgramOutputTest, ANewScriptMayBeRun) {
  const struct {
    mode_t mask;
    mode_t bits;
  } cases[] = {{022, 0755}, {077, 0700}, {002, 0755}, {027, 0750}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    const std::string name = "new" + std::to_string(c.mask) + ".sh";
    ASSERT_TRUE(Write(name, "#!/bin/sh\n", c.mask));
    EXPECT_EQ(Bits(name), c.bits);
    EXPECT_EQ(dir_.Get(name), "#!/bin/sh\n");
  }
  EXPECT_EQ(dir_.Names(), "new18.sh\nnew2.sh\nnew23.sh\nnew63.sh\n") << "no temporary file is left";
}

TEST_F(ProgramOutputTest, AReplacedScriptMayBeRunByWhoeverMayReadIt) {
  const struct {
    mode_t old_bits;
    mode_t mask;
    mode_t bits;
  } cases[] = {{0600, 022, 0700}, {0644, 022, 0755}, {0644, 077, 0744}, {0640, 022, 0750}, {0755, 077, 0755}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.old_bits) + " " + std::to_string(c.mask));
    dir_.Put("rec.sh", "old");
    ASSERT_EQ(::chmod(dir_.Path("rec.sh").c_str(), c.old_bits), 0);
    ASSERT_TRUE(Write("rec.sh", "#!/bin/sh\n", c.mask));
    EXPECT_EQ(Bits("rec.sh"), c.bits);
    EXPECT_EQ(dir_.Get("rec.sh"), "#!/bin/sh\n");
  }
}

TEST_F(ProgramOutputTest, AScriptWrittenInPlaceKeepsItsIdentity) {
  dir_.Put("rec.sh", "old");
  ASSERT_EQ(::chmod(dir_.Path("rec.sh").c_str(), 0644), 0);
  ASSERT_EQ(::link(dir_.Path("rec.sh").c_str(), dir_.Path("other.sh").c_str()), 0);
  const ino_t inode = dir_.Stat("rec.sh").st_ino;
  ASSERT_TRUE(Write("rec.sh", "#!/bin/sh\n", 022));
  EXPECT_EQ(dir_.Stat("rec.sh").st_ino, inode);
  EXPECT_EQ(Bits("other.sh"), 0755);
  EXPECT_EQ(dir_.Get("other.sh"), "#!/bin/sh\n");
}

TEST_F(ProgramOutputTest, DataFilesStayWithoutExecuteBits) {
  ::umask(022);
  OutputOpening opening = fs_.OpenOutput(dir_.Path("out.dat"), nullptr);
  ASSERT_NE(opening.file, nullptr);
  ASSERT_TRUE(opening.file->Write("X\r\n"));
  ASSERT_TRUE(opening.file->Close());
  EXPECT_EQ(Bits("out.dat"), 0644);
}

}  // namespace
}  // namespace morvalix
