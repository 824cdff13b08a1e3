// End-to-end runs that meet a read error on the data file: /proc/self/mem opens as a regular file
// and fails its first read with EIO. The program ends with the message naming the file, exit
// code 0, and on a terminal leaves the terminal as it found it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_binary.h"
#include "e2e/tmux.h"

namespace {

using morvalix::e2e::HaveTmux;
using morvalix::e2e::RunBinary;
using morvalix::e2e::TempDirectory;
using morvalix::e2e::Tmux;

constexpr const char* kMessage = "I/O ERROR WHILE READING FILE /proc/self/mem\n\a";

TEST(ReadErrorEndToEnd, AnEioEndsTheScriptedRunWithTheMessage) {
  const std::string dir = TempDirectory();
  ASSERT_FALSE(dir.empty());
  const auto run = RunBinary(MORVALIX_BINARY, dir, {"/i/proc/self/mem"}, "\n\n\ny\nn\n");
  EXPECT_EQ(run.exit_code, 2) << "a data file that could not be read";
  const std::string ending = "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)? \n" + std::string(kMessage);
  ASSERT_GE(run.output.size(), ending.size());
  EXPECT_EQ(run.output.substr(run.output.size() - ending.size()), ending) << run.output;
  std::filesystem::remove_all(dir);
}

// Runs the program in a tmux pane of its own and answers its questions with Enter.
TEST(ReadErrorEndToEnd, AnEioOnATerminalLeavesTheTerminalAsFound) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux(80, 25,
            "stty -g > \"$D/before\"\n"
            "\"$M\" /i/proc/self/mem\n"
            "echo $? > \"$D/status\"\n"
            "stty -g > \"$D/after\"\n"
            "echo FINISHED\n"
            "sleep 600\n");
  ASSERT_TRUE(tmux.started());
  // The three questions before the first read: the input, its name, the names row.
  for (const char* question :
       {"INPUT FROM FILE (n,Y)?", "INPUT FILE NAME? /proc/self/mem", "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?"}) {
    ASSERT_TRUE(tmux.WaitForRow(question)) << question;
    tmux.SendKeys("Enter");
  }
  ASSERT_TRUE(tmux.WaitForRow("FINISHED"));
  const auto rows = tmux.Capture();
  std::string shown;
  for (const std::string& row : rows) shown += row + "\n";
  EXPECT_NE(shown.find("I/O ERROR WHILE READING FILE /proc/self/mem\nFINISHED\n"), std::string::npos) << shown;
  EXPECT_EQ(tmux.File("status"), "0\n");
  EXPECT_FALSE(tmux.File("before").empty());
  EXPECT_EQ(tmux.File("after"), tmux.File("before")) << "stty -g changed";
}

}  // namespace
