// The built zelmor run from sh as a user types it, standard error sent where standard output goes
// (2>&1): the first line of names, and the message about digits lost to the field of 18
// characters, which comes after all the data.

#include <stdio.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>

#include "converter/zelmor_run.h"
#include "support/shell_word.h"

namespace {

using morvalix::testing::ShellWord;
using zelmor::testing::ScratchFolder;
using zelmor::testing::WriteFile;

// What a command line of sh wrote to its standard output, and its exit status.
struct ShellRun {
  std::string out;
  int exit_code = -1;
};

// Runs zelmor on `source`, a file in `folder`, as "zelmor source 2>&1" in that folder.
ShellRun ZelmorFromShell(const ScratchFolder& folder, const std::string& source) {
  WriteFile(folder / "in.dat", source);
  const std::string command =
      "cd " + ShellWord(folder.path().string()) + " && " + ShellWord(ZELMOR_BINARY) + " in.dat 2>&1";
  ShellRun run;
  FILE* const pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, count);
  const int status = ::pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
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
    ScratchFolder folder;
    const ShellRun run = ZelmorFromShell(folder, c.source);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, c.out);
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
  ScratchFolder folder;
  const ShellRun run = ZelmorFromShell(folder, source);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, data + "20001 values lost digits beyond the field of 18 characters (first at line 2)\n");
}

}  // namespace
