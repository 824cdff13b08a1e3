// The extended mode through the built morvalix: files with the names and the contents that
// people on Linux have, read and saved from a keystroke script.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "support/temp_folder.h"

namespace {

using morvalix::e2e::BinaryRun;
using morvalix::e2e::ScreenLine;

std::string ReadFile(const std::string& path) { return morvalix::testing::ReadWholeFile(path); }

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
    dir_ = morvalix::testing::NewTempFolder("morvalix-extended-");
    ASSERT_FALSE(dir_.empty());
    std::filesystem::create_directory(dir_ + "/my data");
    std::filesystem::create_directory(dir_ + "/d\xc3\xa4ta");  // "däta" in UTF-8
  }
  void TearDown() override { morvalix::testing::RemoveTempFolder(dir_); }

  // Runs morvalix in the folder with its home folder there too.
  BinaryRun Run(std::vector<std::string> arguments, const std::string& keys) {
    arguments.insert(arguments.begin(), {"HOME=" + dir_, MORVALIX_BINARY});
    return morvalix::e2e::RunBinary("/usr/bin/env", dir_, arguments, keys);
  }

  std::string dir_;
};

TEST_F(ExtendedFiles, ALongNameWithBlanksUnderTheHomeFolderAndAUtf8DataFile) {
  std::ofstream(dir_ + "/d\xc3\xa4ta/monthly prices 2024.dat", std::ios::binary) << kLinuxFile;
  // The input from the home folder, typed in UTF-8; the output typed with blanks around it; no
  // display, SAVE.
  const std::string keys = "\n~/d\xc3\xa4ta/monthly prices 2024.dat\n\n  my data/saved prices.dat \n\nsave\n\n";
  const BinaryRun run = Run({"/x"}, keys);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("      PRICE_A          CPI        M\xc3\x84\xc3\x84R\xc3\x84\n"), std::string::npos)
      << "the names as the screen shows them\n"
      << run.output;
  EXPECT_NE(run.output.find(ScreenLine("NEW DATA SAVED IN FILE " + dir_ + "/my data/saved prices.dat, SIZE ")),
            std::string::npos)
      << run.output;
  const std::string saved = ReadFile(dir_ + "/my data/saved prices.dat");
  EXPECT_TRUE(saved.starts_with("! Monthly prices, Jyv\xc3\xa4skyl\xc3\xa4\r\n"))
      << "the input file's comment row comes first, as it was\n"
      << saved;
  EXPECT_NE(saved.find("PRICE_A"), std::string::npos) << saved;
  EXPECT_NE(saved.find("        1.270      101.900            #"), std::string::npos) << saved;

  const BinaryRun standard = Run({}, keys);
  EXPECT_NE(standard.output.find("CHARACTER   NOT ALLOWED IN FILENAME ~/d\xc3\xa4ta/monthly prices 2024.dat"),
            std::string::npos)
      << standard.output;
}

TEST_F(ExtendedFiles, AnErrorInTheFileNamesItsLine) {
  std::ofstream(dir_ + "/prices.dat", std::ios::binary) << kLinuxFile << "1.32\t102.5\n";
  const BinaryRun run = Run({"/x", "/iprices.dat"}, "\n\n\n");
  EXPECT_NE(run.output.find(ScreenLine("ERROR IN FILE " + dir_ + "/prices.dat, LINE 7") +
                            "\nEXACTLY 3 VALUES NOW REQUIRED IN AN OBSERVATION\n"),
            std::string::npos)
      << run.output;
}

// From a keystroke script a name longer than the answer line is taken whole, and the transcript
// shows it whole behind its prompt.
TEST_F(ExtendedFiles, ANameLongerThanTheAnswerLineIsTakenWhole) {
  const std::string folder = "a folder whose name is long enough to pass the line by itself, " + std::string(60, 'f');
  std::filesystem::create_directory(dir_ + "/" + folder);
  const std::string name = folder + "/and a file " + std::string(200 - folder.size() - 16, 'n') + ".dat";
  ASSERT_EQ(name.size(), 200u);
  std::ofstream(dir_ + "/" + name, std::ios::binary) << "X\n1\n2\n3\n";
  // Input from the file, names in it; no display; SAVE to the screen.
  const BinaryRun run = Run({"/x"}, "\n" + name + "\n\n\n\nsave\n\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("TOO LONG"), std::string::npos) << run.output;
  const std::string line = "INPUT FILE NAME? " + name;
  EXPECT_NE(run.output.find("\n" + line.substr(0, 80) + "\n" + line.substr(80, 80) + "\n" + line.substr(160) + "\n"),
            std::string::npos)
      << "the whole name, over the rows it takes\n"
      << run.output;
  EXPECT_NE(run.output.find("VARIABLE NAMES ALREADY IN INPUT FILE"), std::string::npos) << run.output;
}

// Names in UTF-8 pass to the system as their bytes: typed at the question, and from the command line.
TEST_F(ExtendedFiles, Utf8NamesAreTheSystemsBytes) {
  std::ofstream(dir_ + "/łódź.dat", std::ios::binary) << "X Y\n1 2\n3 4\n5 6\n";
  // łódź.dat typed; no display; SAVE to €uro.dat from /o.
  const BinaryRun run = Run({"/x", "/o€uro.dat"}, "\nłódź.dat\n\n\n\nsave\n\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("\nINPUT FILE NAME? łódź.dat\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nOUTPUT FILE NAME? €uro.dat\n"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/€uro.dat")) << run.output;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/?uro.dat"));
  EXPECT_NE(run.output.find(ScreenLine("NEW DATA SAVED IN FILE " + dir_ + "/€uro.dat, SIZE ")), std::string::npos)
      << run.output;
}

// Names typed in UTF-8 meet the names of a UTF-8 data file: a variable chosen and a new one named
// with national letters, saved in UTF-8.
TEST_F(ExtendedFiles, NationalLettersTypedMeetTheNamesOfTheDataFile) {
  std::ofstream(dir_ + "/prices.dat", std::ios::binary) << kLinuxFile;
  // LOGAE of määrä, named lögä; no display; SAVE.
  const BinaryRun run = Run({"/x", "/iprices.dat", "/oout.dat"}, "\n\n\n\n\nlogae\nmäärä\nlögä\n\nsave\n\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("NOT FOUND"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nNAME FOR THE NEW VARIABLE? lögä\n"), std::string::npos) << run.output;
  const std::string saved = ReadFile(dir_ + "/out.dat");
  EXPECT_NE(saved.find("MÄÄRÄ"), std::string::npos) << saved;
  EXPECT_NE(saved.find("LÖGÄ"), std::string::npos) << saved;
}

TEST_F(ExtendedFiles, ALineFeedInANameIsShownAsItsGlyphOnTheRowOfTheName) {
  const std::string lf = "\xe2\x97\x99";  // the glyph of the line feed, in UTF-8
  std::ofstream(dir_ + "/in\nput.dat", std::ios::binary) << "X Y\n1 2\n3 4\n5 6\n";
  // Both names ready typed from the command line; no display, SAVE.
  const BinaryRun run = Run({"/x", "/iin\nput.dat", "/oout\nx.dat"}, "\n\n\n\n\nsave\n\n");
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
  const BinaryRun refused = Run({"/ia\nb"}, "\n\n");
  EXPECT_NE(refused.output.find("\nINPUT FILE NAME? a" + lf + "b\nCHARACTER " + lf + " NOT ALLOWED IN FILENAME a" + lf +
                                "b\n\aINPUT FILE NAME? \n"),
            std::string::npos)
      << refused.output;
}

}  // namespace
