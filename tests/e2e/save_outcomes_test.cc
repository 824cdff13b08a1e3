// Saves through the built program that meet files of every kind: a file the user may write but
// not read, one the user may not write, hard-linked and foreign files whose identity must stay,
// values so wide that a line would pass what the reader takes, and a save cut by SIGTERM.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/screen_line.h"
#include "support/nobody.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"
#include "support/wait_until.h"

namespace {

using morvalix::e2e::ScreenLine;
using morvalix::testing::kNobodyGroup;
using morvalix::testing::kNobodyUser;
using morvalix::testing::ProcessRun;

// A user other than nobody and root, who owns a shared file.
constexpr uid_t kOwner = 4242;

// The data set of three variables and three observations, as the reader takes it.
const std::string kData = "X Y Z\n1 2 0.5\n2 4 0.5\n3 6 0.5\n";
const std::string kSaved =
    "            X            Y            Z\r\n"
    "        1.000        2.000        0.500\r\n"
    "        2.000        4.000        0.500\r\n"
    "        3.000        6.000        0.500\r\n";

class SaveOutcomes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Open to nobody, who makes its temporary files here.
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path();
    Put("data.dat", kData);
  }

  std::string Path(const std::string& name) const { return folder_.Path(name); }
  void Put(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
    folder_.Put(name, bytes, static_cast<int>(mode));
  }
  std::string Get(const std::string& name) const { return folder_.Get(name); }
  struct stat Stat(const std::string& name) const {
    return folder_.Stat(name);
  }
  // The names in the folder, sorted, one a line.
  std::string Names() const { return folder_.Names(); }
  ProcessRun Run(const std::vector<std::string>& arguments, const std::string& keys, bool as_nobody = false) {
    return morvalix::testing::RunProgram(MORVALIX_BINARY, dir_, arguments, keys, as_nobody);
  }
  bool Shows(const ProcessRun& run, const std::string& line) const {
    return run.output.find(ScreenLine(line) + "\n") != std::string::npos;
  }

  morvalix::testing::ScratchFolder folder_{"morvalix-outcomes-", morvalix::testing::ScratchUse::kWithNobody};
  std::string dir_;
};

// Reads data.dat, names out.dat, agrees to overwrite it, declines the display, saves, and ends.
const std::string kSaveOverOut = "\n\n\nout.dat\ny\n\nsave\n\n";

TEST_F(SaveOutcomes, AFileThatMayBeWrittenButNotReadIsAskedAboutAndReplaced) {
  Put("out.dat", "old\r\n", 0222);
  ASSERT_EQ(chown(Path("out.dat").c_str(), kNobodyUser, kNobodyGroup), 0);
  const ProcessRun run = Run({"/idata.dat"}, kSaveOverOut, true);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Shows(run, "FILE " + Path("out.dat") + " ALREADY EXISTS")) << run.output;
  // Its size comes from the file system, not from reading it.
  EXPECT_TRUE(Shows(run, "NEW DATA SAVED IN FILE " + Path("out.dat") + ", SIZE 164 BYTES")) << run.output;
  EXPECT_EQ(Get("out.dat"), kSaved);
  EXPECT_EQ(Stat("out.dat").st_mode & 07777, 0222u);
}

TEST_F(SaveOutcomes, AFileTheUserMayNotWriteIsRefusedAndAnotherOutputTakesEveryVariable) {
  Put("out.dat", "old\r\n", 0444);
  const ProcessRun run = Run({"/idata.dat"}, "\n\n\nout.dat\ny\n\nlogae\nx\nlnx\n\nsave\ngood.dat\nsave\n\n", true);
  EXPECT_EQ(run.exit_code, 2) << "the last save worked, after one that was refused";
  EXPECT_NE(run.output.find(ScreenLine("ACCESS TO " + Path("out.dat") + " DENIED BY MS-DOS") +
                            "\n\aOUTPUT FILE NAME? good.dat\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(Get("out.dat"), "old\r\n");
  EXPECT_EQ(Get("good.dat"),
            "            X            Y            Z          LNX\r\n"
            "        1.000        2.000        0.500        0.000\r\n"
            "        2.000        4.000        0.500        0.693\r\n"
            "        3.000        6.000        0.500        1.099\r\n");
  EXPECT_EQ(Names(), "data.dat\ngood.dat\nout.dat\n");

  // Without another output the run ends with exit code 1: its last save failed.
  const ProcessRun refused = Run({"/idata.dat"}, "\n\n\nout.dat\ny\n\nsave\n\nbreak\n\n", true);
  EXPECT_EQ(refused.exit_code, 1) << refused.output;
}

TEST_F(SaveOutcomes, AHardLinkedFileAndAFileOfAnotherOwnerKeepTheirIdentity) {
  struct Case {
    const char* name;
    bool as_nobody;
  };
  for (const Case& c : {Case{"hard-linked", false}, Case{"another owner's", true}}) {
    SCOPED_TRACE(c.name);
    Put("out.dat", "an old content, longer than the new one will be, and then some more of it\r\n", 0666);
    std::remove(Path("other.dat").c_str());
    if (c.as_nobody) {
      ASSERT_EQ(chown(Path("out.dat").c_str(), kOwner, kOwner), 0);
    } else {
      ASSERT_EQ(link(Path("out.dat").c_str(), Path("other.dat").c_str()), 0);
    }
    const struct stat before = Stat("out.dat");
    const ProcessRun run = Run({"/idata.dat"}, kSaveOverOut, c.as_nobody);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    const struct stat after = Stat("out.dat");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    EXPECT_EQ(Get("out.dat"), kSaved);
    if (!c.as_nobody) {
      EXPECT_EQ(Get("other.dat"), kSaved) << "every name sees the new content";
    }
    EXPECT_EQ(Names(), c.as_nobody ? "data.dat\nout.dat\n" : "data.dat\nother.dat\nout.dat\n")
        << "no copy of the old content is left";
  }
}

TEST_F(SaveOutcomes, AFileToBeWrittenInPlaceThatCannotBeCopiedFirstIsToldAtTheQuestion) {
  ASSERT_EQ(mkdir(Path("shut").c_str(), 0755), 0);
  Put("out.dat", "old\r\n", 0622);
  Put("shut/out.dat", "old\r\n", 0666);
  ASSERT_EQ(link(Path("out.dat").c_str(), Path("other.dat").c_str()), 0);
  ASSERT_EQ(link(Path("shut/out.dat").c_str(), Path("shut.dat").c_str()), 0);
  const struct {
    const char* typed;
    std::string message;
  } cases[] = {
      {"out.dat", "CANNOT KEEP A COPY OF " + Path("out.dat") + " BEFORE WRITING IT IN PLACE: IT CANNOT BE READ"},
      {"shut/out.dat",
       "CANNOT KEEP A COPY OF " + Path("shut/out.dat") + " BEFORE WRITING IT IN PLACE: ITS FOLDER TAKES NO NEW FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const ProcessRun run = Run({"/idata.dat"}, "\n\n\n" + std::string(c.typed) + "\nn\n", true);
    EXPECT_EQ(run.exit_code, 2) << "the output was refused: " << run.output;
    EXPECT_NE(run.output.find("OUTPUT FILE NAME? " + std::string(c.typed) + "\n\a" + ScreenLine(c.message) +
                              "\nAGAIN (from output choice) (n,Y)? n\n"),
              std::string::npos)
        << run.output;
  }
  EXPECT_EQ(Get("other.dat"), "old\r\n");
  EXPECT_EQ(Get("shut.dat"), "old\r\n");
  EXPECT_EQ(Names(), "data.dat\nother.dat\nout.dat\nshut\nshut.dat\n");
}

TEST_F(SaveOutcomes, WideValuesAndFifteenItemsPerLineReadBack) {
  struct Case {
    const char* name;
    int variables;
    std::string value;
    std::string columns;
  };
  const Case cases[] = {{"six values of -11000000000000000", 6, "-11000000000000000", "/c6"},
                        {"fifteen items per line", 15, "1234.5", "/c15"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string data, row;
    for (int v = 1; v <= c.variables; ++v) {
      data += "V" + std::to_string(v) + (v < c.variables ? " " : "\n");
      row += c.value + (v < c.variables ? " " : "\n");
    }
    Put("wide.dat", data + row + row + row);
    std::remove(Path("first.dat").c_str());
    std::remove(Path("second.dat").c_str());
    // Saved once from the data file, then read back and saved again: the same bytes.
    const ProcessRun first = Run({c.columns, "/iwide.dat"}, "\n\n\nfirst.dat\n\nsave\n\n");
    const ProcessRun second = Run({c.columns, "/ifirst.dat"}, "\n\n\nsecond.dat\n\nsave\n\n");
    EXPECT_EQ(first.exit_code, 0) << first.output;
    EXPECT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(second.output.find("ERROR IN FILE"), std::string::npos) << second.output;
    const std::string saved = Get("first.dat");
    EXPECT_EQ(Get("second.dat"), saved);
    std::size_t longest = 0;
    for (std::size_t at = 0, end; (end = saved.find("\r\n", at)) != std::string::npos; at = end + 2)
      longest = std::max(longest, end - at);
    EXPECT_LE(longest, 132u);
    EXPECT_NE(saved.find("&\r\n"), std::string::npos) << "continued lines";
  }
}

// The children of process `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  for (pid_t pid; in >> pid;) children.push_back(pid);
  return children;
}

TEST_F(SaveOutcomes, SigtermDuringASlowedSaveLeavesNoTemporaryFile) {
  morvalix::testing::Launch strace;
  strace.program = "strace";
  strace.arguments = {"-o", "/dev/null", "-qq", "true"};
  if (morvalix::testing::RunProcess(strace).exit_code != 0) GTEST_SKIP() << "strace cannot run here";
  Put("out.dat", "the file that was there\r\n");
  // strace holds the save for a second and a half where its temporary file has a name: after the
  // content is written (a named temporary file) or when an unnamed one is linked into the folder.
  strace.folder = dir_;
  strace.arguments = {"-f",
                      "-qq",
                      "-o",
                      "/dev/null",
                      "-e",
                      "trace=fdatasync,linkat",
                      "-e",
                      "inject=fdatasync:delay_enter=1500000",
                      "-e",
                      "inject=linkat:delay_exit=1500000",
                      MORVALIX_BINARY,
                      "/idata.dat"};
  strace.input = kSaveOverOut;
  morvalix::testing::RunningProcess tracer(strace);
  ASSERT_TRUE(tracer.started());
  const bool named =
      morvalix::testing::WaitUntil([this] { return Names().find(".morvalix-save-") != std::string::npos; });
  const std::vector<pid_t> programs = ChildrenOf(tracer.pid());
  if (named && programs.size() == 1) kill(programs[0], SIGTERM);
  const ProcessRun run = tracer.Finish();
  ASSERT_TRUE(named) << "the save never reached its temporary name: " << Names();
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(run.exit_code, 128 + SIGTERM) << run.output;
  EXPECT_EQ(Names(), "data.dat\nout.dat\n") << "the temporary file is gone";
  EXPECT_EQ(Get("out.dat"), "the file that was there\r\n");
}

}  // namespace
