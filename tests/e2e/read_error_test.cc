// End-to-end runs that meet a read error on the data file: /proc/self/mem opens as a regular file
// and fails its first read with EIO. The program ends with the message naming the file, exit
// code 0, and on a terminal leaves the terminal as it found it.

#include <gtest/gtest.h>

#include <string>

#include "support/pane_script.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"
#include "support/tmux.h"

namespace {

using morvalix::testing::BetweenSettings;
using morvalix::testing::HaveTmux;
using morvalix::testing::RunProgram;
using morvalix::testing::Tmux;
using morvalix::testing::WithStatus;

constexpr const char* kMessage = "I/O ERROR WHILE READING FILE /proc/self/mem\n\a";

TEST(ReadErrorEndToEnd, AnEioEndsTheScriptedRunWithTheMessage) {
  const morvalix::testing::ScratchFolder dir("morvalix-e2e-");
  ASSERT_TRUE(dir.made());
  const auto run = RunProgram(MORVALIX_BINARY, dir.path(), {"/i/proc/self/mem"}, "\n\n\ny\nn\n");
  EXPECT_EQ(run.exit_code, 2) << "a data file that could not be read";
  const std::string ending = "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)? \n" + std::string(kMessage);
  ASSERT_GE(run.output.size(), ending.size());
  EXPECT_EQ(run.output.substr(run.output.size() - ending.size()), ending) << run.output;
}

// Runs the program in a tmux pane of its own and answers its questions with Enter.
TEST(ReadErrorEndToEnd, AnEioOnATerminalLeavesTheTerminalAsFound) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux(80, 25, BetweenSettings(WithStatus("\"$M\" /i/proc/self/mem")));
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
