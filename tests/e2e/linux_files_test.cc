// The extended mode through the built morvalix: files with the names and the contents that
// people on Linux have, read and saved from a keystroke script.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/screen_line.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace {

using morvalix::e2e::ScreenLine;
using morvalix::testing::Launch;
using morvalix::testing::ProcessRun;
using morvalix::testing::ReadFile;

// Monthly prices as an editor of this system writes them: UTF-8 with a byte-order mark, tabs,
// underscores and national letters in the names.
const std::string kLinuxFile =
    "\xef\xbb\xbf! Monthly prices, Jyv\xc3\xa4skyl\xc3\xa4\n"
    "price_a\tcpi\tm\xc3\xa4\xc3\xa4r\xc3\xa4\n"
    "1.25\t101.3\t7\n"
    "1.27\t101.9\t#\n"
    "1.31\t102.4\t9\n"
    "1.30\t102.2\t11\n";

class ExtendedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path();
    std::filesystem::create_directory(dir_ + "/my data");
    std::filesystem::create_directory(dir_ + "/d\xc3\xa4ta");  // "däta" in UTF-8
  }

  // Runs morvalix in the folder with its home folder there too.
  ProcessRun Run(const std::vector<std::string>& arguments, const std::string& keys) {
    Launch launch;
    launch.program = MORVALIX_BINARY;
    launch.folder = dir_;
    launch.arguments = arguments;
    launch.input = keys;
    launch.environment = {"HOME=" + dir_};
    return morvalix::testing::RunProcess(launch);
  }

  morvalix::testing::ScratchFolder folder_{"morvalix-extended-"};
  std::string dir_;
};

TEST_F(ExtendedFiles, ALongNameWithBlanksUnderTheHomeFolderAndAUtf8DataFile) {
  folder_.Put("d\xc3\xa4ta/monthly prices 2024.dat", kLinuxFile);
  // The input from the home folder, typed in UTF-8; the output typed with blanks around it; no
  // display, SAVE.
  const std::string keys = "\n~/d\xc3\xa4ta/monthly prices 2024.dat\n\n  my data/saved prices.dat \n\nsave\n\n";
  const ProcessRun run = Run({"/x"}, keys);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("      price_a          cpi        m\xc3\xa4\xc3\xa4r\xc3\xa4\n"), std::string::npos)
      << "the names as the screen shows them\n"
      << run.output;
  EXPECT_NE(run.output.find(ScreenLine("NEW DATA SAVED IN FILE " + dir_ + "/my data/saved prices.dat, SIZE ")),
            std::string::npos)
      << run.output;
  const std::string saved = ReadFile(dir_ + "/my data/saved prices.dat");
  EXPECT_TRUE(saved.starts_with("! Monthly prices, Jyv\xc3\xa4skyl\xc3\xa4\r\n"))
      << "the input file's comment row comes first, as it was\n"
      << saved;
  EXPECT_NE(saved.find("      price_a          cpi        m\xc3\xa4\xc3\xa4r\xc3\xa4\r\n"), std::string::npos)
      << "the names as they were written\n"
      << saved;
  EXPECT_NE(saved.find("        1.270      101.900            #"), std::string::npos) << saved;

  const ProcessRun standard = Run({}, keys);
  EXPECT_NE(standard.output.find("CHARACTER   NOT ALLOWED IN FILENAME ~/d\xc3\xa4ta/monthly prices 2024.dat"),
            std::string::npos)
      << standard.output;
}

TEST_F(ExtendedFiles, AnErrorInTheFileNamesItsLine) {
  folder_.Put("prices.dat", kLinuxFile + "1.32\t102.5\n");
  const ProcessRun run = Run({"/x", "/iprices.dat"}, "\n\n\n");
  EXPECT_NE(run.output.find(ScreenLine("ERROR IN FILE " + dir_ + "/prices.dat") + "\nLINE 7 HAS 2 FIELDS, THE NAMES ROW 3\n"),
            std::string::npos)
      << run.output;
}

// From a keystroke script, whose next lines answer the next questions, a name too long ends the
// run as every answer too long does; at a keyboard the question refuses it and asks again.
TEST_F(ExtendedFiles, ANameLongerThanTheAnswerLineIsRefusedNotCut) {
  const std::string folder = "a folder whose name is long enough";
  std::filesystem::create_directory(dir_ + "/" + folder);
  const std::string name = folder + "/and a file name that passes the line.dat";
  ASSERT_GT(name.size(), 62u);
  folder_.Put(name.substr(0, 62), "X\n1\n2\n3\n");
  const ProcessRun run = Run({"/x"}, "\n" + name + "\n");
  EXPECT_NE(run.output.find("ANSWER TOO LONG FOR THIS QUESTION\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output.find("VARIABLE NAMES ALREADY IN INPUT FILE"), std::string::npos)
      << "the file of the cut name is not read\n"
      << run.output;
}

TEST_F(ExtendedFiles, ALineFeedInANameIsShownAsItsGlyphOnTheRowOfTheName) {
  const std::string lf = "\xe2\x97\x99";  // the glyph of the line feed, in UTF-8
  folder_.Put("in\nput.dat", "X Y\n1 2\n3 4\n5 6\n");
  // Both names ready typed from the command line; no display, SAVE.
  const ProcessRun run = Run({"/x", "/iin\nput.dat", "/oout\nx.dat"}, "\n\n\n\n\nsave\n\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("\nINPUT FILE NAME? in" + lf + "put.dat\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nOUTPUT FILE NAME? out" + lf + "x.dat\n"), std::string::npos) << run.output;
  const std::string saved = dir_ + "/out\nx.dat";
  ASSERT_TRUE(std::filesystem::exists(saved));
  const std::string size = std::to_string(std::filesystem::file_size(saved));
  EXPECT_NE(run.output.find(
                ScreenLine("NEW DATA SAVED IN FILE " + dir_ + "/out" + lf + "x.dat, SIZE " + size + " BYTES") + "\n"),
            std::string::npos)
      << run.output;

  // The standard rules refuse the character, and the message shows it where it stands.
  const ProcessRun refused = Run({"/ia\nb"}, "\n\n");
  EXPECT_NE(refused.output.find("\nINPUT FILE NAME? a" + lf + "b\nCHARACTER " + lf + " NOT ALLOWED IN FILENAME a" + lf +
                                "b\n\aINPUT FILE NAME? \n"),
            std::string::npos)
      << refused.output;
}

}  // namespace
