// End-to-end runs of SAVE that fail: into a full file system and to the full device. The file
// that was there must stay byte for byte, the data set must survive for another output, and the
// exit code must tell whether the run's last save worked.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/screen_line.h"
#include "support/file_bytes.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"
#include "support/small_tmpfs.h"

namespace {

using morvalix::e2e::ScreenLine;
using morvalix::testing::ReadFile;
using morvalix::testing::SmallTmpfs;

using Outcome = morvalix::testing::ProcessRun;

// Runs morvalix in `dir` with `arguments` and `input` as its standard input.
Outcome RunIn(const std::string& dir, const std::vector<std::string>& arguments, const std::string& input) {
  return morvalix::testing::RunProgram(MORVALIX_BINARY, dir, arguments, input);
}

// A data file of three variables and `observations` rows.
std::string DataFile(int observations) {
  std::string text = "X Y Z\n";
  for (int i = 1; i <= observations; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + " 0.5\n";
  return text;
}

// The keys of a run that reads data.dat, names `output` (which exists), agrees to overwrite it,
// declines the display and saves; then `after` answers the output question that follows a failure.
std::string SaveOver(const std::string& output, const std::string& after = "\nbreak\n\n") {
  return "\n\n\n" + output + "\ny\n\nsave\n" + after;
}

// A data file of three variables and three observations, and LNX = ln X made from it, as saved.
const std::string kSavedWithLnx =
    "            X            Y            Z          LNX\r\n"
    "        1.000        2.000        0.500        0.000\r\n"
    "        2.000        4.000        0.500        0.693\r\n"
    "        3.000        6.000        0.500        1.099\r\n";

// A previous file with every byte value, so that any change to it shows.
std::string PreviousContent() {
  std::string content;
  for (int i = 0; i < 3000; ++i) content += static_cast<char>(i * 7 % 256);
  return content;
}

class SaveSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path();
  }
  void PutData(int observations) { folder_.Put("data.dat", DataFile(observations)); }

  morvalix::testing::ScratchFolder folder_{"morvalix-save-"};
  std::string dir_;
};

TEST_F(SaveSafety, ASaveIntoAFullFileSystemLeavesThePreviousFileAndTheDataSetForAnotherOutput) {
  struct Case {
    const char* name;
    int observations;
    std::int64_t room;
    bool at_close;  // only the close finds out
  };
  // 200 observations make a file of about 8 kB, of which 4 kB fit: a write fails half-way. Three
  // fit in the 2048-byte buffer, so with no room at all only the close can find out.
  const std::vector<Case> cases = {{"half-way", 200, 4096, false}, {"at the close", 3, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The disk is mounted in the run's folder and named from there: its full path may be longer
    // than a name the output question takes.
    SmallTmpfs disk(64, dir_);
    MORVALIX_SKIP_UNLESS_MOUNTED(disk);
    PutData(c.observations);
    std::remove((dir_ + "/good.dat").c_str());
    disk.Write("out.dat", PreviousContent());
    ASSERT_TRUE(disk.FillLeaving(c.room));
    // After the failure: LNX, and a save that works, to the run's own folder.
    const Outcome run = RunIn(
        dir_, {"/idata.dat"},
        "\n\n\n" + disk.dir().substr(dir_.size() + 1) + "/out.dat\ny\n\nlogae\nx\nlnx\n\nsave\ngood.dat\nsave\n\n");
    EXPECT_EQ(run.exit_code, 2) << "the last save worked, after one that failed";
    std::string message = "\n\aI/O error: Device not ready or is full\n";
    if (c.at_close) message = "\n\a" + ScreenLine("FAILED TO CLOSE " + disk.Path("out.dat") + " PROPERLY") + "\n";
    message += "THE PREVIOUS FILE IS KEPT AS IT WAS\nOUTPUT FILE NAME? good.dat\n";
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(ScreenLine("NEW DATA SAVED IN FILE " + dir_ + "/good.dat, SIZE ")), std::string::npos);
    EXPECT_EQ(disk.Read("out.dat"), PreviousContent());
    EXPECT_EQ(disk.Names(), "out.dat\n") << "the temporary file is gone";
    EXPECT_EQ(ReadFile(dir_ + "/data.dat"), DataFile(c.observations));
    const std::string saved = ReadFile(dir_ + "/good.dat");
    if (c.observations == 3) {
      EXPECT_EQ(saved, kSavedWithLnx);
    } else {
      EXPECT_EQ(saved.substr(0, 54), kSavedWithLnx.substr(0, 54)) << "every variable, LNX too";
    }
  }
}

TEST_F(SaveSafety, AHardLinkedFileWithNoRoomForTheCopyOfItsOldContentIsLeftAsItWas) {
  SmallTmpfs disk(64, dir_);
  MORVALIX_SKIP_UNLESS_MOUNTED(disk);
  PutData(3);
  // Three pages of old content; room for the new content (a page) but not for their copy.
  const std::string previous = PreviousContent() + PreviousContent() + PreviousContent() + PreviousContent();
  disk.Write("out.dat", previous);
  ASSERT_EQ(link(disk.Path("out.dat").c_str(), disk.Path("other.dat").c_str()), 0);
  ASSERT_TRUE(disk.FillLeaving(2 * 4096));
  const Outcome run =
      RunIn(dir_, {"/idata.dat"}, SaveOver(disk.dir().substr(dir_.size() + 1) + "/out.dat", "good.dat\nsave\n\n"));
  EXPECT_EQ(run.exit_code, 2) << "the last save worked, after one that failed";
  EXPECT_NE(run.output.find(
                "\n\a" +
                ScreenLine("CANNOT KEEP A COPY OF " + disk.Path("out.dat") + " BEFORE WRITING IT IN PLACE: DISK FULL") +
                "\nTHE PREVIOUS FILE IS KEPT AS IT WAS\nOUTPUT FILE NAME? good.dat\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(disk.Read("out.dat"), previous);
  EXPECT_EQ(disk.Read("other.dat"), previous);
  EXPECT_EQ(disk.Names(), "other.dat\nout.dat\n") << "neither the copy nor the temporary file is left";
  EXPECT_EQ(ReadFile(dir_ + "/good.dat"),
            "            X            Y            Z\r\n"
            "        1.000        2.000        0.500\r\n"
            "        2.000        4.000        0.500\r\n"
            "        3.000        6.000        0.500\r\n")
      << "the data set kept for another output";
}

TEST_F(SaveSafety, ASaveToTheFullDeviceFailsAndLeavesTheLinkToIt) {
  PutData(200);
  ASSERT_EQ(symlink("/dev/full", (dir_ + "/full.dat").c_str()), 0);
  for (const std::string output : {"/dev/full", "full.dat"}) {
    SCOPED_TRACE(output);
    const Outcome run = RunIn(dir_, {"/idata.dat"}, SaveOver(output));
    EXPECT_EQ(run.exit_code, 1) << "the last save failed";
    EXPECT_NE(run.output.find(" ALREADY EXISTS\nOVERWRITE (N,y)? y\n"), std::string::npos) << run.output;
    // The device may hold part of it: nothing is said of a previous file.
    EXPECT_NE(run.output.find("\n\aI/O error: Device not ready or is full\nOUTPUT FILE NAME? \n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("BREAK: NO NEW DATA SAVED\n"), std::string::npos);
    EXPECT_EQ(ReadFile(dir_ + "/data.dat"), DataFile(200));
    struct stat st {};
    ASSERT_EQ(lstat((dir_ + "/full.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
}

TEST_F(SaveSafety, ASaveThatWorksReplacesTheFileAndReportsItsNewSize) {
  PutData(3);
  folder_.Put("out.dat", PreviousContent());
  ASSERT_EQ(chmod((dir_ + "/out.dat").c_str(), 0604), 0);
  const Outcome run = RunIn(dir_, {"/idata.dat"}, SaveOver("out.dat", "\n"));
  EXPECT_EQ(run.exit_code, 0);
  // Four lines of three 13-character items and CR LF.
  const std::string saved =
      "            X            Y            Z\r\n"
      "        1.000        2.000        0.500\r\n"
      "        2.000        4.000        0.500\r\n"
      "        3.000        6.000        0.500\r\n";
  EXPECT_EQ(ReadFile(dir_ + "/out.dat"), saved);
  EXPECT_NE(run.output.find(ScreenLine("NEW DATA SAVED IN FILE " + dir_ + "/out.dat, SIZE 164 BYTES") + "\n"),
            std::string::npos)
      << run.output;
  struct stat st {};
  ASSERT_EQ(stat((dir_ + "/out.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

}  // namespace
