// The built zelmor run from sh as a user types it, standard error sent where standard output goes
// (2>&1): the first line of names, and the message about digits lost to the field of 18
// characters, which comes after all the data.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "converter.h"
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
// folder, or with `into_file` as "zelmor in.dat > both.txt 2>&1", both.txt then shown: what sh
// wrote to its standard output, and its exit status.
ProcessRun ZelmorFromShell(const ScratchFolder& folder, const std::string& source, bool into_file = false) {
  folder.Put("in.dat", source);
  Launch launch;
  launch.program = "sh";
  launch.folder = folder.path();
  launch.arguments = {"-c", ShellWord(ZELMOR_BINARY) + (into_file ? " in.dat > both.txt 2>&1; status=$?; cat both.txt; "
                                                                    "exit $status"
                                                                  : " in.dat 2>&1")};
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

// Rows of six numbers, half of them in exponent notation: more output than the buffers and the
// pipe hold, converted on several threads and written behind.
std::string ManyRows(int rows) {
  std::string text = "A B C D E F\n";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i % 9973);
    text += n + ".5 " + n + "E-3 -" + n + ".25 1.5e" + std::to_string(i % 13) + " 7 " + n + "e2\n";
  }
  return text;
}

// With 2>&1, into a pipe or into a file, every message follows all the data written before it:
// a message that ends the conversion half-way, and the note on lost digits at the end.
TEST(ZelmorFromShell, EveryMessageComesAfterTheDataWrittenBeforeIt) {
  const std::string rows = ManyRows(60000);
  struct OrderCase {
    std::string name;
    std::string source;
    int exit_code;
  };
  const OrderCase cases[] = {
      {"no number", rows + "1 X 3\n" + rows.substr(12), 1},
      {"a value too large", rows + "1 1E99\n" + rows.substr(12), 1},
      {"values that lost digits", rows + "0.12345678901234567\n" + rows.substr(12) + "1 2.00000000000000009\n", 0},
      {"an END row", rows + "END\n1 X\n", 0},
  };
  for (const OrderCase& c : cases) {
    const zelmor::TextConversion expected = zelmor::ConvertText(c.source);
    std::string note;
    if (expected.loss.values > 0) {
      note = std::to_string(expected.loss.values) +
             " values lost digits beyond the field of 18 characters (first at line " +
             std::to_string(expected.loss.first_line) + ")\n";
    }
    for (const bool into_file : {false, true}) {
      SCOPED_TRACE(c.name + (into_file ? ", into a file" : ", into a pipe"));
      ScratchFolder folder{"zelmor-shell-"};
      ASSERT_TRUE(folder.made());
      const ProcessRun run = ZelmorFromShell(folder, c.source, into_file);
      EXPECT_EQ(run.exit_code, c.exit_code);
      EXPECT_EQ(run.errors, "");
      ASSERT_EQ(run.output.size(), expected.output.size() + expected.messages.size() + note.size());
      EXPECT_TRUE(run.output == expected.output + expected.messages + note);  // megabytes: not printed
      EXPECT_EQ(run.output.substr(expected.output.size()), expected.messages + note);
    }
  }
}

}  // namespace
