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

// From a keystroke script a name longer than the answer line is taken whole, and the transcript
// shows it whole behind its prompt.
TEST_F(ExtendedFiles, ANameLongerThanTheAnswerLineIsTakenWhole) {
  const std::string folder = "a folder whose name is long enough to pass the line by itself, " + std::string(60, 'f');
  std::filesystem::create_directory(dir_ + "/" + folder);
  const std::string name = folder + "/and a file " + std::string(200 - folder.size() - 16, 'n') + ".dat";
  ASSERT_EQ(name.size(), 200u);
  folder_.Put(name, "X\n1\n2\n3\n");
  // Input from the file, names in it; no display; SAVE to the screen.
  const ProcessRun run = Run({"/x"}, "\n" + name + "\n\n\n\nsave\n\n");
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
  folder_.Put("łódź.dat", "X Y\n1 2\n3 4\n5 6\n");
  // łódź.dat typed; no display; SAVE to €uro.dat from /o.
  const ProcessRun run = Run({"/x", "/o€uro.dat"}, "\nłódź.dat\n\n\n\nsave\n\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("\nINPUT FILE NAME? łódź.dat\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nOUTPUT FILE NAME? €uro.dat\n"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/€uro.dat")) << run.output;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/?uro.dat"));
  EXPECT_NE(run.output.find(ScreenLine("NEW DATA SAVED IN FILE " + dir_ + "/€uro.dat, SIZE ")), std::string::npos)
      << run.output;
}

// Names typed in UTF-8 meet the names of a UTF-8 data file: a variable found in another letter
// case and a new one named with national letters, both saved as they were written.
TEST_F(ExtendedFiles, NationalLettersTypedMeetTheNamesOfTheDataFile) {
  folder_.Put("prices.dat", kLinuxFile);
  // LOGAE of määrä typed as MÄÄRÄ, named lögä; no display; SAVE.
  const ProcessRun run = Run({"/x", "/iprices.dat", "/oout.dat"}, "\n\n\n\n\nlogae\nMÄÄRÄ\nlögä\n\nsave\n\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("NOT FOUND"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nNAME FOR THE NEW VARIABLE? lögä\n"), std::string::npos) << run.output;
  const std::string saved = ReadFile(dir_ + "/out.dat");
  EXPECT_NE(saved.find("        määrä         lögä\r\n"), std::string::npos) << saved;
}

// The names and the text of a UTF-8 data set reach the screen as UTF-8, each in its columns: the
// renaming after the read, the listing, the variable list, and the messages that name a variable.
TEST_F(ExtendedFiles, TheNamesAndTextOfTheDataSetAreShownInTheirColumns) {
  folder_.Put("towns.csv", "määrä,kaupunki,MÄÄRÄ\n7,Jyväskylä,1\n#,Oulu,2\n9,東京都新宿区西新宿,3\n");
  // The screen, DISPLAY; LOGAE of the text column, of a name that is none, then of määrä, named
  // with a name taken ignoring case, then lögä; no display, BREAK.
  const ProcessRun run =
      Run({"/x", "/itowns.csv"}, "\n\n\n\ny\nlogae\nkaupunki\nöljy\nMääRä\nmäärä_2\nlögä\n\nbreak\n\n");
  EXPECT_EQ(run.exit_code, 2) << "the refusals of a script's answers\n" << run.output;
  // Each line whole, a refusal's beep before its message.
  const std::string lines[] = {
      "COLUMN 3 \"MÄÄRÄ\" IS NAMED MÄÄRÄ_2",
      "        määrä     kaupunki      MÄÄRÄ_2",
      "        7.000    Jyväskylä        1.000",
      "        9.000  東京都新宿~        3.000",
      "\aVARIABLE kaupunki HOLDS TEXT, FIRST AT LINE 2: 'Jyväskylä'",
      "\aVARIABLE öljy NOT FOUND",
      "DUPLICATE NAME MÄÄRÄ_2",
      "        määrä     kaupunki      MÄÄRÄ_2         lögä",
  };
  std::size_t at = 0;
  for (const std::string& line : lines) {
    at = run.output.find("\n" + line + "\n", at);
    ASSERT_NE(at, std::string::npos) << line << " after the lines before it\n" << run.output;
  }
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
