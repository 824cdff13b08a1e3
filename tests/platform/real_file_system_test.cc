/*
 * RealFileSystem is run against real files, links, FIFOs and devices, with the results checked by
 * plain system calls. An output to an ordinary file takes effect when Close succeeds, and one
 * destroyed before that leaves the old file; devices and FIFOs are written at once. Permission
 * checks run in a child as an ordinary user, since root passes the mode bits. The last tests set
 * $HOME through a guard that restores it, because the environment is shared by the whole process.
 */
#include "platform/real_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "dosutil/file_names.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

class RealFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path();
  }

  void Put(const std::string& name, const std::string& content) { folder_.Put(name, content); }
  std::string Get(const std::string& name) { return folder_.Get(name); }
  // The names in the folder in byte order, one a line.
  std::string Listing() { return folder_.Names(); }

  // Uses lstat, so a link is reported as a link and not as its target. A failure gives 0, which no
  // existing file can have because its type bits are set; the tests read 0 as "not there".
  mode_t ModeOf(const std::string& name) {
    struct stat st {};
    if (::lstat((dir_ + "/" + name).c_str(), &st) != 0) return 0;
    return st.st_mode;
  }

  RealFileSystem fs_;
  testing::ScratchFolder folder_{"morvalix-fs-"};
  std::string dir_;
};

using testing::kNobodyGroup;
using testing::kNobodyUser;

// Runs `body` in a child process in `folder`, with the rights of nobody when the tests run as
// root. The child enters the folder first: nobody may not be able to pass the folders above it
// (a temporary folder of mode 0700), so the body names what is in it by relative names.
int InChildWithoutPrivileges(const std::string& folder, const std::function<int()>& body) {
  return testing::InChild(body, {.as_nobody = true, .folder = folder});
}

TEST_F(RealFileSystemTest, ReadsFilesButNotDirectories) {
  Put("a.dat", "hello");
  auto in = fs_.OpenInput(dir_ + "/a.dat", nullptr).file;
  ASSERT_NE(in, nullptr);
  char buf[16];
  EXPECT_EQ(in->Read(buf, sizeof buf), 5);
  // The first read returned fewer bytes than the buffer holds; the end of the file shows as a
  // count of 0, not as an error.
  EXPECT_EQ(in->Read(buf, sizeof buf), 0);
  const InputOpening folder = fs_.OpenInput(dir_, nullptr);
  EXPECT_EQ(folder.file, nullptr);
  EXPECT_EQ(folder.failure, OpenFailure::IsDirectory);
  const InputOpening none = fs_.OpenInput(dir_ + "/none", nullptr);
  EXPECT_EQ(none.file, nullptr);
  EXPECT_EQ(none.failure, OpenFailure::Missing);
  EXPECT_EQ(FileSizeInBytes(fs_, dir_ + "/a.dat"), 5);
  // A folder has no size as a file, so the answer is -1, which cannot be mistaken for an empty
  // file.
  EXPECT_EQ(FileSizeInBytes(fs_, dir_), -1);
}

TEST_F(RealFileSystemTest, ReplacesAFileOnlyWhenClosedAndKeepsItsMode) {
  Put("out.dat", "old contents");
  // Set before the output is opened, since the replacement must take over the mode of the file it
  // finds.
  ASSERT_EQ(::chmod((dir_ + "/out.dat").c_str(), 0640), 0);
  {
    auto out = fs_.OpenOutput(dir_ + "/out.dat", nullptr).file;
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->Write("new"));
    EXPECT_EQ(Get("out.dat"), "old contents") << "nothing changes before the close";
    EXPECT_TRUE(out->Close());
  }
  EXPECT_EQ(Get("out.dat"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir_ + "/out.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Listing(), "out.dat\n") << "no temporary file is left";
}

TEST_F(RealFileSystemTest, AnUnfinishedSaveLeavesThePreviousFile) {
  Put("out.dat", "old contents");
  {
    // The output lives in this inner block so that it is destroyed, without Close, before the
    // folder is looked at. Destroying it has to discard both the data and the temporary file.
    auto out = fs_.OpenOutput(dir_ + "/out.dat", nullptr).file;
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->Write(std::string(5000, 'x')));
    // The program ended (a write error elsewhere) without closing the file.
  }
  EXPECT_EQ(Get("out.dat"), "old contents");
  EXPECT_EQ(Listing(), "out.dat\n");
}

TEST_F(RealFileSystemTest, ANewFileGetsTheModeThatTheUmaskLeaves) {
  const mode_t before = ::umask(027);
  // The umask is put back straight after the open, so the one in force at the opening must decide
  // the mode, not the one at Close. Here 0666 without the bits of 027 leaves 0640.
  auto out = fs_.OpenOutput(dir_ + "/new.dat", nullptr).file;
  ::umask(before);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Write("data\r\n"));
  EXPECT_TRUE(out->Close());
  EXPECT_EQ(Get("new.dat"), "data\r\n");
  EXPECT_EQ(ModeOf("new.dat") & 07777, 0640u);
  EXPECT_EQ(FileSizeInBytes(fs_, dir_ + "/new.dat"), 6);
  EXPECT_EQ(Listing(), "new.dat\n");
}

TEST_F(RealFileSystemTest, ALinkKeepsPointingAtTheReplacedFile) {
  Put("real.dat", "old");
  // The link's text is relative, so it has to be resolved from the folder of the link and not from
  // the current directory of the process.
  ASSERT_EQ(::symlink("real.dat", (dir_ + "/link.dat").c_str()), 0);
  auto out = fs_.OpenOutput(dir_ + "/link.dat", nullptr).file;
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Write("replaced"));
  EXPECT_TRUE(out->Close());
  EXPECT_TRUE(S_ISLNK(ModeOf("link.dat")));
  EXPECT_EQ(Get("real.dat"), "replaced");
  EXPECT_EQ(FileSizeInBytes(fs_, dir_ + "/link.dat"), 8) << "the size is that of the new file";
}

TEST_F(RealFileSystemTest, TheReplacementKeepsTheOwner) {
  // The new contents may sit in a new inode, which would belong to root; the owner and group
  // therefore have to be carried over from the old file.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  Put("shared.dat", "old");
  ASSERT_EQ(::chown((dir_ + "/shared.dat").c_str(), kNobodyUser, kNobodyGroup), 0);
  auto out = fs_.OpenOutput(dir_ + "/shared.dat", nullptr).file;
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Write("new"));
  EXPECT_TRUE(out->Close());
  struct stat st {};
  ASSERT_EQ(::stat((dir_ + "/shared.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobodyUser);
  EXPECT_EQ(st.st_gid, kNobodyGroup);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(RealFileSystemTest, AFileOrFolderThatMayNotBeWrittenIsRefusedAndLeftAsItWas) {
  // A read-only file in a writable folder; a writable file and a new name in a read-only folder.
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir_ + "/open").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir_ + "/closed").c_str(), 0755), 0);
  Put("open/read-only.dat", "kept 1");
  Put("closed/writable.dat", "kept 2");
  ASSERT_EQ(::chmod((dir_ + "/open/read-only.dat").c_str(), 0444), 0);
  // As root, the test gives everything to nobody, so that the child is the owner and the owner's
  // mode bits decide. Otherwise the child would be judged by the bits for others, and the allowed
  // case in the open folder would fail.
  if (::geteuid() == 0) {
    for (const char* name : {"/open", "/closed", "/open/read-only.dat", "/closed/writable.dat"})
      ASSERT_EQ(::chown((dir_ + name).c_str(), kNobodyUser, kNobodyGroup), 0);
  }
  // Done last, because the test's own user could no longer put files into the folder after this
  // when it is not root.
  ASSERT_EQ(::chmod((dir_ + "/closed").c_str(), 0555), 0);
  const int refused = InChildWithoutPrivileges(dir_, [this]() {
    int faults = 0;
    // Three refusals: a file whose own mode forbids writing, a writable file whose folder takes no
    // temporary file, and a new name in that same folder. Each one that opens counts as a fault.
    for (const char* name : {"open/read-only.dat", "closed/writable.dat", "closed/new.dat"})
      faults += fs_.OpenOutput(name, nullptr).file != nullptr;
    return faults;
  });
  EXPECT_EQ(refused, 0);
  // Shows that the refusals above come from the modes and not from the child's setup. Closing
  // without a write is a complete save and must succeed.
  const int allowed = InChildWithoutPrivileges(dir_, [this]() {
    auto out = fs_.OpenOutput("open/new.dat", nullptr).file;
    return out != nullptr && out->Close() ? 0 : 1;
  });
  EXPECT_EQ(allowed, 0) << "the same user may write beside them";
  EXPECT_EQ(Get("open/read-only.dat"), "kept 1");
  EXPECT_EQ(Get("closed/writable.dat"), "kept 2");
  EXPECT_EQ(Listing(), "closed\nopen\n");
  // Zero from ModeOf means that the refused name was not created.
  EXPECT_EQ(ModeOf("closed/new.dat"), 0u);
  ::chmod((dir_ + "/closed").c_str(), 0755);
}

TEST_F(RealFileSystemTest, AFifoIsWrittenDirectlyAndOneThatNobodyReadsIsRefusedAtOnce) {
  const std::string fifo = dir_ + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A plain open for writing waits until a FIFO has a reader, possibly for ever. The time limit
  // shows that the refusal comes without such a wait.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fs_.OpenOutput(fifo, nullptr).file, nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto out = fs_.OpenOutput(fifo, nullptr).file;
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Write("through"));
  char buffer[16] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7) << "a FIFO gets each write at once";
  EXPECT_TRUE(out->Close());
  ::close(reader);
  EXPECT_TRUE(S_ISFIFO(ModeOf("pipe")));
}

TEST_F(RealFileSystemTest, WritesDevicesDirectlyAndReportsAFullDevice) {
  auto out = fs_.OpenOutput("/dev/full", nullptr).file;
  ASSERT_NE(out, nullptr);
  bool ok = out->Write(std::string(100, 'x'));
  // Close stands first in the condition so that it runs even when the write has failed; the other
  // order would skip it. The error may show in either call.
  ok = out->Close() && ok;
  EXPECT_FALSE(ok);
  // A name that leads to the full device is written there and stays a link.
  ASSERT_EQ(::symlink("/dev/full", (dir_ + "/full.dat").c_str()), 0);
  auto linked = fs_.OpenOutput(dir_ + "/full.dat", nullptr).file;
  ASSERT_NE(linked, nullptr);
  EXPECT_FALSE(linked->Write(std::string(3000, 'x')));
  // Destroyed without Close after a failed write. The cleanup must not remove or replace the link,
  // as there is no temporary file behind a direct output.
  linked.reset();
  EXPECT_TRUE(S_ISLNK(ModeOf("full.dat")));
  EXPECT_EQ(Listing(), "full.dat\n");
  auto null = fs_.OpenOutput("/dev/null", nullptr).file;
  ASSERT_NE(null, nullptr);
  EXPECT_TRUE(null->Write("abc"));
  EXPECT_TRUE(null->Close());
}

TEST_F(RealFileSystemTest, PrinterWithoutReaderIsNotReady) {
  const std::string fifo = dir_ + "/lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody reads the FIFO, so the write cannot be delivered and the answer is false, the same as
  // for a device that is missing.
  EXPECT_FALSE(fs_.WriteToDeviceWithin(fifo, "    \r", 2000));
  EXPECT_FALSE(fs_.WriteToDeviceWithin(dir_ + "/no-such-device", "    \r", 2000));
  EXPECT_FALSE(PrinterReady(fs_, "LPT4")) << "no printer device on this machine";
  // A device that takes the bytes gives true, so the refusals above are not just the answer to
  // every call.
  EXPECT_TRUE(fs_.WriteToDeviceWithin("/dev/null", "    \r", 2000));
}

// Sets $HOME for one test and puts back what was there.
class HomeVariable {
 public:
  // The value is copied into a string because a later setenv may invalidate the pointer from
  // getenv. had_ must be declared before kept_, whose initializer reads it.
  HomeVariable() : had_(std::getenv("HOME") != nullptr), kept_(had_ ? std::getenv("HOME") : "") {}
  // had_ keeps an unset variable apart from an empty one, so an unset HOME is removed again and
  // not left as an empty string.
  ~HomeVariable() { Set(had_ ? kept_.c_str() : nullptr); }
  HomeVariable(const HomeVariable&) = delete;
  HomeVariable& operator=(const HomeVariable&) = delete;
  void Set(const char* home) {
    if (home != nullptr) {
      ::setenv("HOME", home, 1);
    } else {
      ::unsetenv("HOME");
    }
  }

 private:
  bool had_;
  std::string kept_;
};

// $HOME names the home folder when it is an absolute path; an unset or relative one leaves the
// answer to the account database, which names some absolute folder for every user.
TEST(RealFileSystemHome, HomeFromTheEnvironmentOrTheAccount) {
  HomeVariable variable;
  RealFileSystem fs{NameCodec(NameEncoding::AsIs)};
  struct Case {
    const char* name;
    const char* home;      // null: unset
    std::string expected;  // empty: the account's folder
  };
  // A closing slash is dropped, except from the root, where nothing would remain. Relative, empty
  // and unset values all fall back to the account's folder.
  const Case cases[] = {
      {"absolute", "/srv/data folder", "/srv/data folder"},
      {"closing slash", "/srv/data/", "/srv/data"},
      {"the root", "/", "/"},
      {"relative", "data", ""},
      {"empty", "", ""},
      {"unset", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    variable.Set(c.home);
    const std::string home = fs.HomeDirectory();
    if (!c.expected.empty()) {
      EXPECT_EQ(home, c.expected);
    } else {
      // The account's folder depends on the machine, so the test asks just for a non-empty
      // absolute path. Asserting that it is not empty first keeps front() valid.
      ASSERT_FALSE(home.empty());
      EXPECT_EQ(home.front(), '/');
    }
  }
}

TEST(RealFileSystemHome, AHomeInUtf8ComesBackAsCodePage437) {
  HomeVariable variable;
  variable.Set("/home/j\xc3\xa4rvi");
  // The environment holds system bytes, so they pass through the codec like a file name: C3 A4
  // becomes the single byte 84.
  EXPECT_EQ(RealFileSystem(NameCodec(NameEncoding::Utf8)).HomeDirectory(), "/home/j\x84rvi");
}

}  // namespace
}  // namespace morvalix
