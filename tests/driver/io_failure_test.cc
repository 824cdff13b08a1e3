// The whole program on fakes when the files fail: a save that cannot be finished leaves the file
// that was there and asks for another output, a read error on the data file ends the program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/start_up.h"
#include "support/fakes.h"
#include "support/whole_program.h"

namespace morvalix {
namespace {

using testing::FakeFileSystem;
using testing::WholeProgram;

constexpr const char* kData = "/home/user/data.dat";
constexpr const char* kOutput = "/home/user/out.dat";
const std::string kDataText = "A B\r\n1 2\r\n3 4\r\n5 6\r\n";
const std::string kPrevious = "the file that was there\r\n";

// Reads data.dat, names out.dat (which exists), agrees to overwrite it, declines the display and
// saves; after the failure names `second` as the output and saves again, then ends.
std::string SaveOverOutputThenTo(const std::string& second) {
  return "\n\n\n/home/user/out.dat\ny\n\nsave\n" + second + "\n" + (second.empty() ? "" : "save\n") + "\n";
}

TEST(IoFailure, AFailedSaveLeavesThePreviousFileAndTheLastSaveDecidesTheExitCode) {
  struct Case {
    const char* name;
    long fail_write_at;
    bool fail_close;
    std::string message;
  };
  const Case cases[] = {
      {"a write fails", 30, false, "I/O error: Device not ready or is full\n"},
      {"the close fails", -1, true, "FAILED TO CLOSE /home/user/out.dat PROPERLY\n"},
  };
  for (const Case& c : cases) {
    for (const bool saved_again : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (saved_again ? ", then saved elsewhere" : ", then to the screen and break"));
      // The screen is chosen by a bare Enter; the menu then takes "break" in place of "save".
      WholeProgram program(saved_again ? SaveOverOutputThenTo("/home/user/new.dat")
                                       : "\n\n\n/home/user/out.dat\ny\n\nsave\n\nbreak\n\n");
      program.fs.Add(kData, kDataText);
      FakeFileSystem::File& out = program.fs.Add(kOutput, kPrevious);
      out.fail_write_at = c.fail_write_at;
      out.fail_close = c.fail_close;
      EXPECT_EQ(program.Main({std::string("/i") + kData}), saved_again ? 0 : 1);
      const std::string text = program.console.Text();
      EXPECT_NE(text.find("SELECT TRANSFORMATION OR ACTION? save\n" + c.message +
                          "THE PREVIOUS FILE IS KEPT AS IT WAS\nOUTPUT FILE NAME?"),
                std::string::npos)
          << text;
      EXPECT_EQ(text.find("NEW DATA SAVED IN FILE /home/user/new.dat") != std::string::npos, saved_again);
      EXPECT_EQ(program.console.KeysLeft(), 0u) << "the program went on to its end";
      EXPECT_EQ(program.fs.files.at(kOutput).content, kPrevious);
      EXPECT_EQ(program.fs.files.at(kData).content, kDataText);
    }
  }
}

TEST(IoFailure, TheKeysRunningOutBeforeTheEndGiveExitCode1) {
  // The normal end and a confirmed abort give 0.
  const struct {
    const char* keys;
    int exit_code;
  } cases[] = {{"\n\n\nnew.dat\n\nbreak\n\n", 0}, {"\n\x03\t", 0}, {"\n\n\nnew.dat\n", 1}, {"", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    WholeProgram program(c.keys);
    program.fs.Add(kData, kDataText);
    EXPECT_EQ(program.Main({std::string("/i") + kData}), c.exit_code);
    EXPECT_NE(program.console.Text().find(" DATE: "), std::string::npos) << "the closing line in every case";
  }
}

TEST(IoFailure, AReadErrorOnTheDataFileEndsTheProgramWithTheFileName) {
  // In the names row, in the observations, and at the very first byte.
  for (const long fail_at : {2L, 12L, 0L}) {
    SCOPED_TRACE(fail_at);
    WholeProgram program("\n\n\ny\n");
    program.fs.Add(kData, kDataText).fail_read_at = fail_at;
    EXPECT_EQ(program.Main({std::string("/i") + kData}), 0);
    const std::string text = program.console.Text();
    const std::string ending =
        "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?\n"
        "I/O ERROR WHILE READING FILE /home/user/data.dat\n";
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << text;
    EXPECT_EQ(program.console.beeps, 1);
    EXPECT_EQ(program.console.KeysLeft(), 2u) << "nothing more was asked";
    EXPECT_TRUE(program.fs.created.empty());
  }
}

}  // namespace
}  // namespace morvalix
