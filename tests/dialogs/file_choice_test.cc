#include "dialogs/file_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "choosing.h"
#include "dialogs/screen_colours.h"
#include "platform/real_file_system.h"
#include "support/dialog.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

using testing::Choosing;
using testing::FakeDirectoryLister;
using testing::FakeFileSystem;
using testing::kChosen;
using testing::kEnded;
using testing::kNotChosen;

TEST(ChooseInput, KeyboardOrFileWithTheLastAnswerAsDefault) {
  Choosing keyboard("?<Enter>n<Enter>");
  keyboard.InputFileName = "/home/user/old.dat";
  EXPECT_EQ(keyboard.Source(), kChosen);
  EXPECT_FALSE(keyboard.InputFromFile);
  EXPECT_EQ(keyboard.InputFileName, "/home/user/old.dat") << "the keyboard leaves the name as it was";
  EXPECT_FALSE(keyboard.console.TextInColour(HelpColour).empty());
  const auto rows = keyboard.console.Rows();
  EXPECT_EQ(rows[rows.size() - 2], "INPUT FROM FILE (n,Y)? n");

  Choosing file("<Enter>a.dat<Enter>");
  file.InputFromFile = false;
  file.fs.Add("/home/user/a.dat");
  EXPECT_EQ(file.Source(), kChosen) << "Enter takes the default N: the keyboard";
  EXPECT_FALSE(file.InputFromFile);
  EXPECT_EQ(file.console.Text(), "INPUT FROM FILE (N,y)?\n");

  Choosing named("y<Enter>a.dat<Enter>");
  named.fs.Add("/home/user/a.dat");
  EXPECT_EQ(named.Source(), kChosen);
  EXPECT_TRUE(named.InputFromFile);
  EXPECT_EQ(named.InputFileName, "/home/user/a.dat");

  Choosing ended("");
  EXPECT_EQ(ended.Source(), kEnded);
}

TEST(AskInputFileName, PrefilledNameThenRecallOnly) {
  Choosing c("<Enter><Enter><Enter><Up><Enter><Enter>");
  c.texts.InputNamePrefill = c.texts.InputNameRecall = "DATA.TXT";
  EXPECT_EQ(c.Input(), kNotChosen);
  EXPECT_EQ(c.InputFileName, "/home/user/DATA.TXT") << "the last name that passed the checks";
  EXPECT_EQ(c.texts.InputNamePrefill, "");
  EXPECT_EQ(c.Input(), kNotChosen);
  EXPECT_EQ(c.console.Text(),
            "INPUT FILE NAME? DATA.TXT\n"
            "FILE /home/user/DATA.TXT NOT FOUND\n"
            "DIRECTORY (N,y)?\n"
            "INPUT FILE NAME?\n"
            "NO FILENAME\n"
            "INPUT FILE NAME? DATA.TXT\n"
            "FILE /home/user/DATA.TXT NOT FOUND\n"
            "DIRECTORY (N,y)?\n");
  EXPECT_EQ(c.console.beep_rows, (std::vector<int>{1, 5, 6})) << "before NOT FOUND, after NO FILENAME";
  EXPECT_TRUE(c.lister.listed.empty());
  EXPECT_EQ(c.texts.InputNameRecall, "DATA.TXT");
}

TEST(AskInputFileName, RelativeNameBecomesTheFullPathWithItsCase) {
  Choosing c("Sub/../Sales.Dat<Enter>");
  c.fs.Add("/home/user/Sales.Dat");
  EXPECT_EQ(c.Input(), kChosen);
  EXPECT_EQ(c.InputFileName, "/home/user/Sales.Dat");
  EXPECT_EQ(c.texts.InputNameRecall, "Sub/../Sales.Dat");
  EXPECT_EQ(c.texts.LastAnswerRecall, "Sub/../Sales.Dat");
  EXPECT_EQ(c.console.beeps, 0);

  Choosing dos("c:\\DATA\\Sales.Dat<Enter>");
  dos.fs.Add("/DATA/Sales.Dat");
  EXPECT_EQ(dos.Input(), kChosen);
  EXPECT_EQ(dos.InputFileName, "/DATA/Sales.Dat");
}

TEST(AskInputFileName, DeviceNamesAreRefusedWithOneBeep) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"con",
       {"CON IS NOT ACCEPTABLE FOR INPUT",
        "TO READ FROM THE KEYBOARD, YOU SHOULD ANSWER N(o) TO THE PREVIOUS QUESTION"}},
      {"Prn", {"PRN IS NOT ACCEPTABLE FOR INPUT"}},
      {"nul", {"NUL IS NOT ACCEPTABLE FOR INPUT"}},
      {"clock$", {"FILENAME clock$ ILLEGAL", "CLOCK$ IS NOT ACCEPTABLE FOR INPUT"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Choosing c(std::string(k.name) + "<Enter>a.dat<Enter>");
    c.fs.Add("/dev/null");
    c.fs.Add("/home/user/a.dat");
    EXPECT_EQ(c.Input(), kChosen);
    const auto rows = c.console.Rows();
    ASSERT_EQ(rows.size(), k.lines.size() + 3);
    EXPECT_EQ(rows[0], "INPUT FILE NAME? " + std::string(k.name));
    for (std::size_t i = 0; i < k.lines.size(); ++i) EXPECT_EQ(rows[i + 1], k.lines[i]);
    EXPECT_EQ(rows[k.lines.size() + 1], "INPUT FILE NAME? a.dat");
    EXPECT_EQ(c.console.beep_rows, std::vector<int>{static_cast<int>(k.lines.size()) + 1}) << "after the messages";
  }
}

TEST(AskInputFileName, HelpLeavesTheRecallTexts) {
  Choosing c("?<Enter><Up><Enter>");
  c.texts.InputNameRecall = "old.dat";
  c.texts.LastAnswerRecall = "PRICE";
  c.fs.Add("/home/user/old.dat");
  EXPECT_EQ(c.Input(), kChosen);
  EXPECT_EQ(c.console.TextInColour(HelpColour).rfind("Give the name of the file where you have your data.\n", 0), 0u);
  EXPECT_EQ(c.texts.InputNameRecall, "old.dat");
  EXPECT_EQ(c.texts.LastAnswerRecall, "old.dat") << "the recalled answer counts as typed";
  Choosing kept("?<Enter>");
  kept.texts.LastAnswerRecall = "PRICE";
  EXPECT_EQ(kept.Input(), kEnded);
  EXPECT_EQ(kept.texts.LastAnswerRecall, "PRICE");
}

TEST(AskInputFileName, AbortAsksTheSameQuestionOrEnds) {
  Choosing cancelled("x<CtrlC>ya.dat<Enter>");
  cancelled.fs.Add("/home/user/a.dat");
  EXPECT_EQ(cancelled.Input(), kChosen);
  EXPECT_EQ(cancelled.console.Rows()[3], "INPUT FILE NAME? a.dat");
  EXPECT_EQ(cancelled.texts.InputNameRecall, "a.dat");
  Choosing confirmed("<CtrlC><Tab>");
  EXPECT_EQ(confirmed.Input(), kEnded);
}

TEST(AskInputFileName, DirectoryOnYesWithAMaskRecallOfThisCallOnly) {
  Choosing c(
      "none.dat<Enter>y<Enter>*.dat<Enter>0<Enter>"
      "none.dat<Enter>y<Enter><Up>0<Enter>");
  c.lister.entries["/home/user/"] = {{".", true, false, false}, {"..", true, false, false}, {"b.dat"}};
  EXPECT_EQ(c.Input(), kNotChosen);
  EXPECT_EQ(c.lister.listed, std::vector<std::string>{"/home/user/"});
  EXPECT_NE(c.console.Text().find("Directory using mask /home/user/*.DAT\nb.dat\n   1 files, 0 directories"),
            std::string::npos);
  const int beeps = c.console.beeps;
  EXPECT_EQ(c.Input(), kNotChosen);
  EXPECT_EQ(c.console.beeps, beeps + 2) << "NOT FOUND, and CursorUp with no mask to recall";
  EXPECT_EQ(c.lister.listed.size(), 1u);

  Choosing ended("none.dat<Enter>y<Enter><CtrlC><Tab>");
  EXPECT_EQ(ended.Input(), kEnded);
  Choosing no_answer("none.dat<Enter>");
  EXPECT_EQ(no_answer.Input(), kEnded);
}

TEST(ChooseOutput, EmptyAnswerIsTheScreenWithItsWarning) {
  for (const char* typing : {"<Enter>", "CON<Enter>"}) {
    SCOPED_TRACE(typing);
    Choosing c(typing);
    c.fs.Add("/dev/tty");
    c.OutputToFile = true;
    EXPECT_EQ(c.Output(), kChosen);
    EXPECT_EQ(c.OutputFileName, typing[0] == '<' ? "con" : "CON");
    EXPECT_FALSE(c.OutputToFile);
    const auto rows = c.console.Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], "OUTPUT DIRECTED TO SCREEN");
    EXPECT_EQ(rows[2], "IN MORVALIX PROGRAM THE CHOICE IS RATIONAL FOR TESTING ONLY");
    EXPECT_EQ(c.console.beep_rows, std::vector<int>{2}) << "between the two lines";
  }
}

TEST(ChooseOutput, ComPortsAreRefusedByTheFourCharacterRule) {
  for (const char* name : {"COM1", "com9", "Com0"}) {
    SCOPED_TRACE(name);
    Choosing c(std::string(name) + "<Enter>");
    c.fs.Add("/dev/ttyS0");
    c.OutputToFile = true;
    EXPECT_EQ(c.Output(), kNotChosen);
    EXPECT_FALSE(c.OutputToFile);
    EXPECT_EQ(c.console.Rows()[1], std::string(name) + " IS NOT ACCEPTABLE");
    EXPECT_EQ(c.console.beep_rows, std::vector<int>{1}) << "before the message";
  }
  const struct {
    const char* typing;
    const char* path;
  } others[] = {{"COM10<Enter>", "/home/user/COM10"}, {"c:com1<Enter>", "/home/user/com1"}};
  for (const auto& o : others) {
    SCOPED_TRACE(o.typing);
    Choosing c(o.typing);
    EXPECT_EQ(c.Output(), kChosen);
    EXPECT_EQ(c.OutputFileName, o.path);
    EXPECT_TRUE(c.OutputToFile);
    EXPECT_EQ(c.console.beeps, 0);
  }
}

TEST(ChooseOutput, TheInputFileIsRefusedUnderAnyName) {
  const struct {
    const char* typing;
    const char* shown;
  } cases[] = {
      {"data.TXT<Enter>", "/home/user/data.TXT"},
      {"./x/../Data.txt<Enter>", "/home/user/Data.txt"},
      {"/HOME/user/data.txt<Enter>", "/HOME/user/data.txt"},
      {"alias.txt<Enter>", "/home/user/alias.txt"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typing);
    Choosing c(k.typing);
    c.fs.Add("/home/user/Data.txt");
    c.fs.Link("/home/user/alias.txt", "/home/user/Data.txt");
    c.InputFileName = "/home/user/Data.txt";
    EXPECT_EQ(c.Output(), kNotChosen);
    EXPECT_FALSE(c.OutputToFile);
    EXPECT_EQ(c.console.Rows()[1], "DUPLICATE NAME " + std::string(k.shown));
    EXPECT_EQ(c.console.beep_rows, std::vector<int>{2}) << "after the message";
  }
  Choosing other("other.txt<Enter>");
  other.fs.Add("/home/user/Data.txt");
  other.InputFileName = "/home/user/Data.txt";
  EXPECT_EQ(other.Output(), kChosen);
}

TEST(ChooseOutput, AnExistingFileOnlyWhenOverwriteIsAnsweredYes) {
  Choosing refused("Out.dat<Enter><Enter>");
  refused.fs.Add("/home/user/Out.dat", "old");
  EXPECT_EQ(refused.Output(), kNotChosen);
  EXPECT_FALSE(refused.OutputToFile);
  EXPECT_EQ(refused.console.Text(),
            "OUTPUT FILE NAME? Out.dat\nFILE /home/user/Out.dat ALREADY EXISTS\n"
            "OVERWRITE (N,y)?\n");
  EXPECT_EQ(refused.console.beeps, 0);

  Choosing accepted("Out.dat<Enter>y<Enter>");
  accepted.fs.Add("/home/user/Out.dat", "old");
  EXPECT_EQ(accepted.Output(), kChosen);
  EXPECT_EQ(accepted.OutputFileName, "/home/user/Out.dat");
  EXPECT_TRUE(accepted.OutputToFile);
  EXPECT_EQ(accepted.fs.files["/home/user/Out.dat"].content, "old") << "the dialog writes nothing";

  Choosing ended("Out.dat<Enter>");
  ended.fs.Add("/home/user/Out.dat");
  EXPECT_EQ(ended.Output(), kEnded);
}

TEST(ChooseOutput, NulExistsAndIsChosenAfterOverwrite) {
  Choosing c("NUL<Enter>y<Enter>");
  c.fs.Add("/dev/null").device = true;
  EXPECT_EQ(c.Output(), kChosen);
  EXPECT_EQ(c.OutputFileName, "NUL");
  EXPECT_TRUE(c.OutputToFile);
  EXPECT_EQ(c.console.Rows()[1], "FILE NUL ALREADY EXISTS");
  EXPECT_EQ(c.console.Rows()[2], "OVERWRITE (N,y)? y");
  Choosing no("nul<Enter><Enter>");
  no.fs.Add("/dev/null").device = true;
  EXPECT_EQ(no.Output(), kNotChosen);
}

TEST(ChooseOutput, PrinterReadyOrThePauseAndTheQuestionAgain) {
  Choosing ready("lpt2<Enter>");
  ready.fs.ready_devices.insert("/dev/lp1");
  EXPECT_EQ(ready.Output(), kChosen);
  EXPECT_EQ(ready.OutputFileName, "lpt2");
  EXPECT_TRUE(ready.OutputToFile);
  EXPECT_EQ(ready.console.Text(), "OUTPUT FILE NAME? lpt2\nOUTPUT DIRECTED TO PRINTER\n");
  EXPECT_EQ(ready.console.beeps, 0);

  Choosing off("PRN<Enter>typed<Enter><Up><Enter><CtrlC>xres.dat<Enter>");
  EXPECT_EQ(off.Output(), kChosen);
  EXPECT_EQ(off.OutputFileName, "/home/user/res.dat");
  EXPECT_EQ(off.console.Text(),
            "OUTPUT FILE NAME? PRN\n"
            "OUTPUT DIRECTED TO PRINTER\n"
            "PRINTER NOT READY\n"
            "TO CONTINUE: PRESS \xae\xcd\xbctyped\n"
            "OUTPUT FILE NAME? prn\n"
            "OUTPUT DIRECTED TO PRINTER\n"
            "PRINTER NOT READY\n"
            "TO CONTINUE: PRESS \xae\xcd\xbc\n"
            "You requested program abort\n"
            "Press TAB to confirm, any other key to cancel\n"
            "OUTPUT FILE NAME? res.dat\n");
  EXPECT_EQ(off.console.beep_rows, (std::vector<int>{2, 6})) << "before PRINTER NOT READY";
  EXPECT_EQ(off.console.flushes, 3) << "twice before the pause, once by the abort confirmation";
  ASSERT_EQ(off.fs.device_writes.size(), 2u);
  EXPECT_EQ(off.fs.device_writes[0].path, "/dev/lp0");
  EXPECT_EQ(off.texts.OutputNameRecall, "res.dat");

  Choosing pause("prn<Enter>\xae");
  EXPECT_EQ(pause.Output(), kEnded);
  EXPECT_EQ(pause.console.Rows()[3], "TO CONTINUE: PRESS \xae\xcd\xbc\xae");
}

TEST(ChooseOutput, RecallPrefillAndHelp) {
  Choosing input_recall("<Up><Enter>");
  input_recall.texts.InputNameRecall = "prices.dat";
  EXPECT_EQ(input_recall.Output(), kChosen);
  EXPECT_EQ(input_recall.OutputFileName, "/home/user/prices.dat") << "the input name offered for editing";
  EXPECT_EQ(input_recall.texts.OutputNameRecall, "prices.dat");
  EXPECT_EQ(input_recall.texts.LastAnswerRecall, "prices.dat");

  Choosing prefill("<Enter>");
  prefill.texts.OutputNamePrefill = prefill.texts.OutputNameRecall = "Res.Dat";
  EXPECT_EQ(prefill.Output(), kChosen);
  EXPECT_EQ(prefill.OutputFileName, "/home/user/Res.Dat");
  EXPECT_EQ(prefill.texts.OutputNamePrefill, "");

  Choosing help("?<Enter><Up><Enter>");
  help.texts.InputNameRecall = "in.dat";
  help.texts.OutputNameRecall = "out.dat";
  help.texts.LastAnswerRecall = "PRICE";
  EXPECT_EQ(help.Output(), kChosen);
  EXPECT_EQ(help.console.TextInColour(HelpColour).rfind("Output can be directed to the screen or to a file.\n", 0), 0u);
  EXPECT_EQ(help.OutputFileName, "/home/user/out.dat");

  Choosing bad("toolongname.dat<Enter><Up><BS><BS><BS><BS><BS><BS><BS><BS>.dat<Enter>");
  EXPECT_EQ(bad.Output(), kChosen);
  EXPECT_EQ(bad.console.Rows()[1], "FILENAME toolongname.dat TOO LONG");
  EXPECT_EQ(bad.console.beep_rows, std::vector<int>{2}) << "after the message";
  EXPECT_EQ(bad.OutputFileName, "/home/user/toolong.dat");
}

// The real file system as seen from the folder `dir`, so that short relative names reach it
// however long the temporary folder's path is.
struct RealFileSystemIn : RealFileSystem {
  explicit RealFileSystemIn(std::string folder) : dir(std::move(folder)) {}
  std::string CurrentDirectory() override { return dir; }
  std::string dir;
};

TEST(ChooseOutput, RealFilesUnderOtherNamesAndTheNullDevice) {
  const testing::ScratchFolder folder("morvalix-choice-");
  ASSERT_TRUE(folder.made());
  const std::string& dir = folder.path();
  folder.Put("in.dat", "X\n1\n");
  ASSERT_EQ(::link((dir + "/in.dat").c_str(), (dir + "/hard.dat").c_str()), 0);
  ASSERT_EQ(::symlink("in.dat", (dir + "/soft.dat").c_str()), 0);
  RealFileSystemIn fs(dir);
  testing::Dialog d("hard.dat<Enter>soft.dat<Enter>nul<Enter>y<Enter>");
  FakeDirectoryLister lister;
  FileChoiceTexts texts;
  const std::string input = dir + "/in.dat";
  std::string output;
  bool to_file = false;
  std::unique_ptr<OutputFile> opened;
  EXPECT_EQ(ChooseOutput(d.io, fs, texts, input, output, to_file, opened), kNotChosen);
  EXPECT_EQ(ChooseOutput(d.io, fs, texts, input, output, to_file, opened), kNotChosen);
  const bool has_null = ::access("/dev/null", F_OK) == 0;
  if (has_null) {
    EXPECT_EQ(ChooseOutput(d.io, fs, texts, input, output, to_file, opened), kChosen);
    EXPECT_EQ(output, "nul");
    EXPECT_TRUE(to_file);
  }
  const auto rows = d.console.Rows();
  EXPECT_EQ(rows[1], "DUPLICATE NAME " + dir + "/hard.dat");
  EXPECT_EQ(rows[3], "DUPLICATE NAME " + dir + "/soft.dat");
  if (has_null) {
    EXPECT_EQ(rows[5], "FILE nul ALREADY EXISTS");
  }
}

}  // namespace
}  // namespace morvalix
