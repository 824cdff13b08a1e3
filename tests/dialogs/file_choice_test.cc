/*
 * Checks the questions for the input source, the input name and the output name, from the typed
 * keys to the result the session keeps. Most tests build a Choosing with the full script, set up
 * files in memory, ask once or twice, and then compare the outcome, the kept names, the screen
 * rows and the beeps. Successive questions share the script, the recall texts and the screen, so
 * keys left by one go to the next, and a script that runs out gives kEnded. One test uses a real
 * folder for links; the last ones repeat the questions in the extended mode.
 */
#include "dialogs/file_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "choosing.h"
#include "dialogs/abortable_wait.h"
#include "dialogs/directory_dialog.h"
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

// The capital letter in the prompt is the default, taken from InputFromFile: (n,Y) when it is
// true, (N,y) when it is false. An empty answer therefore repeats the last choice.
TEST(ChooseInput, KeyboardOrFileWithTheLastAnswerAsDefault) {
  Choosing keyboard("?<Enter>n<Enter>");
  keyboard.InputFileName = "/home/user/old.dat";
  EXPECT_EQ(keyboard.Source(), kChosen);
  EXPECT_FALSE(keyboard.InputFromFile);
  EXPECT_EQ(keyboard.InputFileName, "/home/user/old.dat") << "the keyboard leaves the name as it was";
  EXPECT_FALSE(keyboard.console.TextInColour(HelpColour).empty());
  const auto rows = keyboard.console.Rows();
  // The last row is the empty one after the answer, so the final prompt is the last but one.
  EXPECT_EQ(rows[rows.size() - 2], "INPUT FROM FILE (n,Y)? n");

  Choosing file("<Enter>a.dat<Enter>");
  file.InputFromFile = false;
  file.fs.Add("/home/user/a.dat");
  EXPECT_EQ(file.Source(), kChosen) << "Enter takes the default N: the keyboard";
  EXPECT_FALSE(file.InputFromFile);
  // The whole screen is compared, which shows that the name question was not asked and that a.dat
  // stayed unread in the script.
  EXPECT_EQ(file.console.Text(), "INPUT FROM FILE (N,y)?\n");

  Choosing named("y<Enter>a.dat<Enter>");
  named.fs.Add("/home/user/a.dat");
  EXPECT_EQ(named.Source(), kChosen);
  EXPECT_TRUE(named.InputFromFile);
  EXPECT_EQ(named.InputFileName, "/home/user/a.dat");

  // No key at all: the end of the input at the first question ends the program and is not read as
  // the default.
  Choosing ended("");
  EXPECT_EQ(ended.Source(), kEnded);
}

TEST(AskInputFileName, PrefilledNameThenRecallOnly) {
  // The first call uses two Enters, for the prefilled name and for the default N at DIRECTORY. The
  // second gets an empty line, is refused, and then takes the name through CursorUp, with the last
  // Enter for N again.
  Choosing c("<Enter><Enter><Enter><Up><Enter><Enter>");
  c.texts.InputNamePrefill = c.texts.InputNameRecall = "DATA.TXT";
  EXPECT_EQ(c.Input(), kNotChosen);
  EXPECT_EQ(c.InputFileName, "/home/user/DATA.TXT") << "the last name that passed the checks";
  // The prefill serves a single question and is emptied by it; from then on the name is there
  // through CursorUp only.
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
  // Sub does not exist in the file system; "Sub/.." is taken out of the text of the name, which
  // leaves /home/user/Sales.Dat. Both recall texts keep what was typed, not the full path.
  Choosing c("Sub/../Sales.Dat<Enter>");
  c.fs.Add("/home/user/Sales.Dat");
  EXPECT_EQ(c.Input(), kChosen);
  EXPECT_EQ(c.InputFileName, "/home/user/Sales.Dat");
  EXPECT_EQ(c.texts.InputNameRecall, "Sub/../Sales.Dat");
  EXPECT_EQ(c.texts.LastAnswerRecall, "Sub/../Sales.Dat");
  EXPECT_EQ(c.console.beeps, 0);

  // The drive letter is dropped and backslashes become slashes, so c:\DATA\Sales.Dat is
  // /DATA/Sales.Dat, in the same case as typed.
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
  // The device is recognised in any case and named in capitals, and the question is put again
  // within the same call.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Choosing c(std::string(k.name) + "<Enter>a.dat<Enter>");
    c.fs.Add("/dev/null");
    c.fs.Add("/home/user/a.dat");
    EXPECT_EQ(c.Input(), kChosen);
    const auto rows = c.console.Rows();
    // Messages plus three: the refused prompt, the prompt that takes a.dat, and the empty row
    // after it.
    ASSERT_EQ(rows.size(), k.lines.size() + 3);
    EXPECT_EQ(rows[0], "INPUT FILE NAME? " + std::string(k.name));
    for (std::size_t i = 0; i < k.lines.size(); ++i) EXPECT_EQ(rows[i + 1], k.lines[i]);
    EXPECT_EQ(rows[k.lines.size() + 1], "INPUT FILE NAME? a.dat");
    // The beep falls on the row below the last message. For con, with two messages, that is row 3.
    EXPECT_EQ(c.console.beep_rows, std::vector<int>{static_cast<int>(k.lines.size()) + 1}) << "after the messages";
  }
}

TEST(AskInputFileName, HelpLeavesTheRecallTexts) {
  // Had the ? been stored as an answer, CursorUp would bring back "?" instead of old.dat.
  Choosing c("?<Enter><Up><Enter>");
  c.texts.InputNameRecall = "old.dat";
  c.texts.LastAnswerRecall = "PRICE";
  c.fs.Add("/home/user/old.dat");
  EXPECT_EQ(c.Input(), kChosen);
  // rfind with position 0 tests whether the help starts with this sentence.
  EXPECT_EQ(c.console.TextInColour(HelpColour).rfind("Give the name of the file where you have your data.\n", 0), 0u);
  EXPECT_EQ(c.texts.InputNameRecall, "old.dat");
  EXPECT_EQ(c.texts.LastAnswerRecall, "old.dat") << "the recalled answer counts as typed";
  // With nothing typed after the help, the last answer of another question must still be there.
  Choosing kept("?<Enter>");
  kept.texts.LastAnswerRecall = "PRICE";
  EXPECT_EQ(kept.Input(), kEnded);
  EXPECT_EQ(kept.texts.LastAnswerRecall, "PRICE");
}

TEST(AskInputFileName, AbortAsksTheSameQuestionOrEnds) {
  // The y only cancels the abort and is swallowed, so the next name is a.dat and not ya.dat. The x
  // typed before it is dropped as well.
  Choosing cancelled("x<CtrlC>ya.dat<Enter>");
  cancelled.fs.Add("/home/user/a.dat");
  EXPECT_EQ(cancelled.Input(), kChosen);
  // Rows 0 to 2 hold the broken-off prompt and the two lines of the abort question.
  EXPECT_EQ(cancelled.console.Rows()[3], "INPUT FILE NAME? a.dat");
  EXPECT_EQ(cancelled.texts.InputNameRecall, "a.dat");
  Choosing confirmed("<CtrlC><Tab>");
  EXPECT_EQ(confirmed.Input(), kEnded);
}

TEST(AskInputFileName, DirectoryOnYesWithAMaskRecallOfThisCallOnly) {
  // Two calls on one script. In the first the mask *.dat is listed; in the second CursorUp finds
  // no mask, because the recall of the directory dialog starts empty in each call.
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
  // The lister is not asked a second time: after the useless CursorUp the 0 closes the dialog at
  // once.
  EXPECT_EQ(c.console.beeps, beeps + 2) << "NOT FOUND, and CursorUp with no mask to recall";
  EXPECT_EQ(c.lister.listed.size(), 1u);

  // An abort confirmed inside the directory dialog passes up through the file question as kEnded;
  // so does the end of input at the DIRECTORY question.
  Choosing ended("none.dat<Enter>y<Enter><CtrlC><Tab>");
  EXPECT_EQ(ended.Input(), kEnded);
  Choosing no_answer("none.dat<Enter>");
  EXPECT_EQ(no_answer.Input(), kEnded);
}

TEST(ChooseOutput, EmptyAnswerIsTheScreenWithItsWarning) {
  // Both answers mean the screen. The empty one is stored as "con", while a typed name keeps its
  // own case.
  for (const char* typing : {"<Enter>", "CON<Enter>"}) {
    SCOPED_TRACE(typing);
    Choosing c(typing);
    c.fs.Add("/dev/tty");
    // Set to true first, to show that the choice of the screen clears what an earlier choice left.
    c.OutputToFile = true;
    EXPECT_EQ(c.Output(), kChosen);
    EXPECT_EQ(c.OutputFileName, typing[0] == '<' ? "con" : "CON");
    EXPECT_FALSE(c.OutputToFile);
    const auto rows = c.console.Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], "OUTPUT DIRECTED TO SCREEN");
    EXPECT_EQ(rows[2], "IN MORVALIX PROGRAM THE CHOICE IS RATIONAL FOR TESTING ONLY");
    // Row 2 is where the cursor stands after the first line and before the second is written.
    EXPECT_EQ(c.console.beep_rows, std::vector<int>{2}) << "between the two lines";
  }
}

// The rule looks at the answer as typed: COM and one digit, in any case, 0 included.
TEST(ChooseOutput, ComPortsAreRefusedByTheFourCharacterRule) {
  for (const char* name : {"COM1", "com9", "Com0"}) {
    SCOPED_TRACE(name);
    Choosing c(std::string(name) + "<Enter>");
    c.fs.Add("/dev/ttyS0");
    // A refusal must also clear the flag, or the session would go on as if a file had been chosen.
    c.OutputToFile = true;
    EXPECT_EQ(c.Output(), kNotChosen);
    EXPECT_FALSE(c.OutputToFile);
    EXPECT_EQ(c.console.Rows()[1], std::string(name) + " IS NOT ACCEPTABLE");
    EXPECT_EQ(c.console.beep_rows, std::vector<int>{1}) << "before the message";
  }
  // COM10 has five characters and c:com1 has a drive in front, so neither fits the rule and both
  // become files in the current directory.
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

// The input file must not be overwritten by the results. It is recognised by its name regardless
// of case, by a path with detours, and by a link to the same file.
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
    // The alias shares no name with the input, so only the file system can tell that the two are
    // one file.
    c.fs.Link("/home/user/alias.txt", "/home/user/Data.txt");
    c.InputFileName = "/home/user/Data.txt";
    EXPECT_EQ(c.Output(), kNotChosen);
    EXPECT_FALSE(c.OutputToFile);
    // The message shows the full path in the case the user typed, not the name of the input file.
    EXPECT_EQ(c.console.Rows()[1], "DUPLICATE NAME " + std::string(k.shown));
    // This message comes before its beep: the cursor is already on row 2. The refusals for serial
    // ports beep first.
    EXPECT_EQ(c.console.beep_rows, std::vector<int>{2}) << "after the message";
  }
  // The counterpart: with the same input file a different name is accepted, so the refusal does
  // not hit every output.
  Choosing other("other.txt<Enter>");
  other.fs.Add("/home/user/Data.txt");
  other.InputFileName = "/home/user/Data.txt";
  EXPECT_EQ(other.Output(), kChosen);
}

TEST(ChooseOutput, AnExistingFileOnlyWhenOverwriteIsAnsweredYes) {
  // The second Enter takes the default N. The outcome is kNotChosen, and the question is not put
  // again within this call.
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
  // Choosing a file leaves its content alone, so a session that is broken off before the save has
  // not lost the old results.
  EXPECT_EQ(accepted.fs.files["/home/user/Out.dat"].content, "old") << "the dialog writes nothing";

  // The end of input at the overwrite question is not taken for N; it ends the program.
  Choosing ended("Out.dat<Enter>");
  ended.fs.Add("/home/user/Out.dat");
  EXPECT_EQ(ended.Output(), kEnded);
}

TEST(ChooseOutput, NulExistsAndIsChosenAfterOverwrite) {
  // With /dev/null present the device counts as an existing file and brings up the overwrite
  // question. The name is kept as typed and is not turned into a path.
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
  // LPT ports count from 1 and the devices from 0, so lpt2 is /dev/lp1; PRN is tried on /dev/lp0.
  // A ready printer needs no pause.
  Choosing ready("lpt2<Enter>");
  ready.fs.ready_devices.insert("/dev/lp1");
  EXPECT_EQ(ready.Output(), kChosen);
  EXPECT_EQ(ready.OutputFileName, "lpt2");
  EXPECT_TRUE(ready.OutputToFile);
  EXPECT_EQ(ready.console.Text(), "OUTPUT FILE NAME? lpt2\nOUTPUT DIRECTED TO PRINTER\n");
  EXPECT_EQ(ready.console.beeps, 0);

  // PRN meets a printer that is not ready, and the pause takes a whole line, "typed". CursorUp
  // then offers the name in lower case, the second pause is aborted, x cancels the abort, and
  // res.dat is accepted. A cancelled abort at this pause leads back to the name question and not
  // to the pause.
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
  // Each beep is on the row where PRINTER NOT READY is about to be written: rows 0 and 1 hold the
  // first prompt and the first message, and rows 4 and 5 the second pair.
  EXPECT_EQ(off.console.beep_rows, (std::vector<int>{2, 6})) << "before PRINTER NOT READY";
  EXPECT_EQ(off.console.flushes, 3) << "twice before the pause, once by the abort confirmation";
  // One write for each of the two tries. The recalled name goes to the device again, so a printer
  // switched on during the pause would be found.
  ASSERT_EQ(off.fs.device_writes.size(), 2u);
  EXPECT_EQ(off.fs.device_writes[0].path, "/dev/lp0");
  EXPECT_EQ(off.texts.OutputNameRecall, "res.dat");

  // A character without Enter after it does not finish the pause; it is echoed, and then the end
  // of the input ends the program.
  Choosing pause("prn<Enter>\xae");
  EXPECT_EQ(pause.Output(), kEnded);
  EXPECT_EQ(pause.console.Rows()[3], "TO CONTINUE: PRESS \xae\xcd\xbc\xae");
}

TEST(ChooseOutput, RecallPrefillAndHelp) {
  // With no output name to recall, CursorUp offers the input name. Once accepted it becomes the
  // recall of the output question too.
  Choosing input_recall("<Up><Enter>");
  input_recall.texts.InputNameRecall = "prices.dat";
  EXPECT_EQ(input_recall.Output(), kChosen);
  EXPECT_EQ(input_recall.OutputFileName, "/home/user/prices.dat") << "the input name offered for editing";
  EXPECT_EQ(input_recall.texts.OutputNameRecall, "prices.dat");
  EXPECT_EQ(input_recall.texts.LastAnswerRecall, "prices.dat");

  // The prefilled output name is used up by the question in the same way as the input one.
  Choosing prefill("<Enter>");
  prefill.texts.OutputNamePrefill = prefill.texts.OutputNameRecall = "Res.Dat";
  EXPECT_EQ(prefill.Output(), kChosen);
  EXPECT_EQ(prefill.OutputFileName, "/home/user/Res.Dat");
  EXPECT_EQ(prefill.texts.OutputNamePrefill, "");

  // Both names can be recalled here and the output name goes first, so the input name is only a
  // substitute.
  Choosing help("?<Enter><Up><Enter>");
  help.texts.InputNameRecall = "in.dat";
  help.texts.OutputNameRecall = "out.dat";
  help.texts.LastAnswerRecall = "PRICE";
  EXPECT_EQ(help.Output(), kChosen);
  EXPECT_EQ(help.console.TextInColour(HelpColour).rfind("Output can be directed to the screen or to a file.\n", 0), 0u);
  EXPECT_EQ(help.OutputFileName, "/home/user/out.dat");

  // The part before the dot has 11 characters, too many for the standard mode. CursorUp brings the
  // refused name back, eight BackSpaces cut the 15 characters to "toolong", and ".dat" completes a
  // name that passes.
  Choosing bad("toolongname.dat<Enter><Up><BS><BS><BS><BS><BS><BS><BS><BS>.dat<Enter>");
  EXPECT_EQ(bad.Output(), kChosen);
  EXPECT_EQ(bad.console.Rows()[1], "FILENAME toolongname.dat TOO LONG");
  EXPECT_EQ(bad.console.beep_rows, std::vector<int>{2}) << "after the message";
  EXPECT_EQ(bad.OutputFileName, "/home/user/toolong.dat");
}

// The real file system as seen from the folder `dir`, so that short relative names reach it
// however long the temporary folder's path is.
struct RealFileSystemIn : RealFileSystem {
  // The folder is copied into the object, so it does not depend on the caller's string.
  explicit RealFileSystemIn(std::string folder) : dir(std::move(folder)) {}
  // Relative names are resolved against this folder without changing the working directory of the
  // process, which other tests share.
  std::string CurrentDirectory() override { return dir; }
  std::string dir;
};

// The same refusals on real links, where identity comes from the system and not from a table in a
// fake.
TEST(ChooseOutput, RealFilesUnderOtherNamesAndTheNullDevice) {
  const testing::ScratchFolder folder("morvalix-choice-");
  ASSERT_TRUE(folder.made());
  const std::string& dir = folder.path();
  folder.Put("in.dat", "X\n1\n");
  ASSERT_EQ(::link((dir + "/in.dat").c_str(), (dir + "/hard.dat").c_str()), 0);
  // The target of a symbolic link is read from the folder of the link itself, so the bare "in.dat"
  // points to its neighbour.
  ASSERT_EQ(::symlink("in.dat", (dir + "/soft.dat").c_str()), 0);
  RealFileSystemIn fs(dir);
  // One script for three questions: the hard link, the symbolic link, and nul with y for the
  // overwrite question.
  testing::Dialog d("hard.dat<Enter>soft.dat<Enter>nul<Enter>y<Enter>");
  FakeDirectoryLister lister;
  FileChoiceTexts texts;
  const std::string input = dir + "/in.dat";
  EXPECT_EQ(ChooseOutput(d.io, fs, lister, texts, input, "").outcome, kNotChosen);
  EXPECT_EQ(ChooseOutput(d.io, fs, lister, texts, input, "").outcome, kNotChosen);
  // A system may lack /dev/null, for instance in a bare container. The third question is then left
  // out, and its rows are not looked at.
  const bool has_null = ::access("/dev/null", F_OK) == 0;
  if (has_null) {
    const OutputChoice chosen = ChooseOutput(d.io, fs, lister, texts, input, "");
    EXPECT_EQ(chosen.outcome, kChosen);
    EXPECT_EQ(chosen.OutputFileName, "nul");
    EXPECT_TRUE(chosen.OutputToFile);
  }
  const auto rows = d.console.Rows();
  // Each refused question takes two rows, prompt and message, so the messages are at rows 1 and 3,
  // and the text about nul is at row 5.
  EXPECT_EQ(rows[1], "DUPLICATE NAME " + dir + "/hard.dat");
  EXPECT_EQ(rows[3], "DUPLICATE NAME " + dir + "/soft.dat");
  if (has_null) {
    EXPECT_EQ(rows[5], "FILE nul ALREADY EXISTS");
  }
}

// The file questions ask the file system what stands against reading or saving a file, and tell
// it before any work is done: a folder, a file that may not be read, a link to nothing, a folder
// that takes no new file, a FIFO without a reader, a serial port.

TEST(AskInputFileName, TheFileSystemSaysWhyANameCannotBeRead) {
  // Each case puts a different obstacle under one name. The functions capture nothing, so they fit
  // a plain function pointer.
  const struct {
    const char* name;
    void (*prepare)(FakeFileSystem&);
    const char* message;
  } cases[] = {
      {"missing", [](FakeFileSystem&) {}, "FILE /home/user/in.dat NOT FOUND"},
      {"a link to nothing", [](FakeFileSystem& fs) { fs.dangling_links.insert("/home/user/in.dat"); },
       "FILE /home/user/in.dat NOT FOUND"},
      {"a folder", [](FakeFileSystem& fs) { fs.directories.insert("/home/user/in.dat"); },
       "FILE /home/user/in.dat IS A DIRECTORY"},
      {"not readable", [](FakeFileSystem& fs) { fs.Add("/home/user/in.dat").readable = false; },
       "ACCESS TO /home/user/in.dat DENIED BY MS-DOS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second Enter answers N to the DIRECTORY question, which follows each of these refusals.
    Choosing k("in.dat<Enter><Enter>");
    c.prepare(k.fs);
    EXPECT_EQ(k.Input(), kNotChosen);
    EXPECT_EQ(k.console.Text(), "INPUT FILE NAME? in.dat\n" + std::string(c.message) + "\nDIRECTORY (N,y)?\n");
    EXPECT_EQ(k.console.beep_rows, std::vector<int>{1}) << "before the message";
    // With a refusal the caller gets no open file, and the fake shows that none was opened on the
    // way.
    EXPECT_EQ(k.input.file, nullptr);
    EXPECT_TRUE(k.fs.opened_inputs.empty()) << "nothing is opened that cannot be read";
  }
}

// The question hands on the file it has opened together with its facts, so the session need not
// open it by name a second time, when something else might stand there.
TEST(AskInputFileName, TheFileFoundIsOpenedOnceAndHandedOn) {
  Choosing c("in.dat<Enter>");
  c.fs.Add("/home/user/in.dat", "X\n1\n");
  EXPECT_EQ(c.Input(), kChosen);
  ASSERT_NE(c.input.file, nullptr);
  EXPECT_TRUE(c.input.facts.is_regular);
  // Four bytes: X, a line feed, 1, a line feed.
  EXPECT_EQ(c.input.facts.size, 4);
  EXPECT_EQ(c.fs.opened_inputs, std::vector<std::string>{"/home/user/in.dat"});
  EXPECT_EQ(c.fs.opens_for_reading, 1);

  // A FIFO waits for its writer, with the abort question at hand: a confirmation ends the program.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    // The key after the name answers the abort question raised during the wait: Tab confirms it, x
    // cancels it.
    Choosing fifo(confirm ? "pipe<Enter><Tab>" : "pipe<Enter>x");
    AbortableWait wait(fifo.io);
    // The wait is reached through a pointer in io, so it is set before the question and lives as
    // long as the fifo of this round.
    fifo.io.FileWait = &wait;
    FakeFileSystem::File& pipe = fifo.fs.Add("/home/user/pipe", "X\n1\n");
    pipe.fifo = true;
    // The opening has to wait twice and a single interrupt comes in, so a cancelled abort must go
    // back to waiting and still get the file.
    pipe.waits = 2;
    fifo.console.interrupts = 1;
    EXPECT_EQ(fifo.Input(), confirm ? kEnded : kChosen);
    EXPECT_EQ(fifo.input.file != nullptr, !confirm);
    EXPECT_NE(fifo.console.Text().find("You requested program abort"), std::string::npos);
    // Broken-off waiting must not look like a missing file, so neither way may bring the NOT FOUND
    // message.
    EXPECT_EQ(fifo.console.Text().find("NOT FOUND"), std::string::npos);
    // The text with the date belongs to the confirmed ending alone.
    EXPECT_EQ(fifo.console.Text().find(" DATE: ") != std::string::npos, confirm);
  }
}

TEST(ChooseOutput, SerialPortsAreRefusedAuxAmongThem) {
  // AUX is refused like the COM ports although it does not have their form, and the message
  // repeats the name in the case typed.
  for (const char* name : {"AUX", "aux", "Com3"}) {
    SCOPED_TRACE(name);
    Choosing c(std::string(name) + "<Enter>");
    c.fs.Add("/dev/ttyS0");
    EXPECT_EQ(c.Output(), kNotChosen);
    EXPECT_EQ(c.console.Rows()[1], std::string(name) + " IS NOT ACCEPTABLE");
    EXPECT_EQ(c.console.beep_rows, std::vector<int>{1}) << "before the message";
  }
}

// Each obstacle is told at the name question, so the user does not learn only at the save that the
// results cannot be written.
TEST(ChooseOutput, WhatStandsAgainstTheSaveIsToldBeforeAnyWork) {
  const struct {
    const char* name;
    void (*prepare)(FakeFileSystem&);
    const char* message;
  } cases[] = {
      {"a folder", [](FakeFileSystem& fs) { fs.directories.insert("/home/user/out.dat"); },
       "FILE /home/user/out.dat IS A DIRECTORY"},
      {"a link to nothing", [](FakeFileSystem& fs) { fs.dangling_links.insert("/home/user/out.dat"); },
       "FILE /home/user/out.dat IS A BROKEN LINK"},
      {"a new file in a folder that takes none",
       [](FakeFileSystem& fs) {
         // The folder is entered both as existing and as read-only; without the first entry the
         // name could be refused because its folder is missing.
         fs.directories.insert("/home/user");
         fs.read_only_directories.insert("/home/user");
       },
       "ACCESS TO /home/user/out.dat DENIED BY MS-DOS"},
      {"a writable file in such a folder",
       [](FakeFileSystem& fs) {
         // The file itself could be written, but its folder takes no new file, and that is enough
         // for a refusal.
         fs.Add("/home/user/out.dat", "old");
         fs.directories.insert("/home/user");
         fs.read_only_directories.insert("/home/user");
       },
       "ACCESS TO /home/user/out.dat DENIED BY MS-DOS"},
      {"a file written in place that may not be read",
       [](FakeFileSystem& fs) {
         // A file written in place is copied first, and a copy needs reading. The same file
         // without this mark could be chosen although it is unreadable.
         FakeFileSystem::File& out = fs.Add("/home/user/out.dat", "old");
         out.written_in_place = true;
         out.readable = false;
       },
       "CANNOT KEEP A COPY OF /home/user/out.dat BEFORE WRITING IT IN PLACE: IT CANNOT BE READ"},
      {"a file written in place in a folder that takes no new file",
       [](FakeFileSystem& fs) {
         // Here the copy fails for the other reason: the folder has no place for it.
         fs.Add("/home/user/out.dat", "old").written_in_place = true;
         fs.directories.insert("/home/user");
         fs.read_only_directories.insert("/home/user");
       },
       "CANNOT KEEP A COPY OF /home/user/out.dat BEFORE WRITING IT IN PLACE: ITS FOLDER TAKES NO NEW FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A single Enter is enough, since none of these cases gets as far as the overwrite question,
    // not even those where the file exists.
    Choosing k("out.dat<Enter>");
    c.prepare(k.fs);
    EXPECT_EQ(k.Output(), kNotChosen);
    EXPECT_EQ(k.console.Text(), "OUTPUT FILE NAME? out.dat\n" + std::string(c.message) + "\n");
    EXPECT_EQ(k.console.beep_rows, std::vector<int>{1}) << "before the message";
    // The checks ask the file system only; they do not try out the folder by creating a file in
    // it.
    EXPECT_TRUE(k.fs.created.empty());
  }
  // A folder that takes new files: chosen, and nothing written yet.
  Choosing open("out.dat<Enter>");
  open.fs.directories.insert("/home/user");
  EXPECT_EQ(open.Output(), kChosen);
  EXPECT_TRUE(open.fs.created.empty());
}

// The message repeats the folder part as typed, up to the last separator, and not the resolved
// path, so the user sees the mistake in their own words. In the standard mode a backslash
// separates too; in the extended mode it is part of a name, so a\b/c\d.dat has the folder a\b. A
// plain file or a broken link in the folder's place counts as no folder.
TEST(ChooseOutput, ANameInAFolderThatIsNotThereIsRefusedWithTheFolderAsTyped) {
  const struct {
    const char* typed;
    bool extended;
    void (*prepare)(FakeFileSystem&);
    const char* message;
  } cases[] = {
      {"nosuch/out.dat", false, [](FakeFileSystem&) {}, "FOLDER nosuch NOT FOUND"},
      {"NoSuch\\Deeper\\out.dat", false, [](FakeFileSystem&) {}, "FOLDER NoSuch\\Deeper NOT FOUND"},
      {"c:nosuch\\out.dat", false, [](FakeFileSystem&) {}, "FOLDER c:nosuch NOT FOUND"},
      {"/home/user/gone/out.dat", false, [](FakeFileSystem&) {}, "FOLDER /home/user/gone NOT FOUND"},
      {"nosuch/../../x/out.dat", false, [](FakeFileSystem&) {}, "FOLDER nosuch/../../x NOT FOUND"},
      {"a file/out.dat", true, [](FakeFileSystem& fs) { fs.Add("/home/user/a file", "X\n"); },
       "FOLDER a file NOT FOUND"},
      {"link/out.dat", true, [](FakeFileSystem& fs) { fs.dangling_links.insert("/home/user/link"); },
       "FOLDER link NOT FOUND"},
      {"  ~/no such/out put.dat", true, [](FakeFileSystem&) {}, "FOLDER ~/no such NOT FOUND"},
      {"a\\b/c\\d.dat", true, [](FakeFileSystem&) {}, "FOLDER a\\b NOT FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Choosing k(std::string(c.typed) + "<Enter>");
    c.prepare(k.fs);
    // The mode can still be set here because nothing has been asked yet; it decides how blanks, ~
    // and backslashes are read.
    k.io.mode = c.extended ? ExtendedMode : StandardMode;
    EXPECT_EQ(k.Output(), kNotChosen);
    // The refusal is the only row after the prompt: the question ends without asking again.
    EXPECT_EQ(k.console.Rows(), (std::vector<std::string>{"OUTPUT FILE NAME? " + std::string(c.typed), c.message, ""}));
    EXPECT_EQ(k.console.beep_rows, std::vector<int>{1}) << "before the message";
    EXPECT_TRUE(k.fs.outputs_opened.empty());
    EXPECT_EQ(k.texts.OutputNameRecall, c.typed) << "CursorUp offers the name again";
  }
  // The folder there: chosen.
  Choosing there("sub/out.dat<Enter>");
  there.fs.directories.insert("/home/user/sub");
  EXPECT_EQ(there.Output(), kChosen);
  EXPECT_EQ(there.OutputFileName, "/home/user/sub/out.dat");
}

// Being unreadable does not make a file missing: the user is still asked before it is overwritten.
// Reading matters only for files written in place, which need a copy.
TEST(ChooseOutput, AFileThatMayBeWrittenButNotReadExists) {
  Choosing c("out.dat<Enter><Enter>");
  c.fs.Add("/home/user/out.dat", "old").readable = false;
  EXPECT_EQ(c.Output(), kNotChosen);
  EXPECT_EQ(c.console.Text(), "OUTPUT FILE NAME? out.dat\nFILE /home/user/out.dat ALREADY EXISTS\nOVERWRITE (N,y)?\n");
}

TEST(ChooseOutput, AFifoIsOpenedNowAndKeptForTheSave) {
  // y answers the overwrite question, which a FIFO gets like any existing file. Only then is it
  // opened, and the open file is kept in output.
  Choosing read("pipe<Enter>y<Enter>");
  read.fs.Add("/home/user/pipe").fifo = true;
  EXPECT_EQ(read.Output(), kChosen);
  EXPECT_TRUE(read.OutputToFile);
  ASSERT_NE(read.output, nullptr);
  ASSERT_EQ(read.fs.outputs_opened.size(), 1u);
  EXPECT_EQ(read.fs.outputs_opened[0].path, "/home/user/pipe");

  Choosing unread("pipe<Enter>y<Enter>");
  FakeFileSystem::File& fifo = unread.fs.Add("/home/user/pipe");
  fifo.fifo = true;
  // Without a reader the opening fails, so the refusal comes after the overwrite answer, at row 3,
  // and no file is handed on.
  fifo.no_reader = true;
  EXPECT_EQ(unread.Output(), kNotChosen);
  EXPECT_EQ(unread.output, nullptr);
  EXPECT_EQ(unread.console.Rows()[3], "FILE /home/user/pipe HAS NO READER");
  EXPECT_EQ(unread.console.beep_rows, std::vector<int>{3}) << "before the message";

  // Declined: never opened, so its reader sees nothing.
  Choosing declined("pipe<Enter><Enter>");
  declined.fs.Add("/home/user/pipe").fifo = true;
  EXPECT_EQ(declined.Output(), kNotChosen);
  EXPECT_TRUE(declined.fs.outputs_opened.empty());
}

TEST(OutputRefusal, TheMessageOfEachReason) {
  // Several reasons share the general ACCESS TO message, the unknown one among them, so each
  // failure has some text.
  EXPECT_EQ(OutputRefusal(OpenFailure::AccessDenied, "x"), "ACCESS TO x DENIED BY MS-DOS");
  EXPECT_EQ(OutputRefusal(OpenFailure::FolderRefusesTemporary, "x"), "ACCESS TO x DENIED BY MS-DOS");
  // For Missing the message names the folder of the path: the last part, x, is cut off. A new
  // output file is expected to be missing, so what is reported is its folder.
  EXPECT_EQ(OutputRefusal(OpenFailure::Missing, "/home/user/gone/x"), "FOLDER /home/user/gone NOT FOUND");
  EXPECT_EQ(OutputRefusal(OpenFailure::Other, "x"), "ACCESS TO x DENIED BY MS-DOS");
  EXPECT_EQ(OutputRefusal(OpenFailure::IsDirectory, "x"), "FILE x IS A DIRECTORY");
  EXPECT_EQ(OutputRefusal(OpenFailure::DanglingLink, "x"), "FILE x IS A BROKEN LINK");
  EXPECT_EQ(OutputRefusal(OpenFailure::NoReader, "x"), "FILE x HAS NO READER");
  const struct {
    CopyObstacle why;
    const char* message;
  } copies[] = {
      {CopyObstacle::Unreadable, "CANNOT KEEP A COPY OF x BEFORE WRITING IT IN PLACE: IT CANNOT BE READ"},
      {CopyObstacle::FolderRefuses, "CANNOT KEEP A COPY OF x BEFORE WRITING IT IN PLACE: ITS FOLDER TAKES NO NEW FILE"},
      {CopyObstacle::DiskFull, "CANNOT KEEP A COPY OF x BEFORE WRITING IT IN PLACE: DISK FULL"},
      {CopyObstacle::Other, "CANNOT KEEP A COPY OF x BEFORE WRITING IT IN PLACE"},
  };
  // The third argument counts for CopyNotKept: it adds the reason after a colon, and for Other the
  // sentence ends without one.
  for (const auto& c : copies) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(OutputRefusal(OpenFailure::CopyNotKept, "x", c.why), c.message);
  }
}

// The file questions in the extended mode: names of this file system, the home folder, and names
// as long as a path of the system.

const std::string kInputPrompt = "INPUT FILE NAME? ";    // leaves 62 characters
// Counted with the trailing blank, 18 characters; 18 + 61 = 79, the same sum as for the input
// prompt.
const std::string kOutputPrompt = "OUTPUT FILE NAME? ";  // leaves 61 characters

// The names of this file system that the extended mode takes, and what the standard rules say
// of the same names.
TEST(ExtendedInputFileName, NamesOfThisFileSystemAndTheSameNamesWithoutIt) {
  // One row holds both readings of a name: the path that the extended mode opens, and the message
  // that the standard rules give.
  const struct {
    const char* typed;
    const char* file;      // where the extended mode finds it
    const char* standard;  // the standard mode's message; empty: it finds another file
  } cases[] = {
      {"monthly_prices.dat", "/home/user/monthly_prices.dat", "FILENAME monthly_prices.dat TOO LONG"},
      {"my data.dat", "/home/user/my data.dat", "CHARACTER   NOT ALLOWED IN FILENAME my data.dat"},
      {"  my data.dat  ", "/home/user/my data.dat", "CHARACTER   NOT ALLOWED IN FILENAME   my data.dat"},
      {"prices.2024.final.dat", "/home/user/prices.2024.final.dat", "FILENAME prices.2024.final.dat TOO LONG"},
      {"notes.data", "/home/user/notes.data", "EXTENSION MUST NOT EXCEED THREE CHARACTERS"},
      {"~/data/päivä.dat", "/home/me/data/päivä.dat", "FILE /home/user/~/data/päivä.dat NOT FOUND"},
      {"a+b.dat", "/home/user/a+b.dat", "CHARACTER + NOT ALLOWED IN FILENAME a+b.dat"},
      {"dos\\name.dat", "/home/user/dos\\name.dat", ""},
      {"c:x.dat", "/home/user/c:x.dat", ""},
  };
  // Each name gets two separate sessions, so recall, screen and beeps of one mode cannot touch the
  // other.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Choosing extended("", ExtendedMode);
    extended.console.TypeUtf8(std::string(c.typed) + "<Enter>");  // as the extended mode's keys arrive
    extended.fs.Add(c.file);
    EXPECT_EQ(extended.Input(), kChosen);
    EXPECT_EQ(extended.InputFileName, c.file);
    EXPECT_EQ(extended.texts.InputNameRecall, c.typed) << "kept as typed";
    EXPECT_EQ(extended.console.beeps, 0);
    std::string row = kInputPrompt + c.typed;
    // The screen rows come without trailing blanks, so they are cut from the expected row as well;
    // the recall still has them.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(extended.console.Rows(), (std::vector<std::string>{row, ""}));

    Choosing standard(std::string(c.typed) + "<Enter>");
    standard.fs.Add(c.file);
    // dos\name.dat is read as name.dat in the folder dos, and c:x.dat as x.dat in the current
    // directory. The only file present has the literal name, so it is not found, and the script
    // ends at the next question.
    if (std::string(c.standard).empty()) {
      EXPECT_EQ(standard.Input(), kEnded) << "read the DOS way it names a file that is not there";
      EXPECT_NE(standard.InputFileName, c.file);
      continue;
    }
    EXPECT_EQ(standard.Input(), kEnded);
    ASSERT_GE(standard.console.Rows().size(), 2u);
    EXPECT_EQ(standard.console.Rows()[1], c.standard);
  }
}

// The wider naming rules do not open the way to devices: " con " is still con once the blanks are
// cut. A name that is blank or ends in a slash names no file.
TEST(ExtendedInputFileName, WhatNamesNoFileAndTheDevicesAreRefusedAsBefore) {
  const struct {
    const char* typed;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {"NO FILENAME"}},
      {"   ", {"NO FILENAME"}},
      {"data/", {"NO FILENAME"}},
      {"..", {"FILENAME .. ILLEGAL"}},
      {" con ",
       {"CON IS NOT ACCEPTABLE FOR INPUT",
        "TO READ FROM THE KEYBOARD, YOU SHOULD ANSWER N(o) TO THE PREVIOUS QUESTION"}},
      {"nul", {"NUL IS NOT ACCEPTABLE FOR INPUT"}},
      {"COM2", {"COM2 IS NOT ACCEPTABLE FOR INPUT"}},
      {"clock$", {"FILENAME clock$ ILLEGAL", "CLOCK$ IS NOT ACCEPTABLE FOR INPUT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The second name shows that the refusal leaves the question open in the same call.
    Choosing d(std::string(c.typed) + "<Enter>a.dat<Enter>", ExtendedMode);
    d.fs.Add("/home/user/a.dat");
    d.fs.Add("/dev/null").device = true;
    EXPECT_EQ(d.Input(), kChosen);
    const auto rows = d.console.Rows();
    ASSERT_EQ(rows.size(), c.lines.size() + 3);
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(rows[i + 1], c.lines[i]);
    // For clock$, with two messages, the one beep is at row 3; a beep for each message would give
    // two entries.
    EXPECT_EQ(d.console.beep_rows, std::vector<int>{static_cast<int>(c.lines.size()) + 1}) << "one beep after them";
    EXPECT_EQ(d.InputFileName, "/home/user/a.dat");
  }
}

TEST(ExtendedInputFileName, ANameLongerThanTheLineIsTakenWhole) {
  // The folder and the file name together are far longer than the 62 characters of the field, so
  // the line has to scroll while it is typed.
  const std::string name = std::string(150, 'x') + "/" + std::string(49, 'y');  // 200 characters
  Choosing d(name + "<Enter>", ExtendedMode);
  d.fs.Add("/home/user/" + name);
  EXPECT_EQ(d.Input(), kChosen);
  EXPECT_EQ(d.InputFileName, "/home/user/" + name);
  EXPECT_EQ(d.console.beeps, 0);
  EXPECT_EQ(d.console.Rows(), (std::vector<std::string>{kInputPrompt + name, ""}))
      << "at Enter the line is written whole";
  EXPECT_EQ(d.texts.InputNameRecall, name);

  // In the standard mode the 63rd character finds no room. The message thus shows 62, and it is
  // the length rule for names that refuses them.
  Choosing standard(std::string(63, 'x') + "<Enter>");
  EXPECT_EQ(standard.Input(), kEnded);
  EXPECT_EQ(standard.console.Rows()[1], "FILENAME " + std::string(62, 'x') + " TOO LONG")
      << "the standard mode judges the cut name by its rules";
}

TEST(ExtendedInputFileName, ACommandLineNameLongerThanTheLineStandsReadyTyped) {
  const std::string name = "/home/user/" + std::string(89, 'n');  // 100 characters
  Choosing d("<Enter>", ExtendedMode);
  // Both texts get the name, as for a name given in the program call: one to stand on the line,
  // one for CursorUp.
  d.texts.InputNamePrefill = d.texts.InputNameRecall = name;
  d.fs.Add(name);
  EXPECT_EQ(d.Input(), kChosen);
  EXPECT_EQ(d.InputFileName, name);
  // Column 17 + 1 = 18 is the first one after the prompt. The cursor stands there and not at the
  // end of the ready name.
  EXPECT_EQ(d.console.read_columns.front(), static_cast<int>(kInputPrompt.size()) + 1)
      << "the cursor on the name's first character";
  EXPECT_EQ(d.console.Rows().front(), kInputPrompt + name);

  // Here the line starts empty, so the 100 characters can come only from the recall.
  Choosing recalled("<Up><Enter>", ExtendedMode);
  recalled.texts.InputNameRecall = name;
  recalled.fs.Add(name);
  EXPECT_EQ(recalled.Input(), kChosen);
  EXPECT_EQ(recalled.InputFileName, name) << "CursorUp brings back the whole name";
}

TEST(ExtendedInputFileName, HelpSaysWhichNamesAreTaken) {
  Choosing extended("?<Enter>", ExtendedMode);
  // The help is followed by the question again, and the script has no more keys, hence kEnded in
  // both modes.
  EXPECT_EQ(extended.Input(), kEnded);
  const std::string help = extended.console.TextInColour(HelpColour);
  EXPECT_NE(help.find("Extended mode (/x): any name of this system's files is accepted"), std::string::npos);
  EXPECT_NE(help.find("~/ at the start stands for your home folder."), std::string::npos);
  EXPECT_NE(help.find("A name longer\nthan the line scrolls within it. Tab completes the name of a file or folder;"),
            std::string::npos);
  EXPECT_TRUE(help.ends_with("Line editing: Keys BackSpace, Del, CrLf, CrRg, PgUp, Home, End, Insert, and Esc\n"));

  Choosing standard("?<Enter>");
  EXPECT_EQ(standard.Input(), kEnded);
  // The full comparison guards the standard help against sentences that belong to the extended
  // mode.
  EXPECT_EQ(standard.console.TextInColour(HelpColour),
            "Give the name of the file where you have your data.\n"
            "If you have used the /iInputFileName option in the program call, just press\n"
            "CursorUp key to invoke InputFileName\n"
            "Line editing: Keys BackSpace, Del, CrLf, CrRg, PgUp, Home, End, Insert, and Esc\n");
}

TEST(ExtendedOutputFileName, NamesOfThisFileSystemAndTheDevicesAsBefore) {
  const struct {
    const char* typed;
    const char* chosen;  // OutputFileName
    bool to_file;
  } cases[] = {
      {"  Results of May.dat ", "/home/user/Results of May.dat", true},
      {"~/out/a\\b.dat", "/home/me/out/a\\b.dat", true},
      {"", "con", false},
      {"   ", "con", false},
      {"nul", "nul", true},
  };
  // Blanks at the ends are cut, so a blank answer is an empty one and means the screen. nul goes
  // to a file in the sense of OutputToFile, and is taken at once because no /dev/null is set up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Choosing d(std::string(c.typed) + "<Enter>", ExtendedMode);
    d.fs.Add("/dev/tty");
    // ~/out has to exist for the second case; an output name in a missing folder is refused.
    d.fs.directories.insert("/home/me/out");
    EXPECT_EQ(d.Output(), kChosen);
    EXPECT_EQ(d.OutputFileName, c.chosen);
    EXPECT_EQ(d.OutputToFile, c.to_file);
  }
  Choosing com("com1<Enter>", ExtendedMode);
  EXPECT_EQ(com.Output(), kNotChosen);
  EXPECT_EQ(com.console.Rows()[1], "com1 IS NOT ACCEPTABLE");
  // The name resolves through /home/me/../user to the input file, so a detour by way of the home
  // folder does not hide the duplicate.
  Choosing same("~/../user/in put.dat<Enter>", ExtendedMode);
  same.InputFileName = "/home/user/in put.dat";
  EXPECT_EQ(same.Output(), kNotChosen);
  EXPECT_EQ(same.console.Rows()[1], "DUPLICATE NAME /home/user/in put.dat");
}

TEST(ExtendedOutputFileName, LongNamesTakenAndThePrinterNameRecalledWithItsCase) {
  // 184 characters, which the standard mode would both cut and refuse.
  const std::string long_name = std::string(180, 'o') + ".dat";
  Choosing taken(long_name + "<Enter>", ExtendedMode);
  EXPECT_EQ(taken.Output(), kChosen);
  EXPECT_EQ(taken.OutputFileName, "/home/user/" + long_name);

  // Enter after each PRN ends the printer pause. The standard mode offers prn at CursorUp; here
  // the case has to stay, since names differ by it on this file system.
  Choosing d("PRN<Enter><Enter><Up><Enter><Enter>ok.dat<Enter>", ExtendedMode);
  // The printer is never ready; the second asking takes the recalled name again.
  EXPECT_EQ(d.Output(), kChosen);
  const auto rows = d.console.Rows();
  ASSERT_GE(rows.size(), 5u);
  // Between the two prompts lie the three printer lines, rows 1 to 3.
  EXPECT_EQ(rows[0], kOutputPrompt + "PRN");
  EXPECT_EQ(rows[4], kOutputPrompt + "PRN") << "CursorUp offers the name as typed, not lower-cased";
  EXPECT_EQ(d.OutputFileName, "/home/user/ok.dat");

  Choosing help("?<Enter>", ExtendedMode);
  EXPECT_EQ(help.Output(), kEnded);
  EXPECT_NE(help.console.TextInColour(HelpColour)
                .find("The names CON, NUL, PRN and LPT1 to LPT4 keep their meaning as devices.\n"),
            std::string::npos);
}

TEST(ExtendedInputFileName, TheDirectoryDialogOfAMissingFileTakesTheExtendedMasks) {
  Choosing c("missing file.dat<Enter>y<Enter>~/*.dat<Enter>0<Enter>", ExtendedMode);
  c.lister.entries["/home/me/"] = {{"prices 2024.dat", false, false, false}};
  EXPECT_EQ(c.Input(), kNotChosen);
  // The missing name has passed the naming rules and is therefore kept, although the outcome is
  // kNotChosen.
  EXPECT_EQ(c.InputFileName, "/home/user/missing file.dat");
  EXPECT_EQ(c.lister.listed, std::vector<std::string>{"/home/me/"});
  EXPECT_NE(c.console.Text().find("FILE /home/user/missing file.dat NOT FOUND\n"), std::string::npos);
}

}  // namespace
}  // namespace morvalix
