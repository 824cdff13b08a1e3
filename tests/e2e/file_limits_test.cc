// Saves through the built program that meet the file system's own rules: a file-size limit is an
// ordinary write error, and names cross to the disk in the locale's encoding (UTF-8 here).

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/screen_line.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace {

using morvalix::e2e::ScreenLine;
using morvalix::testing::FolderNames;
using morvalix::testing::ProcessRun;
using morvalix::testing::ReadFile;

std::string Names(const std::string& dir) { return FolderNames(dir); }

// A data file of three variables and `observations` rows.
std::string DataFile(int observations) {
  std::string text = "X Y Z\n";
  for (int i = 1; i <= observations; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + " 0.5\n";
  return text;
}

class FileLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path();
  }

  morvalix::testing::ScratchFolder folder_{"morvalix-limits-"};
  std::string dir_;
};

TEST_F(FileLimits, AFileSizeLimitGivesTheWriteErrorAndKeepsThePreviousFile) {
  folder_.Put("data.dat", DataFile(200));
  folder_.Put("out.dat", "previous\r\n");
  // 4 blocks of 512 bytes: the 8 kB save passes the limit half-way.
  morvalix::testing::Launch launch;
  launch.program = MORVALIX_BINARY;
  launch.folder = dir_;
  launch.arguments = {"/idata.dat"};
  launch.input = "\n\n\nout.dat\ny\n\nsave\n\nbreak\n\n";
  launch.file_size_limit = 4 * 512;
  const ProcessRun run = morvalix::testing::RunProcess(launch);
  EXPECT_EQ(run.exit_code, 1) << "the last save failed; SIGXFSZ would give " << 128 + 25;
  EXPECT_NE(run.output.find("\n\aI/O error: Device not ready or is full\nTHE PREVIOUS FILE IS KEPT AS IT WAS\n"
                            "OUTPUT FILE NAME? \n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(ReadFile(dir_ + "/out.dat"), "previous\r\n");
  EXPECT_EQ(Names(dir_), "data.dat\nout.dat\n");
}

TEST_F(FileLimits, ATypedUtf8NameIsFoundAndCreatedAsUtf8) {
  // On the disk: "bä.dat" in UTF-8. Typed in UTF-8 too; inside the program it is code page 437.
  folder_.Put("b\xc3\xa4.dat", DataFile(3));
  const ProcessRun run =
      morvalix::testing::RunProgram(MORVALIX_BINARY, dir_, {}, "\nb\xc3\xa4.dat\n\n\xc3\xb6.dat\n\nsave\n\n");
  EXPECT_EQ(run.output.find("NOT FOUND"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(ScreenLine("NEW DATA SAVED IN FILE " + dir_ + "/\xc3\xb6.dat, SIZE 164 BYTES")),
            std::string::npos)
      << run.output;
  EXPECT_EQ(Names(dir_), "b\xc3\xa4.dat\n\xc3\xb6.dat\n");
  EXPECT_EQ(ReadFile(dir_ + "/\xc3\xb6.dat").size(), 164u);

  // Given with /i, /o and /r, in the locale's encoding as the shell passes them: the same names.
  const ProcessRun named = morvalix::testing::RunProgram(
      MORVALIX_BINARY, dir_, {"/ib\xc3\xa4.dat", "/o\xc3\xa5.dat", "/rr\xc3\xa9.sh"}, "\n\n\n\n\nsave\n\n");
  EXPECT_EQ(named.exit_code, 0) << named.output;
  EXPECT_NE(named.output.find("INPUT FILE NAME? b\xc3\xa4.dat\n"), std::string::npos) << named.output;
  EXPECT_NE(named.output.find(ScreenLine("NEW DATA SAVED IN FILE " + dir_ + "/\xc3\xa5.dat, SIZE 164 BYTES")),
            std::string::npos)
      << named.output;
  EXPECT_EQ(Names(dir_), "b\xc3\xa4.dat\nr\xc3\xa9.sh\n\xc3\xa5.dat\n\xc3\xb6.dat\n");
}

}  // namespace
