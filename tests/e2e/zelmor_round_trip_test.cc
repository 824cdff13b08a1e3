// The built zelmor and morvalix together: every data file that morvalix reads converts with
// zelmor, and morvalix reads the converted file back to the same data set, which it saves to
// the same bytes. morvalix's own saved files go round the trip morvalix, zelmor, morvalix.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace {

using morvalix::testing::ProcessRun;
using morvalix::testing::RunProgram;

// Runs morvalix in `folder` on the stream console with `keys` on its standard input; its exit code.
int RunMorvalix(const std::string& folder, const std::vector<std::string>& arguments, const std::string& keys) {
  return RunProgram(MORVALIX_BINARY, folder, arguments, keys).exit_code;
}

class RoundTrip : public ::testing::Test {
 protected:
  // What morvalix saves after reading `input` (names in the file), `columns` items to a line (the
  // names are DOS names, as morvalix takes them);
  // "<missing>" when it saved nothing.
  std::string SavedByMorvalix(const std::string& input, int columns) {
    const std::string output = "save" + std::to_string(++saves_) + ".dat";
    // Input from the file named with /i, its names in it, a new output file, no display, SAVE, no new pass.
    const int code =
        RunMorvalix(dir_.path(), {"/i" + input, "/c" + std::to_string(columns)}, "\n\n\n" + output + "\n\nsave\nn\n");
    EXPECT_EQ(code, 0) << input;
    return dir_.Get(output);
  }

  // Converts `input` with zelmor into a new file and returns that file's name.
  std::string ConvertedByZelmor(const std::string& input) {
    const std::string output = "conv" + std::to_string(++conversions_) + ".dat";
    const ProcessRun run = RunProgram(ZELMOR_BINARY, dir_.path(), {input, output}, "");
    EXPECT_EQ(run.exit_code, 0) << input;
    EXPECT_EQ(run.output, "") << input;
    return output;
  }

  void SetUp() override { ASSERT_TRUE(dir_.made()); }

  morvalix::testing::ScratchFolder dir_{"zelmor-test-"};
  int saves_ = 0;
  int conversions_ = 0;
};

TEST_F(RoundTrip, EveryFileThatMorvalixReadsConvertsAndReadsBackToTheSameValues) {
  struct FileCase {
    std::string name;
    std::string source;      // the file given to zelmor
    std::string equivalent;  // the same data set in a form that morvalix reads, when the source is not
  };
  const std::vector<FileCase> cases = {
      {"plain values", "X Y Z\n1 2 3\n4.5 -5 6\n7 8 +9.25\n", ""},
      {"exponent notation", "X Y\n1.5E2 -2.5e-3\n3E0 4e1\n.5 6\n", "X Y\n150 -0.0025\n3 40\n0.5 6\n"},
      {"missing values", "X Y Z\n1 # 3\n4 5 #\n# 8 9\n10 11 12\n13 14 15\n16 17 18\n", ""},
      {"END and what follows it", "X Y\n1 2\n3 4\n5 6\nEND\n7 8\n", ""},
      {"end in lower case behind blanks", "x y\n1 2\n3 4\n5 6\n   end of the data\nnot data\n", ""},
      {"LOPPU", "X Y\n1 2\n3 4\n5 6\nLOPPU\n", ""},
      {"commas", "X,Y,Z\n1,2,3\n4,,5,6\n7 ,8, 9\n,10,11,12,\n", ""},
      {"tabs", "X\tY\n1\t2\n3\t\t4\n5\t6\n", "X Y\n1 2\n3 4\n5 6\n"},
      {"a byte-order mark", "\xef\xbb\xbfX Y\n1 2\n3 4\n5 6\n", "X Y\n1 2\n3 4\n5 6\n"},
      {"CR LF", "X Y\r\n1 2\r\n3 4\r\n5 6\r\n", ""},
      {"marks right behind items", "X&\nY\n1&\n2\n3*\n4\n5\\\n6\n", ""},
      {"comment and empty rows inside continued rows", "X &\n! names go on\nY\n1 &\n\n  ! note\n2\n3 4\n5 6\n", ""},
      {"comments", "! title\nX Y ! names\n1 2\n  ! indented\n3 4 !behind\n5 6!attached\n", ""},
      {"control characters at the ends of rows", "X Y\x0c\n1 2\x01\n3 4\t\x0b\n5 6 \x1a\n7 8\n",
       "X Y\n1 2\n3 4\n5 6\n"},
      {"a CR at the very end", "X Y\n1 2\n3 4\n5 6\r", ""},
      {"more values than fit an output line",
       "A B C D E F G\n1 2 3 4 5 6 7\n8 # 10 11 12 13 14\n15 16 17 18 19 20 21\n22 23 24 25 26 27 28\n", ""},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Put("src.dat", c.source);
    dir_.Put("eqv.dat", c.equivalent.empty() ? c.source : c.equivalent);
    const std::string expected = SavedByMorvalix("eqv.dat", 6);
    ASSERT_NE(expected, "<missing>") << "morvalix does not read the case itself";
    EXPECT_EQ(SavedByMorvalix(ConvertedByZelmor("src.dat"), 6), expected);
  }
}

TEST_F(RoundTrip, MorvalixsOwnSavedFilesGoRoundUnchanged) {
  const std::string example = std::string(SOURCE_DIR) + "/examples/prices.dat";
  for (const int columns : {6, 4, 2, 1}) {
    SCOPED_TRACE(columns);
    const std::string saved = SavedByMorvalix(example, columns);
    ASSERT_NE(saved, "<missing>");
    dir_.Put("saved.dat", saved);
    EXPECT_EQ(SavedByMorvalix(ConvertedByZelmor("saved.dat"), columns), saved);
  }
}

TEST_F(RoundTrip, TheBundledExampleConvertsWholeAndReadsBack) {
  const std::string example = std::string(SOURCE_DIR) + "/examples/prices.dat";
  const std::string expected = SavedByMorvalix(example, 6);
  ASSERT_NE(expected, "<missing>");
  EXPECT_EQ(SavedByMorvalix(ConvertedByZelmor(example), 6), expected);
  // Every one of its 18 observations came through.
  EXPECT_NE(expected.find("       18.000"), std::string::npos);
}

}  // namespace
