// The built zelmor run from sh as a user types it, standard error sent where standard output goes
// (2>&1): the first line of names, and the message about digits lost to the field of 18
// characters, which comes after all the data.

#include <gtest/gtest.h>

#include <string>

#include "support/process_run.h"
#include "support/scratch_folder.h"
#include "support/shell_word.h"

namespace {

using morvalix::testing::Launch;
using morvalix::testing::ProcessRun;
using morvalix::testing::RunProcess;
using morvalix::testing::ScratchFolder;
using morvalix::testing::ShellWord;

// Runs zelmor on `source`, a file in `folder`, as "zelmor in.dat 2>&1" typed to sh in that
// folder: what sh wrote to its standard output, and its exit status.
ProcessRun ZelmorFromShell(const ScratchFolder& folder, const std::string& source) {
  folder.Put("in.dat", source);
  Launch launch;
  launch.program = "sh";
  launch.folder = folder.path();
  launch.arguments = {"-c", ShellWord(ZELMOR_BINARY) + " in.dat 2>&1"};
  launch.errors_apart = true;  // what sh itself says, apart from what the command line sends on
  return RunProcess(launch);
}

TEST(ZelmorFromShell, AFirstLineWithANameKeepsEveryItemAsAName) {
  struct FileCase {
    std::string name;
    std::string source;
    std::string out;
  };
  const FileCase cases[] = {
      {"names that read as numbers", "! prices\nE12 PRICE e5 1E3\n1.5E2 2 E1 4\n",
       "\n"
       " E12                PRICE              e5                 1E3               \n"
       " 150.0000000000000  2.000000000000000  10.00000000000000  4.000000000000000 \n"},
      {"a first line of numbers", "1.5E2 E1\n2 3\n",
       " 150.0000000000000  10.00000000000000 \n"
       " 2.000000000000000  3.000000000000000 \n"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder{"zelmor-shell-"};
    ASSERT_TRUE(folder.made());
    const ProcessRun run = ZelmorFromShell(folder, c.source);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, c.out);
    EXPECT_EQ(run.errors, "");
  }
}

// With 2>&1 the message about lost digits follows the last line of data, however much data
// came before it, and the exit status stays 0.
TEST(ZelmorFromShell, TheMessageAboutLostDigitsComesAfterTheData) {
  std::string source = "X Y\n0.10353709371032427 1\n";
  std::string data = " X                  Y                 \n 0.103537093710324  1.000000000000000 \n";
  // More data than one write of the output buffer takes, so that the order cannot come by chance.
  for (int i = 0; i < 20000; ++i) {
    source += "2 12345678901234567.5\n";
    data += " 2.000000000000000  12345678901234567 \n";
  }
  ScratchFolder folder{"zelmor-shell-"};
  ASSERT_TRUE(folder.made());
  const ProcessRun run = ZelmorFromShell(folder, source);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, data + "20001 values lost digits beyond the field of 18 characters (first at line 2)\n");
}

}  // namespace
