// Runs of the zelmor binary that must never lose a file: the output file is replaced whole or not
// at all (a full disk, a file-size limit, a full device, a signal), keeps its permission bits,
// is reached through a link; and a source that shrinks while it is read is an error.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "converter/zelmor_run.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;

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

ino_t InodeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class ZelmorOutput : public ::testing::Test {
 protected:
  ZelmorRun Zelmor(const std::vector<std::string>& args, const std::string& input = "\n",
                   long long file_size_limit = -1) {
    Launch launch;
    launch.args = args;
    launch.input = input;
    launch.file_size_limit = file_size_limit;
    return RunZelmor(dir_.path(), launch);
  }

  ScratchFolder dir_;
};

TEST_F(ZelmorOutput, TheOutputIsReplacedWholeAndKeepsItsPermissions) {
  WriteFile(dir_ / "in.dat", "X\n1\n");
  WriteFile(dir_ / "out.dat", PreviousContent());
  fs::permissions(dir_ / "out.dat", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const ino_t before = InodeOf(dir_ / "out.dat");
  const ZelmorRun run = Zelmor({"in.dat", "out.dat"}, "y\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(ReadFile(dir_ / "out.dat"), " X                 \n 1.000000000000000 \n");
  EXPECT_NE(InodeOf(dir_ / "out.dat"), before);  // a new file took the name, the old one was never written
  EXPECT_EQ(fs::status(dir_ / "out.dat").permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(dir_.NamesBeginningWith(".zelmor-"), "");
}

TEST_F(ZelmorOutput, ALinkLeadsToTheFileThatIsReplaced) {
  WriteFile(dir_ / "in.dat", "X\n1\n");
  fs::create_directory(dir_ / "data");
  WriteFile(dir_ / "data" / "real.dat", PreviousContent());
  fs::create_symlink("data/real.dat", dir_ / "link.dat");
  const ZelmorRun run = Zelmor({"in.dat", "link.dat"}, "y\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.dat"));
  EXPECT_EQ(ReadFile(dir_ / "data" / "real.dat"), " X                 \n 1.000000000000000 \n");
  EXPECT_EQ(dir_.NamesBeginningWith(".zelmor-"), "");
}

TEST_F(ZelmorOutput, AFileSizeLimitLeavesThePreviousOutput) {
  WriteFile(dir_ / "in.dat", LargeSource());
  WriteFile(dir_ / "out.dat", PreviousContent());
  ZelmorRun run = Zelmor({"in.dat", "out.dat"}, "y\n", 65536);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "Output file 'out.dat' already exist, owerwrite it? (Y,n) \n"
            "Cannot write output file 'out.dat': File too large\n");
  EXPECT_EQ(ReadFile(dir_ / "out.dat"), PreviousContent());
  EXPECT_EQ(dir_.NamesBeginningWith(".zelmor-"), "");

  run = Zelmor({"in.dat", "new.dat"}, "", 65536);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "Cannot write output file 'new.dat': File too large\n");
  EXPECT_FALSE(fs::exists(dir_ / "new.dat"));
  EXPECT_EQ(dir_.NamesBeginningWith(".zelmor-"), "");
}

TEST_F(ZelmorOutput, AFullDeviceIsReported) {
  WriteFile(dir_ / "in.dat", "X\n1\n");
  const ZelmorRun run = Zelmor({"in.dat", "/dev/full"}, "\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "Output file '/dev/full' already exist, owerwrite it? (Y,n) \n"
            "Cannot write output file '/dev/full': No space left on device\n");
}

// A small tmpfs of the test's own, so that the output meets a full file system for real.
// Mounting needs root (or CAP_SYS_ADMIN); where it is refused, the test says so and skips.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const fs::path& folder) : dir_(folder) {
    fs::create_directory(dir_);
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }

  /// Fills the file system with a filler file, then gives back `free_bytes` (whole pages) of room.
  bool FillLeaving(std::int64_t free_bytes) {
    const fs::path filler = dir_ / ".filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    std::int64_t size = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
    const bool ok = size >= free_bytes && ::ftruncate(fd, size - free_bytes) == 0;
    ::close(fd);
    return ok;
  }

 private:
  fs::path dir_;
  bool mounted_ = false;
};

TEST_F(ZelmorOutput, AFullFileSystemLeavesThePreviousOutput) {
  WriteFile(dir_ / "in.dat", LargeSource());
  for (const std::int64_t room : {0, 8192}) {
    SCOPED_TRACE(room);
    SmallFileSystem disk(dir_ / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here, so no file system fills up";
    WriteFile(dir_ / "disk" / "out.dat", PreviousContent());
    ASSERT_TRUE(disk.FillLeaving(room));
    const ZelmorRun run = Zelmor({"in.dat", "disk/out.dat"}, "y\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              "Output file 'disk/out.dat' already exist, owerwrite it? (Y,n) \n"
              "Cannot write output file 'disk/out.dat': No space left on device\n");
    EXPECT_EQ(ReadFile(dir_ / "disk" / "out.dat"), PreviousContent());
    std::string left;
    for (const auto& entry : fs::directory_iterator(dir_ / "disk")) {
      const std::string name = entry.path().filename().string();
      if (name != ".filler" && name != "out.dat") left += name + "\n";
    }
    EXPECT_EQ(left, "");
  }
}

// zelmor is held at a write to a pipe that nobody reads yet, having read only the start of its
// source; the source is cut short, then the pipe is read.
TEST_F(ZelmorOutput, ASourceThatShrinksWhileItIsReadIsAnError) {
  std::string source = "A B C D\n";
  while (source.size() < (8u << 20)) source += "1 2 3 4\n";
  WriteFile(dir_ / "in.dat", source);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const fs::path err = dir_ / ".stderr";
  const pid_t child = ::fork();
  if (child == 0) {
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out[1], 1);
    ::dup2(err_fd, 2);
    ::close(out[0]);
    if (::chdir(dir_.path().c_str()) != 0) ::_exit(126);
    ::execl(ZELMOR_BINARY, ZELMOR_BINARY, "in.dat", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  char first[4096];
  ASSERT_GT(::read(out[0], first, sizeof first), 0);  // it has begun and waits for the pipe
  ASSERT_EQ(::truncate((dir_ / "in.dat").c_str(), 0), 0);
  while (::read(out[0], first, sizeof first) > 0) {
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(err), "Cannot read source file 'in.dat': The file became shorter while it was read\n");
}

// A signal during the conversion removes the temporary file before it ends the program.
TEST_F(ZelmorOutput, ASignalLeavesNoTemporaryFileAndThePreviousOutput) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    WriteFile(dir_ / "out.dat", PreviousContent());
    fs::remove(dir_ / "in.fifo");
    ASSERT_EQ(::mkfifo((dir_ / "in.fifo").c_str(), 0600), 0);
    WriteFile(dir_ / ".answer", "y\n");
    const pid_t child = ::fork();
    if (child == 0) {
      const int answer = ::open((dir_ / ".answer").c_str(), O_RDONLY);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(answer, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      if (::chdir(dir_.path().c_str()) != 0) ::_exit(126);
      ::execl(ZELMOR_BINARY, ZELMOR_BINARY, "in.fifo", "out.dat", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // zelmor opens its source, answers its question from the file, makes its temporary file and
    // waits for more of the source.
    const int writer = ::open((dir_ / "in.fifo").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "X\n1 2 3\n", 8), 8);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (dir_.NamesBeginningWith(".zelmor-").empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(dir_.NamesBeginningWith(".zelmor-"), "");
    ::kill(child, signal_number);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(writer);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
    EXPECT_EQ(dir_.NamesBeginningWith(".zelmor-"), "");
    EXPECT_EQ(ReadFile(dir_ / "out.dat"), PreviousContent());
  }
}

}  // namespace
}  // namespace zelmor::testing
