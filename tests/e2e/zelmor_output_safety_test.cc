// Runs of the zelmor binary that must never lose a file: the output file is replaced whole or not
// at all (a full disk, a file-size limit, a full device, a signal, SIGKILL), keeps its permission
// bits, its owner and group, and its other hard links, is reached through a link; and a source
// that shrinks while it is read is an error.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/file_bytes.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"
#include "support/small_tmpfs.h"
#include "support/wait_until.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;
using morvalix::testing::Launch;
using morvalix::testing::ProcessRun;
using morvalix::testing::ReadFile;
using morvalix::testing::RunningProcess;
using morvalix::testing::RunProcess;
using morvalix::testing::ScratchFolder;
using morvalix::testing::ScratchUse;
using morvalix::testing::StandardOutput;
using morvalix::testing::WriteFile;

// A previous output with every byte value, so that any change to it shows.
std::string PreviousContent() {
  std::string content;
  for (int i = 0; i < 3000; ++i) content += static_cast<char>(i * 7 % 256);
  return content;
}

// A source whose output is about 20 times its size: 10000 rows of four values.
std::string LargeSource() {
  std::string text = "A B C D\n";
  for (int i = 0; i < 10000; ++i) text += "1 2 3 4\n";
  return text;
}

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// How the tests start zelmor: in `folder`, with `args` and `input`, its streams caught apart.
Launch Started(const std::string& folder, const std::vector<std::string>& args, const std::string& input) {
  Launch launch;
  launch.program = ZELMOR_BINARY;
  launch.folder = folder;
  launch.arguments = args;
  launch.input = input;
  launch.errors_apart = true;
  return launch;
}

// The file that a running zelmor writes its output to before it is put in place, as /proc shows
// it.
struct HeldTemporary {
  bool held = false;     // the process holds such a file open
  bool unnamed = false;  // the file has no name in the folder
  long long size = 0;    // the bytes written to it so far
};

// The temporary file that process `pid` holds open in `folder` (its canonical path), found
// among its descriptors: one that leads to a file of the folder that has no name there or a name
// that begins with ".zelmor-".
HeldTemporary FindHeldTemporary(pid_t pid, const std::string& folder) {
  const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(descriptors, error)) {
    const fs::path target = fs::read_symlink(entry.path(), error);
    if (error || target.parent_path() != folder) continue;
    const std::string name = target.filename().string();
    constexpr std::string_view kGone = " (deleted)";
    const bool unnamed = name.size() > kGone.size() && name.ends_with(kGone);
    if (!unnamed && !name.starts_with(".zelmor-")) continue;
    struct stat file {};
    if (::stat(entry.path().c_str(), &file) != 0) continue;
    return {true, unnamed, static_cast<long long>(file.st_size)};
  }
  return {};
}

// Waits up to ten seconds until process `pid` holds a temporary file in `folder` with more than
// `size` bytes written to it, and returns it (held is false when that never came).
HeldTemporary WaitForHeldTemporary(pid_t pid, const std::string& folder, long long size = -1) {
  HeldTemporary found;
  morvalix::testing::WaitUntil([&] {
    found = FindHeldTemporary(pid, folder);
    return found.held && found.size > size;
  });
  return found.held && found.size > size ? found : HeldTemporary{};
}

class ZelmorOutput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }

  ProcessRun Zelmor(const std::vector<std::string>& args, const std::string& input = "\n",
                    long long file_size_limit = -1) {
    Launch launch = Started(dir_.path(), args, input);
    launch.file_size_limit = file_size_limit;
    return RunProcess(launch);
  }

  ScratchFolder dir_{"zelmor-test-"};
};

TEST_F(ZelmorOutput, TheOutputIsReplacedWholeAndKeepsItsPermissions) {
  WriteFile(dir_.Path("in.dat"), "X\n1\n");
  WriteFile(dir_.Path("out.dat"), PreviousContent());
  fs::permissions(dir_.Path("out.dat"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const ino_t before = InodeOf(dir_.Path("out.dat"));
  const ProcessRun run = Zelmor({"in.dat", "out.dat"}, "y\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(ReadFile(dir_.Path("out.dat")), " X                 \n 1.000000000000000 \n");
  EXPECT_NE(InodeOf(dir_.Path("out.dat")), before);  // a new file took the name, the old one was never written
  EXPECT_EQ(fs::status(dir_.Path("out.dat")).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(dir_.Names(".zelmor-"), "");
}

TEST_F(ZelmorOutput, ALinkLeadsToTheFileThatIsReplaced) {
  WriteFile(dir_.Path("in.dat"), "X\n1\n");
  fs::create_directory(dir_.Path("data"));
  WriteFile(dir_.Path("data/real.dat"), PreviousContent());
  fs::create_symlink("data/real.dat", dir_.Path("link.dat"));
  const ProcessRun run = Zelmor({"in.dat", "link.dat"}, "y\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(fs::is_symlink(dir_.Path("link.dat")));
  EXPECT_EQ(ReadFile(dir_.Path("data/real.dat")), " X                 \n 1.000000000000000 \n");
  EXPECT_EQ(dir_.Names(".zelmor-"), "");
}

TEST_F(ZelmorOutput, AFileSizeLimitLeavesThePreviousOutput) {
  WriteFile(dir_.Path("in.dat"), LargeSource());
  WriteFile(dir_.Path("out.dat"), PreviousContent());
  ProcessRun run = Zelmor({"in.dat", "out.dat"}, "y\n", 65536);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.errors,
            "Output file 'out.dat' already exist, owerwrite it? (Y,n) \n"
            "Cannot write output file 'out.dat': File too large\n");
  EXPECT_EQ(ReadFile(dir_.Path("out.dat")), PreviousContent());
  EXPECT_EQ(dir_.Names(".zelmor-"), "");

  run = Zelmor({"in.dat", "new.dat"}, "", 65536);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.errors, "Cannot write output file 'new.dat': File too large\n");
  EXPECT_FALSE(fs::exists(dir_.Path("new.dat")));
  EXPECT_EQ(dir_.Names(".zelmor-"), "");
}

// Rows of numbers whose output, about 7 MB, goes through many buffers written behind and rows
// converted on several threads before a write fails.
std::string ManyRows() {
  std::string text = "A B C D E F\n";
  for (int i = 0; i < 60000; ++i) text += std::to_string(i) + ".5 1.5E-3 -2.25 7e2 8 9.75E1\n";
  return text;
}

// A write that fails after megabytes have gone out is reported, never as success, and a replaced
// output stays as it was.
TEST_F(ZelmorOutput, AWriteThatFailsFarOnIsReported) {
  WriteFile(dir_.Path("in.dat"), ManyRows());
  struct FailureCase {
    std::string name;
    std::vector<std::string> args;
    std::string stdout_path;  // empty: standard output is caught
    long long file_size_limit;
    std::string err;
  };
  const std::string question = "Output file 'out.dat' already exist, owerwrite it? (Y,n) \n";
  const FailureCase cases[] = {
      {"a named output under a file-size limit",
       {"in.dat", "out.dat"},
       "",
       3 << 20,
       question + "Cannot write output file 'out.dat': File too large\n"},
      {"standard output to a file under a file-size limit",
       {"in.dat"},
       dir_.Path("stdout.dat"),
       3 << 20,
       "Cannot write standard output\n"},
      {"standard output to /dev/full", {"in.dat"}, "/dev/full", -1, "Cannot write standard output\n"},
      {"/dev/full named as the output",
       {"in.dat", "/dev/full"},
       "",
       -1,
       "Output file '/dev/full' already exist, owerwrite it? (Y,n) \n"
       "Cannot write output file '/dev/full': No space left on device\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_.Path("out.dat"), PreviousContent());
    Launch launch = Started(dir_.path(), c.args, "y\n");
    if (!c.stdout_path.empty()) {
      launch.output = StandardOutput::kToPath;
      launch.output_path = c.stdout_path;
    }
    launch.file_size_limit = c.file_size_limit;
    const ProcessRun run = RunProcess(launch);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.errors, c.err);
    EXPECT_EQ(ReadFile(dir_.Path("out.dat")), PreviousContent());
    EXPECT_EQ(dir_.Names(".zelmor-"), "");
  }
  EXPECT_EQ(fs::file_size(dir_.Path("stdout.dat")), std::uintmax_t{3} << 20);  // as far as the limit let it
}

TEST_F(ZelmorOutput, AFullDeviceIsReported) {
  WriteFile(dir_.Path("in.dat"), "X\n1\n");
  const ProcessRun run = Zelmor({"in.dat", "/dev/full"}, "\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.errors,
            "Output file '/dev/full' already exist, owerwrite it? (Y,n) \n"
            "Cannot write output file '/dev/full': No space left on device\n");
}

// A source whose output takes three pages of 4096 bytes: 151 lines of 77 bytes.
std::string ThreePageSource() {
  std::string text = "A B C D\n";
  for (int i = 0; i < 150; ++i) text += "1 2 3 4\n";
  return text;
}

TEST_F(ZelmorOutput, AFullFileSystemLeavesThePreviousOutput) {
  struct Case {
    const char* name;
    std::string source;
    std::int64_t room;  // bytes left free once the previous output is there
    bool linked;        // the output has a second name, so its new content is written in place
  };
  const Case cases[] = {
      {"replaced: no room at all", LargeSource(), 0, false},
      {"replaced: full half-way", LargeSource(), 8192, false},
      {"in place: no room for the new content", LargeSource(), 8192, true},
      {"in place: no room for the copy of the old content", ThreePageSource(), 3 * 4096, true},
      {"in place: the file cannot grow, so the old content is put back", ThreePageSource(), 4 * 4096, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_.Path("in.dat"), c.source);
    morvalix::testing::SmallTmpfs disk(256);
    MORVALIX_SKIP_UNLESS_MOUNTED(disk);
    disk.Write("out.dat", PreviousContent());
    if (c.linked) {
      ASSERT_EQ(::link(disk.Path("out.dat").c_str(), disk.Path("other.dat").c_str()), 0);
    }
    const ino_t before = InodeOf(disk.Path("out.dat"));
    ASSERT_TRUE(disk.FillLeaving(c.room));
    const ProcessRun run = Zelmor({"in.dat", disk.Path("out.dat")}, "y\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.errors, "Output file '" + disk.Path("out.dat") + "' already exist, owerwrite it? (Y,n) \n" +
                              "Cannot write output file '" + disk.Path("out.dat") + "': No space left on device\n");
    EXPECT_EQ(disk.Read("out.dat"), PreviousContent());
    EXPECT_EQ(InodeOf(disk.Path("out.dat")), before);
    if (c.linked) {
      EXPECT_EQ(disk.Read("other.dat"), PreviousContent());
    }
    EXPECT_EQ(disk.Names(), c.linked ? "other.dat\nout.dat\n" : "out.dat\n") << "no temporary file and no copy";
  }
}

TEST_F(ZelmorOutput, AHardLinkedOutputKeepsItsInodeAndTheOtherNameSeesTheNewContent) {
  WriteFile(dir_.Path("in.dat"), "X\n1\n");
  WriteFile(dir_.Path("out.dat"), PreviousContent());
  fs::create_hard_link(dir_.Path("out.dat"), dir_.Path("other.dat"));
  const ino_t before = InodeOf(dir_.Path("out.dat"));
  const ProcessRun run = Zelmor({"in.dat", "out.dat"}, "y\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.errors, "Output file 'out.dat' already exist, owerwrite it? (Y,n) \n");
  const std::string converted = " X                 \n 1.000000000000000 \n";
  EXPECT_EQ(ReadFile(dir_.Path("out.dat")), converted);
  EXPECT_EQ(ReadFile(dir_.Path("other.dat")), converted);
  EXPECT_EQ(InodeOf(dir_.Path("out.dat")), before);
  EXPECT_EQ(fs::hard_link_count(dir_.Path("out.dat")), 2u);
  EXPECT_EQ(dir_.Names(), "in.dat\nother.dat\nout.dat\n") << "no temporary file and no copy of the old content";
}

// Root may give the new file the owner and group of the old one, so it takes the old one's name;
// nobody may not, so the new content is written into the old file itself.
TEST(ZelmorOwnership, AFileOfAnotherOwnerKeepsItsOwnerGroupAndPermissions) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  constexpr uid_t kOwner = 4242;
  constexpr gid_t kOwnerGroup = 4343;
  struct Case {
    const char* name;
    bool as_nobody;
    mode_t mode;
    bool keeps_inode;
  };
  const Case cases[] = {
      {"root", false, 0640, false},
      {"nobody", true, 0666, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFolder shared("zelmor-owner-", ScratchUse::kWithNobody);
    ASSERT_TRUE(shared.made());
    const std::string& folder = shared.path();
    WriteFile(folder + "/in.dat", "X\n1\n");
    ASSERT_EQ(::chmod((folder + "/in.dat").c_str(), 0644), 0);
    WriteFile(folder + "/shared.dat", PreviousContent());
    ASSERT_EQ(::chown((folder + "/shared.dat").c_str(), kOwner, kOwnerGroup), 0);
    ASSERT_EQ(::chmod((folder + "/shared.dat").c_str(), c.mode), 0);
    const ino_t before = InodeOf(folder + "/shared.dat");
    const ProcessRun run =
        morvalix::testing::RunProgram(ZELMOR_BINARY, folder, {"in.dat", "shared.dat"}, "y\n", c.as_nobody);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "Output file 'shared.dat' already exist, owerwrite it? (Y,n) \n");
    struct stat after {};
    ASSERT_EQ(::stat((folder + "/shared.dat").c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, kOwner);
    EXPECT_EQ(after.st_gid, kOwnerGroup);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_ino == before, c.keeps_inode);
    EXPECT_EQ(ReadFile(folder + "/shared.dat"), " X                 \n 1.000000000000000 \n");
    EXPECT_EQ(shared.Names(), "in.dat\nshared.dat\n");
  }
}

// zelmor is held at a write to a pipe that nobody reads yet, having read only the start of its
// source; the source is cut short, then the pipe is read.
TEST_F(ZelmorOutput, ASourceThatShrinksWhileItIsReadIsAnError) {
  std::string source = "A B C D\n";
  while (source.size() < (8u << 20)) source += "1 2 3 4\n";
  WriteFile(dir_.Path("in.dat"), source);
  // Its standard output is a FIFO that the test opens only once zelmor writes to it.
  ASSERT_EQ(::mkfifo(dir_.Path("out.fifo").c_str(), 0600), 0);
  Launch launch = Started(dir_.path(), {"in.dat"}, "");
  launch.output = StandardOutput::kToPath;
  launch.output_path = dir_.Path("out.fifo");
  RunningProcess zelmor(launch);
  ASSERT_TRUE(zelmor.started());
  const int out = ::open(dir_.Path("out.fifo").c_str(), O_RDONLY);
  ASSERT_GE(out, 0);
  char first[4096];
  ASSERT_GT(::read(out, first, sizeof first), 0);  // it has begun and waits for the pipe
  ASSERT_EQ(::truncate(dir_.Path("in.dat").c_str(), 0), 0);
  while (::read(out, first, sizeof first) > 0) {
  }
  ::close(out);
  const ProcessRun run = zelmor.Finish();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.errors, "Cannot read source file 'in.dat': The file became shorter while it was read\n");
}

// A signal during the conversion removes the temporary file before it ends the program.
TEST_F(ZelmorOutput, ASignalLeavesNoTemporaryFileAndThePreviousOutput) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    WriteFile(dir_.Path("out.dat"), PreviousContent());
    fs::remove(dir_.Path("in.fifo"));
    ASSERT_EQ(::mkfifo(dir_.Path("in.fifo").c_str(), 0600), 0);
    RunningProcess zelmor(Started(dir_.path(), {"in.fifo", "out.dat"}, "y\n"));
    ASSERT_TRUE(zelmor.started());
    // zelmor opens its source, answers its question from the file, makes its temporary file and
    // waits for more of the source.
    const int writer = ::open(dir_.Path("in.fifo").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "X\n1 2 3\n", 8), 8);
    EXPECT_TRUE(WaitForHeldTemporary(zelmor.pid(), dir_.path()).held);
    ::kill(zelmor.pid(), signal_number);
    const ProcessRun run = zelmor.Finish();
    ::close(writer);
    EXPECT_EQ(run.exit_code, 128 + signal_number);
    EXPECT_EQ(dir_.Names(".zelmor-"), "");
    EXPECT_EQ(ReadFile(dir_.Path("out.dat")), PreviousContent());
  }
}

// SIGKILL cannot be caught: no handler removes anything. The temporary file has no name until the
// conversion is complete, so there is nothing to remove.
TEST_F(ZelmorOutput, SigkillInTheMiddleOfAConversionLeavesNoFileAndThePreviousOutput) {
  WriteFile(dir_.Path("out.dat"), PreviousContent());
  ASSERT_EQ(::mkfifo(dir_.Path("in.fifo").c_str(), 0600), 0);
  RunningProcess zelmor(Started(dir_.path(), {"in.fifo", "out.dat"}, "y\n"));
  ASSERT_TRUE(zelmor.started());
  // 32 KiB of source, which a pipe takes whole, give some 300 KiB of output: more than zelmor
  // holds back, so that it has written part of its output when it waits for the rest of the source.
  const int writer = ::open(dir_.Path("in.fifo").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  std::string source = "A B C D\n";
  while (source.size() < (32u << 10)) source += "1 2 3 4\n";
  ASSERT_EQ(::write(writer, source.data(), source.size()), static_cast<ssize_t>(source.size()));
  const HeldTemporary held = WaitForHeldTemporary(zelmor.pid(), dir_.path(), 0);
  ::kill(zelmor.pid(), SIGKILL);
  const ProcessRun run = zelmor.Finish();
  ::close(writer);
  ASSERT_TRUE(held.held) << "zelmor never wrote to its temporary file";
  // A file system without unnamed files gets a named temporary file, which SIGKILL leaves.
  const int unnamed = ::open(dir_.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (unnamed < 0) GTEST_SKIP() << "the file system of " << dir_.path() << " makes no unnamed files";
  ::close(unnamed);
  EXPECT_TRUE(held.unnamed);
  EXPECT_EQ(run.exit_code, 128 + SIGKILL);
  EXPECT_EQ(dir_.Names(), "in.fifo\nout.dat\n");
  EXPECT_EQ(ReadFile(dir_.Path("out.dat")), PreviousContent());
}

}  // namespace
}  // namespace zelmor::testing
