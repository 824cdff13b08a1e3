// The file questions and the directory dialog in the extended mode: names of this file system,
// the home folder, and names as long as a path of the system.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/choosing.h"
#include "dialogs/directory_dialog.h"
#include "dialogs/file_choice.h"
#include "dialogs/screen_colours.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {

namespace {

using testing::FakeDirectoryLister;
using testing::FakeFileSystem;

// The first field says that a name was chosen, the second that the program is to end. With both
// false the question failed, but the program goes on.
constexpr ChoiceResult kChosen{true, false};
constexpr ChoiceResult kNotChosen{false, false};
constexpr ChoiceResult kEnded{false, true};

// The 17 characters include the trailing blank: 17 + 62 = 79. The output prompt is one longer and
// leaves one less.
const std::string kInputPrompt = "INPUT FILE NAME? ";    // leaves 62 characters
const std::string kOutputPrompt = "OUTPUT FILE NAME? ";  // leaves 61 characters

// The state of one session's file questions. Results stay in the fields between calls, so a test
// can ask twice on one script and see what the second question finds.
struct Choosing : testing::Dialog {
  explicit Choosing(std::string_view typing) : Dialog(typing) { fs.home_directory = "/home/me"; }
  // Typing read as UTF-8, as the extended mode's keys arrive.
  static std::unique_ptr<Choosing> TypingUtf8(std::string_view typing) {
    // The keys are added after construction because the constructor takes its typing by another
    // route. The object is handed out by pointer and so is never moved.
    auto c = std::make_unique<Choosing>("");
    c->console.TypeUtf8(typing);
    return c;
  }
  // The mode is set anew at each call, so what counts is the argument and not what an earlier
  // question left in io.
  ChoiceResult Input(bool extended = true) {
    io.mode = extended ? ExtendedMode : StandardMode;
    return AskInputFileName(io, fs, lister, texts, InputFileName, input);
  }
  // The input name is passed along because an output that names the same file is refused.
  ChoiceResult Output(bool extended = true) {
    io.mode = extended ? ExtendedMode : StandardMode;
    return ChooseOutput(io, fs, lister, texts, InputFileName, OutputFileName, OutputToFile, output);
  }
  // The help is found by its colour, which keeps it apart from prompts and messages on the same
  // screen.
  std::string HelpText() const { return console.TextInColour(HelpColour); }

  FakeFileSystem fs;  // current directory /home/user, home folder /home/me
  FakeDirectoryLister lister;
  FileChoiceTexts texts;
  std::string InputFileName;
  std::string OutputFileName;
  bool OutputToFile = false;
  // The opened input file is kept here together with what is known about it.
  InputOpening input;
  std::unique_ptr<OutputFile> output;
};

// The names of this file system that the extended mode takes, and what the standard rules say
// of the same names.
TEST(ExtendedInputFileName, NamesOfThisFileSystemAndTheSameNamesWithoutIt) {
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
  // Each name is typed twice, once in each mode, with the file present under the name that the
  // extended mode should find.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A name such as päivä.dat has letters of two bytes in UTF-8, so the script has to go in as
    // UTF-8 to arrive as whole characters.
    const std::unique_ptr<Choosing> typed = Choosing::TypingUtf8(std::string(c.typed) + "<Enter>");
    Choosing& extended = *typed;
    extended.fs.Add(c.file);
    EXPECT_EQ(extended.Input(), kChosen);
    EXPECT_EQ(extended.InputFileName, c.file);
    EXPECT_EQ(extended.texts.InputNameRecall, c.typed) << "kept as typed";
    EXPECT_EQ(extended.console.beeps, 0);
    std::string row = kInputPrompt + c.typed;
    // Rows() gives rows without trailing blanks, so the expected row loses them too. This matters
    // for "  my data.dat  ", where the recall keeps the blanks that the row does not show.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(extended.console.Rows(), (std::vector<std::string>{row, ""}));

    Choosing standard(std::string(c.typed) + "<Enter>");
    standard.fs.Add(c.file);
    // In the standard mode a backslash parts folders and c: is a drive: dos\name.dat is looked for
    // as name.dat in the folder dos, and c:x.dat as x.dat. Neither is there, and the script has no
    // answer for the question that follows, hence kEnded.
    if (std::string(c.standard).empty()) {
      EXPECT_EQ(standard.Input(false), kEnded) << "read the DOS way it names a file that is not there";
      EXPECT_NE(standard.InputFileName, c.file);
      continue;
    }
    // The name is refused with a message and asked for again; the script is used up by then, which
    // ends the question.
    EXPECT_EQ(standard.Input(false), kEnded);
    ASSERT_GE(standard.console.Rows().size(), 2u);
    EXPECT_EQ(standard.console.Rows()[1], c.standard);
  }
}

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
  // After each refusal the same call asks again and takes a.dat, so a refused name costs one more
  // line of typing but does not end the question.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Choosing d(std::string(c.typed) + "<Enter>a.dat<Enter>");
    d.fs.Add("/home/user/a.dat");
    d.fs.Add("/dev/null").device = true;
    EXPECT_EQ(d.Input(), kChosen);
    const auto rows = d.console.Rows();
    // The three rows besides the messages are the first prompt, the second prompt and the empty
    // row after it.
    ASSERT_EQ(rows.size(), c.lines.size() + 3);
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(rows[i + 1], c.lines[i]);
    // Row 0 is the first prompt, so with n messages the beep at row n + 1 sounds when the last
    // message is out and before the next prompt is written.
    EXPECT_EQ(d.console.beep_rows, std::vector<int>{static_cast<int>(c.lines.size()) + 1}) << "one beep after them";
    EXPECT_EQ(d.InputFileName, "/home/user/a.dat");
  }
}

TEST(ExtendedInputFileName, ANameLongerThanTheLineIsTakenWhole) {
  // 150 + 1 + 49 characters, over three times the 62 that the line has room for.
  const std::string name = std::string(150, 'x') + "/" + std::string(49, 'y');  // 200 characters
  Choosing d(name + "<Enter>");
  d.fs.Add("/home/user/" + name);
  EXPECT_EQ(d.Input(), kChosen);
  EXPECT_EQ(d.InputFileName, "/home/user/" + name);
  EXPECT_EQ(d.console.beeps, 0);
  EXPECT_EQ(d.console.Rows(), (std::vector<std::string>{kInputPrompt + name, ""}))
      << "at Enter the line is written whole";
  EXPECT_EQ(d.texts.InputNameRecall, name);

  // One character more than the field holds: the 63rd x is lost while typing, so the message names
  // 62 of them.
  Choosing standard(std::string(63, 'x') + "<Enter>");
  EXPECT_EQ(standard.Input(false), kEnded);
  EXPECT_EQ(standard.console.Rows()[1], "FILENAME " + std::string(62, 'x') + " TOO LONG")
      << "the standard mode judges the cut name by its rules";
}

TEST(ExtendedInputFileName, ACommandLineNameLongerThanTheLineStandsReadyTyped) {
  const std::string name = "/home/user/" + std::string(89, 'n');  // 100 characters
  Choosing d("<Enter>");
  // The prefill puts the name on the line and the recall serves CursorUp; a name from the command
  // line is given to both.
  d.texts.InputNamePrefill = d.texts.InputNameRecall = name;
  d.fs.Add(name);
  EXPECT_EQ(d.Input(), kChosen);
  EXPECT_EQ(d.InputFileName, name);
  // Columns count from 1, so after the 17 characters of the prompt the name begins in column 18.
  EXPECT_EQ(d.console.read_columns.front(), static_cast<int>(kInputPrompt.size()) + 1)
      << "the cursor on the name's first character";
  EXPECT_EQ(d.console.Rows().front(), kInputPrompt + name);

  // Without a prefill the line starts empty, and the name comes back through CursorUp alone.
  Choosing recalled("<Up><Enter>");
  recalled.texts.InputNameRecall = name;
  recalled.fs.Add(name);
  EXPECT_EQ(recalled.Input(), kChosen);
  EXPECT_EQ(recalled.InputFileName, name) << "CursorUp brings back the whole name";
}

TEST(ExtendedInputFileName, HelpSaysWhichNamesAreTaken) {
  Choosing extended("?<Enter>");
  EXPECT_EQ(extended.Input(), kEnded);
  const std::string help = extended.HelpText();
  EXPECT_NE(help.find("Extended mode (/x): any name of this system's files is accepted"), std::string::npos);
  EXPECT_NE(help.find("~/ at the start stands for your home folder."), std::string::npos);
  EXPECT_NE(help.find("A name longer\nthan the line scrolls within it. Tab completes the name of a file or folder;"),
            std::string::npos);
  // The extended text is put in before the line on the editing keys, which stays the last one.
  EXPECT_TRUE(help.ends_with("Line editing: Keys BackSpace, Del, CrLf, CrRg, PgUp, Home, End, Insert, and Esc\n"));

  Choosing standard("?<Enter>");
  EXPECT_EQ(standard.Input(false), kEnded);
  // Compared whole, so that no sentence of the extended help can slip into the standard mode.
  EXPECT_EQ(standard.HelpText(),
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
  // An empty or blank answer means the screen, named con, with no file to write. For nul no
  // /dev/null is set up here, so nothing exists under that name and no overwrite question comes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Choosing d(std::string(c.typed) + "<Enter>");
    d.fs.Add("/dev/tty");
    // The folder has to be there, or the name under ~/out would be refused before it is chosen.
    d.fs.directories.insert("/home/me/out");
    EXPECT_EQ(d.Output(), kChosen);
    EXPECT_EQ(d.OutputFileName, c.chosen);
    EXPECT_EQ(d.OutputToFile, c.to_file);
  }
  Choosing com("com1<Enter>");
  EXPECT_EQ(com.Output(), kNotChosen);
  EXPECT_EQ(com.console.Rows()[1], "com1 IS NOT ACCEPTABLE");
  // ~ gives /home/me/../user/in put.dat, which comes down to /home/user/in put.dat, the input
  // file. The comparison is therefore made on the resolved name.
  Choosing same("~/../user/in put.dat<Enter>");
  same.InputFileName = "/home/user/in put.dat";
  EXPECT_EQ(same.Output(), kNotChosen);
  EXPECT_EQ(same.console.Rows()[1], "DUPLICATE NAME /home/user/in put.dat");
}

TEST(ExtendedOutputFileName, LongNamesTakenAndThePrinterNameRecalledWithItsCase) {
  const std::string long_name = std::string(180, 'o') + ".dat";
  Choosing taken(long_name + "<Enter>");
  EXPECT_EQ(taken.Output(), kChosen);
  EXPECT_EQ(taken.OutputFileName, "/home/user/" + long_name);

  // The keys in order: PRN, Enter at the printer pause, CursorUp and Enter for the same name,
  // Enter at the second pause, then ok.dat. Rows 1 to 3 are the printer's messages, so the second
  // prompt is at row 4.
  Choosing d("PRN<Enter><Enter><Up><Enter><Enter>ok.dat<Enter>");
  // The printer is never ready; the second asking takes the recalled name again.
  EXPECT_EQ(d.Output(), kChosen);
  const auto rows = d.console.Rows();
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[0], kOutputPrompt + "PRN");
  EXPECT_EQ(rows[4], kOutputPrompt + "PRN") << "CursorUp offers the name as typed, not lower-cased";
  EXPECT_EQ(d.OutputFileName, "/home/user/ok.dat");

  Choosing help("?<Enter>");
  EXPECT_EQ(help.Output(), kEnded);
  EXPECT_NE(help.HelpText().find("The names CON, NUL, PRN and LPT1 to LPT4 keep their meaning as devices.\n"),
            std::string::npos);
}

// The directory dialog by itself, with the mode chosen at each Show.
struct ListingDialog : testing::Dialog {
  explicit ListingDialog(std::string_view typing) : Dialog(typing) { fs.home_directory = "/home/me"; }
  Flow Show(bool extended = true) {
    io.mode = extended ? ExtendedMode : StandardMode;
    return ShowDirectory(io, fs, lister, mask_recall);
  }
  FakeFileSystem fs;
  FakeDirectoryLister lister;
  std::string mask_recall;
};

TEST(ExtendedDirectoryMask, BlanksInsideTheHomeFolderAndTheHelp) {
  // The outer blanks fall away and the inner one stays, so the folder looked up is /home/me/my
  // data/. c.txt is there to show that the pattern still selects.
  ListingDialog d(" ~/my data/*.dat <Enter>?<Enter>0<Enter>");
  d.lister.entries["/home/me/my data/"] = {{"a b.dat", false, false, false}, {"c.txt", false, false, false}};
  EXPECT_EQ(d.Show(), Flow::Continue);
  EXPECT_EQ(d.lister.listed, std::vector<std::string>{"/home/me/my data/"});
  const std::string text = d.console.Text();
  EXPECT_NE(text.find("Directory using mask /home/me/my data/*.DAT\na b.dat"), std::string::npos);
  EXPECT_EQ(d.mask_recall, " ~/my data/*.dat ");
  EXPECT_NE(d.console.TextInColour(HelpColour).find("Give a mask such as *.dat or ~/data/*.dat"), std::string::npos);
  EXPECT_EQ(d.lister.listed.size(), 1u) << "? is a help request, not a pattern";

  // Two lookups come from the same keys: the blankless ~/mydata below the current directory, then
  // the current directory itself for the mask ?.
  ListingDialog standard(" ~/my data/*.dat <Enter>?<Enter>0<Enter>");
  EXPECT_EQ(standard.Show(false), Flow::Continue);
  EXPECT_EQ(standard.lister.listed, (std::vector<std::string>{"/home/user/~/mydata/", "/home/user/"}))
      << "the standard mode drops the blanks and takes ? as a pattern";
  EXPECT_EQ(standard.console.TextInColour(HelpColour), "");
}

TEST(ExtendedDirectoryMask, AMaskLongerThanTheLineIsTakenWhole) {
  // 90 + 6 = 96 characters of mask. The lister must be asked for the full folder name, so a cut at
  // any place would show in listed.
  const std::string folder(90, 'm');
  ListingDialog d(folder + "/*.dat<Enter>0<Enter>");
  d.lister.entries["/home/user/" + folder + "/"] = {{"a.dat", false, false, false}};
  EXPECT_EQ(d.Show(), Flow::Continue);
  EXPECT_EQ(d.lister.listed, std::vector<std::string>{"/home/user/" + folder + "/"});
  const auto rows = d.console.Rows();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[1], "? " + folder + "/*.dat");
  EXPECT_EQ(rows[2], "Directory using mask /home/user/" + folder + "/*.DAT");
  EXPECT_EQ(d.mask_recall, folder + "/*.dat");
}

TEST(ExtendedInputFileName, TheDirectoryDialogOfAMissingFileTakesTheExtendedMasks) {
  Choosing c("missing file.dat<Enter>y<Enter>~/*.dat<Enter>0<Enter>");
  c.lister.entries["/home/me/"] = {{"prices 2024.dat", false, false, false}};
  EXPECT_EQ(c.Input(), kNotChosen);
  EXPECT_EQ(c.InputFileName, "/home/user/missing file.dat");
  EXPECT_EQ(c.lister.listed, std::vector<std::string>{"/home/me/"});
  EXPECT_NE(c.console.Text().find("FILE /home/user/missing file.dat NOT FOUND\n"), std::string::npos);
}

}  // namespace
}  // namespace morvalix
