/*
 * Plays scripted key presses through the whole main loop on fakes in memory, then compares the
 * rows on the screen, the bytes saved and the program state left behind. Keys meet questions
 * purely by order, so a question added to or dropped from the loop shifts every later answer in a
 * script; an Enter alone takes the default or the ready-typed text. Files, devices, failures, the
 * mode and the memory limit have to be set between building the program and calling Run. Most row
 * checks first find a known row and count from it, and screen text that ends with a line end adds
 * one more, empty row to the total. The standard mode comes first, then failed saves, then the
 * extended mode.
 */
#include "driver/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dataio/table_reader.h"
#include "dialogs/abortable_wait.h"
#include "dialogs/screen_colours.h"
#include "dosutil/shortest_decimal.h"
#include "main_loop_program.h"
#include "support/fake_file_bytes.h"

namespace morvalix {
namespace {

using testing::ExtendedProgram;
using testing::FakeFileSystem;
using testing::kMenu;
using testing::Program;
using testing::SavedFile;
using testing::TakeApart;

// The keys answer in this order: input from file, the ready-typed name, names in the file, the
// output name, no display, then LOGAE with its variable and new name, no display, SAVE, and no to
// AGAIN. The size of 164 bytes is four rows, each of three 13-character columns plus CR LF: 4 x
// (39 + 2).
TEST(MainLoop, TypicalRunFromTheDataFileToSave) {
  Program p(
      "<Enter><Enter><Enter>prices2.dat<Enter><Enter>logae<Enter>price<Enter>lnprice<Enter><Enter>"
      "save<Enter><Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_EQ(p.console.Text(),
            "INPUT FROM FILE (n,Y)?\n"
            "INPUT FILE NAME? prices.dat\n"
            "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?\n"
            "OUTPUT FILE NAME? prices2.dat\n"
            "DISPLAY OBSERVATIONS (N,y)?\n"
            "        PRICE        QUANT\n" +
                kMenu +
                "logae\n"
                "LOGAE TRANSFORMATION ON WHICH VARIABLE? price\n"
                "NAME FOR THE NEW VARIABLE? lnprice\n"
                "DISPLAY OBSERVATIONS (N,y)?\n"
                "        PRICE        QUANT      LNPRICE\n" +
                kMenu +
                "save\n"
                "NEW DATA SAVED IN FILE /home/user/prices2.dat, SIZE 164 BYTES\n"
                "AGAIN (from the beginning of the program) (N,y)?\n");
  EXPECT_EQ(p.console.beeps, 0);
  EXPECT_EQ(p.console.clears, 0);
  ASSERT_NE(p.Saved("/home/user/prices2.dat"), nullptr);
  // The new column holds natural logarithms to three decimals: ln 10 = 2.303, ln 20 = 2.996 and ln
  // 40 = 3.689. The names row carries LNPRICE in capitals although it was typed in small letters.
  EXPECT_EQ(*p.Saved("/home/user/prices2.dat"),
            "        PRICE        QUANT      LNPRICE\r\n"
            "       10.000        5.000        2.303\r\n"
            "       20.000        4.000        2.996\r\n"
            "       40.000        2.000        3.689\r\n");
  EXPECT_EQ(p.state.InputFileName, "/home/user/prices.dat");
  EXPECT_EQ(p.state.OutputFileName, "/home/user/prices2.dat");
  EXPECT_TRUE(p.state.OutputToFile);
  EXPECT_EQ(p.ws->NumberOfVariables, 3);
}

TEST(MainLoop, NoUsableInputAsksAgainFromTheBeginningWithDefaultYes) {
  // After each missing file, Enter declines the directory. The first AGAIN is answered by Enter
  // alone and starts over, which shows that its default is yes, unlike the AGAIN question at the
  // end of a run; the second needs a typed n to stop.
  Program p("<Enter>missing.dat<Enter><Enter><Enter><Enter>missing.dat<Enter><Enter>n<Enter>", true);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_EQ(p.console.Text(),
            "INPUT FROM FILE (n,Y)?\n"
            "INPUT FILE NAME? missing.dat\n"
            "FILE /home/user/missing.dat NOT FOUND\n"
            "DIRECTORY (N,y)?\n"
            "AGAIN (from beginning) (n,Y)?\n"
            "INPUT FROM FILE (n,Y)?\n"
            "INPUT FILE NAME? missing.dat\n"
            "FILE /home/user/missing.dat NOT FOUND\n"
            "DIRECTORY (N,y)?\n"
            "AGAIN (from beginning) (n,Y)? n\n");
  EXPECT_EQ(p.console.clears, 0) << "back to the input question without clearing the window";
}

// Each case breaks the data file in a different way, and each must end in the same state: the
// messages, one beep, and the AGAIN question with default no, with the output question never
// reached. In the last case one # among three observations leaves two complete ones, which is too
// few; three are accepted elsewhere in these tests.
TEST(MainLoop, AnErrorInTheFileOrTooFewCompleteObservationsAbandonTheDataSet) {
  const struct {
    const char* name;
    const char* content;
    std::vector<std::string> messages;
  } cases[] = {
      {"names",
       "PRICE QU_ANT\r\n1 2\r\n3 4\r\n5 6\r\n",
       {"ERROR IN FILE /home/user/prices.dat", "ILLEGAL CHARACTER _"}},
      {"reserved name", "PRICE END\r\n1 2\r\n3 4\r\n5 6\r\n", {"Name END is reserved"}},
      {"empty file", "", {"PREMATURE END OF FILE /home/user/prices.dat (MAY BE EMPTY)"}},
      {"observations", "PRICE QUANT\r\n1 2\r\n3 4 5\r\n5 6\r\n", {"EXACTLY 2 VALUES NOW REQUIRED IN AN OBSERVATION"}},
      {"value",
       "PRICE QUANT\r\n1 2\r\n3 1E4\r\n5 6\r\n",
       {"ERROR IN FILE /home/user/prices.dat", "ILLEGAL CHARACTER E"}},
      {"complete", "PRICE QUANT\r\n1 2\r\n3 #\r\n5 6\r\n", {"ONLY 2 COMPLETE OBSERVATIONS, NO ANALYSIS"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Three Enters accept the input questions and the fourth answers AGAIN, so a data set that was
    // wrongly accepted would take the fourth as an output name instead.
    Program p("<Enter><Enter><Enter><Enter>");
    // This takes the place of the good data file that the constructor has put under the same path.
    p.fs.Add("/home/user/prices.dat", c.content);
    EXPECT_EQ(p.Run(), LoopEnd::Normal) << "Enter at the AGAIN question ends the program";
    const auto rows = p.console.Rows();
    // Three question rows, the messages, the AGAIN row and the empty row after it. The check is
    // fatal because the indexes below would otherwise run past the end.
    ASSERT_EQ(rows.size(), 3 + c.messages.size() + 2) << p.console.Text();
    EXPECT_EQ(rows[2], "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?");
    for (std::size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(rows[3 + i], c.messages[i]);
    EXPECT_EQ(rows[rows.size() - 2], "AGAIN (from the beginning of the program) (N,y)?");
    // One beep for the whole refusal, also where it takes two messages.
    EXPECT_EQ(p.console.beeps, 1);
    EXPECT_FALSE(p.Shows("OUTPUT FILE NAME?"));
  }
}

// A device name that cannot be used leads to a narrower AGAIN question, which goes back to the
// output choice only. The Enter after COM1 takes its default yes; the n after com2 leaves the
// program without the usual last question.
TEST(MainLoop, NoUsableOutputAsksAgainFromTheOutputChoice) {
  Program p("<Enter><Enter><Enter>COM1<Enter><Enter>com2<Enter>n<Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const auto rows = p.console.Rows();
  ASSERT_EQ(rows.size(), 10u) << p.console.Text();
  EXPECT_EQ(rows[3], "OUTPUT FILE NAME? COM1");
  EXPECT_EQ(rows[4], "COM1 IS NOT ACCEPTABLE");
  EXPECT_EQ(rows[5], "AGAIN (from output choice) (n,Y)?");
  EXPECT_EQ(rows[6], "OUTPUT FILE NAME? com2") << "yes: the output question again, the data kept";
  EXPECT_EQ(rows[7], "com2 IS NOT ACCEPTABLE");
  EXPECT_EQ(rows[8], "AGAIN (from output choice) (n,Y)? n");
  EXPECT_FALSE(p.Shows("AGAIN (from the beginning of the program)")) << "no ends the program at once";
  EXPECT_FALSE(p.Shows("DISPLAY OBSERVATIONS"));
}

// The limit on variables is checked only after the transformation's parameter has been asked, and
// before the variable is asked. So the script gives the 2 for POWER and then goes straight on with
// save, which the menu has to receive.
TEST(MainLoop, AFullDataSetAsksTheParameterThenRefusesAndGoesBackToTheMenu) {
  std::string names, row;
  for (int v = 1; v <= MaxVariables; ++v) {
    names += "V" + std::to_string(v) + " ";
    row += std::to_string(v) + " ";
  }
  Program p("<Enter><Enter><Enter>out.dat<Enter><Enter>power<Enter>2<Enter>save<Enter><Enter>");
  // Three identical observations are enough, since the test needs a data set that is accepted and
  // full, not values of interest.
  p.fs.Add("/home/user/prices.dat", names + "\r\n" + row + "\r\n" + row + "\r\n" + row + "\r\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const auto rows = p.console.Rows();
  const int asked = p.RowOf("RAISE TO POWER (-4 TO 4)? 2");
  ASSERT_GT(asked, 0) << p.console.Text();
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 1], "THE DATA CONTAINS THE MAXIMUM OF 25 VARIABLES");
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 2], "");
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 3], "NO FURTHER TRANSFORMATION POSSIBLE, SELECT SAVE OR BREAK");
  // Fatal, because the next line reads the first entry of the beep rows.
  ASSERT_EQ(p.console.beeps, 1);
  EXPECT_EQ(p.console.beep_rows[0], asked + 1);
  // Back to the menu: the variable list (five lines, the last with one name) and the menu.
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 8], "          V25");
  // 25 names at six to a line take five lines, from asked + 4 to asked + 8, so the menu starts at
  // asked + 9 and its question is two rows lower.
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 9], "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD");
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 11], "SELECT TRANSFORMATION OR ACTION? save");
  EXPECT_FALSE(p.Shows("TRANSFORMATION ON WHICH VARIABLE"));
  EXPECT_EQ(p.ws->NumberOfVariables, 25);
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr);
  // A saved row breaks after six columns: 6 x 13 = 78 characters, then the & that marks a
  // continued row and the CR, 80 in all.
  EXPECT_EQ(p.Saved("/home/user/out.dat")->substr(0, 80),
            "           V1           V2           V3           V4           V5           V6&\r");
}

// The zero in QUANT has no logarithm, so LOGAE stops before it asks for a name. The y that follows
// in the script therefore lands at the menu, where it is an unknown action; had the name question
// come up, y would have become a variable name.
TEST(MainLoop, ARefusedTransformationLeavesTheDataSetAsItWasAndGoesBackToTheMenu) {
  Program p("<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>quant<Enter>y<Enter>break<Enter><Enter>");
  p.fs.Add("/home/user/prices.dat", "PRICE QUANT\r\n10 5\r\n20 0\r\n40 2\r\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const int asked = p.RowOf("LOGAE TRANSFORMATION ON WHICH VARIABLE? quant");
  ASSERT_GT(asked, 0) << p.console.Text();
  const auto rows = p.console.Rows();
  const std::vector<std::string> expected = {
      "NON-POSITIVE OBSERVATION 0.000  ( 0.0000000000E+00 )",
      "LOGAE TRANSFORMATION NOT PERFORMED",
      "        PRICE        QUANT",
      "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD",
      "SAVE  BREAK",
      "SELECT TRANSFORMATION OR ACTION? y",
      "UNKNOWN TRANSFORMATION OR ACTION y",
      "SELECT TRANSFORMATION OR ACTION? break",
      "BREAK: NO NEW DATA SAVED",
      "AGAIN (from the beginning of the program) (N,y)?",
  };
  // The ten expected rows are the whole rest of the screen, apart from the empty row at the end,
  // so an extra message would fail here.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(asked) + 1 + expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 1 + i], expected[i]);
  EXPECT_FALSE(p.Shows("NAME FOR THE NEW VARIABLE"));
  EXPECT_EQ(p.ws->NumberOfVariables, 2);
  // The arguments are the variable and then the observation, both counted from 1: QUANT in the
  // second observation, still the 0 that was read.
  EXPECT_EQ(p.ws->value(2, 2), 0.0);
  // One beep for the refused transformation and one for the unknown action.
  EXPECT_EQ(p.console.beeps, 2);
}

// Ctrl+C is tried at two questions. At the first, x cancels: it is used up by the abort question
// and not shown, the display question is printed anew, and the Enter after it answers that. At the
// last AGAIN question, Tab confirms and the run ends as Stopped, not Normal.
TEST(MainLoop, CtrlCAtAPromptAsksWhetherToAbort) {
  // Any key but Tab: the same question again.
  Program p("<Enter><Enter><Enter>out.dat<Enter><CtrlC>x<Enter>break<Enter><CtrlC><Tab>");
  EXPECT_EQ(p.Run(), LoopEnd::Stopped);
  const auto rows = p.console.Rows();
  const int display = p.RowOf("DISPLAY OBSERVATIONS (N,y)?");
  ASSERT_GT(display, 0) << p.console.Text();
  const auto at = static_cast<std::size_t>(display);
  EXPECT_EQ(rows[at + 1], "You requested program abort");
  EXPECT_EQ(rows[at + 2], "Press TAB to confirm, any other key to cancel");
  EXPECT_EQ(rows[at + 3], "DISPLAY OBSERVATIONS (N,y)?");
  EXPECT_EQ(rows[at + 4], "        PRICE        QUANT");
  const int again = p.RowOf("AGAIN (from the beginning of the program) (N,y)?");
  ASSERT_GT(again, 0);
  // Tab: the closing line, and the program has ended.
  EXPECT_EQ(rows[static_cast<std::size_t>(again) + 1], "You requested program abort");
  EXPECT_EQ(rows[static_cast<std::size_t>(again) + 3].substr(0, 7), " DATE: ");
  // After the AGAIN row come the two abort rows, the closing line and the empty row, which makes
  // again + 5; nothing is printed after the closing line.
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(again) + 5);
}

// An empty answer to the output question chooses the screen. Two Enters follow the one that ends
// the word save: the first continues after the pause and the second answers AGAIN.
TEST(MainLoop, SaveToTheScreenPausesAndWritesNoSizeLine) {
  std::string data = "X\r\n";
  for (int i = 1; i <= 20; ++i) data += std::to_string(i) + "\r\n";
  Program p("<Enter><Enter><Enter><Enter><Enter>save<Enter><Enter><Enter>");
  p.fs.Add("/home/user/prices.dat", data);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const auto rows = p.console.Rows();
  EXPECT_EQ(rows[3], "....");
  EXPECT_EQ(rows[4], "OUTPUT FILE NAME?");
  EXPECT_EQ(rows[5], "OUTPUT DIRECTED TO SCREEN");
  EXPECT_EQ(rows[6], "IN MORVALIX PROGRAM THE CHOICE IS RATIONAL FOR TESTING ONLY");
  const int saved = p.RowOf("SELECT TRANSFORMATION OR ACTION? save");
  ASSERT_GT(saved, 0) << p.console.Text();
  const auto at = static_cast<std::size_t>(saved);
  // The names row and 17 observations make a screenful; then the pause, then the rest.
  EXPECT_EQ(rows[at + 1], "            X");
  EXPECT_EQ(rows[at + 2], "        1.000");
  EXPECT_EQ(rows[at + 18], "       17.000");
  EXPECT_EQ(rows[at + 19], "ENTER TO CONTINUE:");
  EXPECT_EQ(rows[at + 20], "       18.000");
  EXPECT_EQ(rows[at + 22], "       20.000");
  EXPECT_EQ(rows[at + 23], "AGAIN (from the beginning of the program) (N,y)?");
  EXPECT_EQ(rows.size(), at + 25);
  EXPECT_FALSE(p.Shows("NEW DATA SAVED"));
  EXPECT_FALSE(p.state.OutputToFile);
  // Output to the screen must not create a file at any point, not even an empty one.
  EXPECT_TRUE(p.fs.created.empty());
}

// Two new variables are made and then given up with BREAK. They stay in the workspace, which still
// counts four variables, but out.dat is never created: naming an output file does not by itself
// make one.
TEST(MainLoop, BreakSavesNothingEvenAfterTransformations) {
  Program p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>price<Enter>lnprice<Enter><Enter>"
      "power<Enter>2<Enter>quant<Enter>?<Enter>sq<Enter><Enter>break<Enter><Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const auto rows = p.console.Rows();
  const int named = p.RowOf("NAME FOR THE NEW VARIABLE? ?");
  ASSERT_GT(named, 0) << p.console.Text();
  EXPECT_EQ(rows[static_cast<std::size_t>(named) + 1],
            "A transformation will leave the values of the original variable unchanged.");
  // Four rows of help stand between the ? and the repeated question, so the question returns at
  // named + 5 with an empty answer field for sq.
  EXPECT_EQ(rows[static_cast<std::size_t>(named) + 5], "NAME FOR THE NEW VARIABLE? sq");
  EXPECT_EQ(rows[static_cast<std::size_t>(named) + 6], "DISPLAY OBSERVATIONS (N,y)?");
  EXPECT_EQ(rows[static_cast<std::size_t>(named) + 7], "        PRICE        QUANT      LNPRICE           SQ");
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[rows.size() - 3], "BREAK: NO NEW DATA SAVED");
  EXPECT_EQ(rows[rows.size() - 2], "AGAIN (from the beginning of the program) (N,y)?");
  EXPECT_TRUE(p.fs.created.empty());
  EXPECT_EQ(p.Saved("/home/user/out.dat"), nullptr);
  EXPECT_EQ(p.ws->NumberOfVariables, 4);
}

// At a question for a variable, words that mean something elsewhere are plain names: n is not a
// no, logae is not a transformation and end does not finish anything. A leading blank counts as
// part of the name too. Up brings back the last answer, pri, and typing ce after it completes
// price.
TEST(MainLoop, TheVariableQuestionsAnswerNEndAndHelp) {
  Program p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>multi<Enter>n<Enter>quant<Enter>logae<Enter>?<Enter>"
      "end<Enter> price<Enter>pri<Enter><Up>ce<Enter>pq<Enter><Enter>break<Enter><Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const int asked = p.RowOf("MULTIPLICATION BY WHICH VARIABLE? n");
  ASSERT_GT(asked, 0) << p.console.Text();
  const auto rows = p.console.Rows();
  const std::vector<std::string> expected = {
      "VARIABLE N NOT FOUND",
      "MULTIPLICATION BY WHICH VARIABLE? quant",
      "MULTI TRANSFORMATION ON WHICH VARIABLE? logae",
      "VARIABLE LOGAE NOT FOUND",
      "MULTI TRANSFORMATION ON WHICH VARIABLE? ?",
      "Select from the list above the variable you want to transform.",
      "The transformation will leave the values of the variable unchanged.",
      "The transformed values are assigned to a new variable. The program",
      "will shortly ask for a name for the new, transformed variable.",
      "MULTI TRANSFORMATION ON WHICH VARIABLE? end",
      "VARIABLE END NOT FOUND",
      "MULTI TRANSFORMATION ON WHICH VARIABLE?  price",
      "VARIABLE  PRICE NOT FOUND",
      "MULTI TRANSFORMATION ON WHICH VARIABLE? pri",
      "VARIABLE PRI NOT FOUND",
      "MULTI TRANSFORMATION ON WHICH VARIABLE? price",
      "NAME FOR THE NEW VARIABLE? pq",
      "DISPLAY OBSERVATIONS (N,y)?",
      "        PRICE        QUANT           PQ",
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 1 + i], expected[i]);
  // Picking the text out by colour shows that these four lines, and no others on the screen, are
  // written as help.
  EXPECT_EQ(p.console.TextInColour(HelpColour),
            "Select from the list above the variable you want to transform.\n"
            "The transformation will leave the values of the variable unchanged.\n"
            "The transformed values are assigned to a new variable. The program\n"
            "will shortly ask for a name for the new, transformed variable.\n");
  // The product is made observation by observation: 10 x 5 = 50 in the first and 40 x 2 = 80 in
  // the third.
  EXPECT_EQ(p.ws->value(3, 1), 50.0);
  EXPECT_EQ(p.ws->value(3, 3), 80.0);
  // One beep for each name not found: N, LOGAE, END, the one with the leading blank, and PRI.
  // Asking for help does not beep.
  EXPECT_EQ(p.console.beeps, 5);
}

TEST(MainLoop, DisplayListsTheDataSetAndHasItsHelp) {
  Program p("<Enter><Enter><Enter>out.dat<Enter>?<Enter>y<Enter>break<Enter><Enter>");
  // With one column to a row, each observation in the listing spreads over two rows. The variable
  // list above the menu does not follow this setting and keeps both names on one line.
  p.state.ColumnsPerRow = 1;
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const int display = p.RowOf("DISPLAY OBSERVATIONS (N,y)? ?");
  ASSERT_GT(display, 0) << p.console.Text();
  const auto rows = p.console.Rows();
  const std::vector<std::string> expected = {
      "Displays the variable names and the observations on the screen.",
      "DISPLAY OBSERVATIONS (N,y)? y",
      "",
      "        PRICE",
      "        QUANT",
      "OBSERVATION 1",
      "       10.000",
      "        5.000",
      "OBSERVATION 2",
      "       20.000",
      "        4.000",
      "OBSERVATION 3",
      "       40.000",
      "        2.000",
      "        PRICE        QUANT",  // the variable list keeps six to a line
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(rows[static_cast<std::size_t>(display) + 1 + i], expected[i]);
  EXPECT_EQ(p.console.TextInColour(HelpColour), "Displays the variable names and the observations on the screen.\n");
}

// Three passes in one run show what a yes at AGAIN carries over. Yes-or-no answers become the next
// defaults, so the second pass has to type y for file input while the third takes it with Enter.
// Typed texts come back with Up, not ready-typed. The data set itself is dropped, so LNA can be
// used as a new name again in the third pass.
TEST(MainLoop, AgainClearsTheWindowAndKeepsTheAnswersAsDefaults) {
  Program p(
      // First pass: the keyboard, output to the screen, BREAK.
      "n<Enter>x y<Enter>1 2<Enter>3 4<Enter>5 6<Enter>end<Enter><Enter><Enter>break<Enter>y<Enter>"
      // Second pass: a file without names, the names typed; a new variable; BREAK.
      "y<Enter>nonames.dat<Enter>n<Enter>a b<Enter>out.dat<Enter><Enter>logae<Enter>a<Enter>lna<Enter><Enter>"
      "break<Enter>y<Enter>"
      // Third pass: the file, the names, the output and the new name from the recall texts.
      "<Enter><Up><Enter><Enter><Up><Enter><Up><Enter><Enter>logae<Enter>b<Enter><Up><Enter><Enter>"
      "save<Enter><Enter>",
      true);
  p.fs.Add("/home/user/nonames.dat", "1 2\r\n3 4\r\n5 6\r\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  // The window is cleared once for each yes at AGAIN; the no that ends the third pass clears
  // nothing.
  EXPECT_EQ(p.console.clears, 2);
  const auto rows = p.console.Rows();
  const int first = p.RowOf("<clear>");
  ASSERT_GT(first, 0) << p.console.Text();
  EXPECT_EQ(rows[1], "VARIABLES> x y");
  EXPECT_EQ(rows[2], "After the last observation write END");
  EXPECT_EQ(rows[static_cast<std::size_t>(first) + 1], "INPUT FROM FILE (N,y)? y") << "the last answer is the default";
  EXPECT_EQ(rows[static_cast<std::size_t>(first) + 2], "INPUT FILE NAME? nonames.dat") << "no ready-typed name now";
  EXPECT_EQ(rows[static_cast<std::size_t>(first) + 3], "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)? n");
  EXPECT_EQ(rows[static_cast<std::size_t>(first) + 4], "You have chosen to give the variable names from the keyboard");
  EXPECT_EQ(rows[static_cast<std::size_t>(first) + 5], "VARIABLES> a b");
  // The search starts below the first clearing, otherwise it would find that same row again.
  const int second = p.RowOf("<clear>", first + 1);
  ASSERT_GT(second, first) << p.console.Text();
  const std::vector<std::string> third = {
      "INPUT FROM FILE (n,Y)?",
      "INPUT FILE NAME? nonames.dat",
      "VARIABLE NAMES ALREADY IN INPUT FILE (N,y)?",
      "You have chosen to give the variable names from the keyboard",
      "VARIABLES> a b",
      "OUTPUT FILE NAME? out.dat",
      "DISPLAY OBSERVATIONS (N,y)?",
      "            A            B",
      "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD",
      "SAVE  BREAK",
      "SELECT TRANSFORMATION OR ACTION? logae",
      "LOGAE TRANSFORMATION ON WHICH VARIABLE? b",
      "NAME FOR THE NEW VARIABLE? lna",
      "DISPLAY OBSERVATIONS (N,y)?",
      "            A            B          LNA",
  };
  for (std::size_t i = 0; i < third.size(); ++i) EXPECT_EQ(rows[static_cast<std::size_t>(second) + 1 + i], third[i]);
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr);
  // The logarithms are of B this time: ln 2 = 0.693, ln 4 = 1.386 and ln 6 = 1.792. No overwrite
  // question came up for out.dat, because the second pass named it but left with BREAK.
  EXPECT_EQ(*p.Saved("/home/user/out.dat"),
            "            A            B          LNA\r\n"
            "        1.000        2.000        0.693\r\n"
            "        3.000        4.000        1.386\r\n"
            "        5.000        6.000        1.792\r\n");
}

// The first data set has four variables, with the new one, and eight observations; the second has
// one variable and four observations. The second pass lists everything on the screen before and
// after its transformation, so a name, value or missing mark left over from the larger set would
// show up as a wrong or extra row.
TEST(MainLoop, ASecondSmallerDataSetShowsNothingOfTheFirst) {
  Program p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>lagld<Enter>-1<Enter>price<Enter>lead<Enter><Enter>"
      "save<Enter>y<Enter>"
      "<Enter>small.dat<Enter><Enter>small2.dat<Enter>y<Enter>lagld<Enter>1<Enter>x<Enter>lag<Enter>y<Enter>"
      "save<Enter><Enter>");
  std::string data = "PRICE QUANT INDEX\r\n";
  for (int i = 1; i <= 8; ++i) data += std::to_string(i) + " " + std::to_string(10 * i) + " 7\r\n";
  p.fs.Add("/home/user/prices.dat", data);
  p.fs.Add("/home/user/small.dat", "X\r\n1\r\n2\r\n3\r\n4\r\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr);
  // Four columns of 13 characters and CR LF make the 54 characters of the names row.
  EXPECT_EQ(p.Saved("/home/user/out.dat")->substr(0, 54), "        PRICE        QUANT        INDEX         LEAD\r\n");
  const int second = p.RowOf("<clear>");
  ASSERT_GT(second, 0) << p.console.Text();
  const auto rows = p.console.Rows();
  const std::vector<std::string> expected = {
      "INPUT FROM FILE (n,Y)?",
      "INPUT FILE NAME? small.dat",
      "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?",
      "OUTPUT FILE NAME? small2.dat",
      "DISPLAY OBSERVATIONS (N,y)? y",
      "",
      "            X",
      "OBSERVATION 1",
      "        1.000",
      "OBSERVATION 2",
      "        2.000",
      "OBSERVATION 3",
      "        3.000",
      "OBSERVATION 4",
      "        4.000",
      "            X",
      "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD",
      "SAVE  BREAK",
      "SELECT TRANSFORMATION OR ACTION? lagld",
      "LAG (-24 TO 24)? 1",
      "LAGLD TRANSFORMATION ON WHICH VARIABLE? x",
      "NAME FOR THE NEW VARIABLE? lag",
      "DISPLAY OBSERVATIONS (N,y)? y",
      "",
      "            X          LAG",
      "OBSERVATION 1",
      "        1.000      missing",
      "OBSERVATION 2",
      "        2.000        1.000",
      "OBSERVATION 3",
      "        3.000        2.000",
      "OBSERVATION 4",
      "        4.000        3.000",
      "            X          LAG",
  };
  // With a lag of 1 each observation takes the value of the one before: 2 gets 1, 3 gets 2 and 4
  // gets 3. The first has none before it, which the screen shows as "missing" and the saved file
  // as #.
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(rows[static_cast<std::size_t>(second) + 1 + i], expected[i]);
  ASSERT_NE(p.Saved("/home/user/small2.dat"), nullptr);
  EXPECT_EQ(*p.Saved("/home/user/small2.dat"),
            "            X          LAG\r\n"
            "        1.000            #\r\n"
            "        2.000        1.000\r\n"
            "        3.000        2.000\r\n"
            "        4.000        3.000\r\n");
}

// The script goes through two passes, with input from a file and then from the keyboard, and is
// cut before each of its characters in turn. Plain line feeds serve as Enter here so that a cut
// falls between two keys and never inside a tag such as <Enter>. The whole script is not among the
// cuts, since it would end with a normal answer to AGAIN.
TEST(MainLoop, AScriptThatEndsAnywhereEndsTheProgramOnceWithTheClosingLine) {
  const std::string script = "\n\n\nout.dat\ny\nmulti\nquant\nprice\npq\n\nsave\ny\nn\na\n1\n2\n3\nend\n\n\nbreak\n\n";
  for (std::size_t cut = 0; cut < script.size(); ++cut) {
    SCOPED_TRACE(cut);
    Program p(script.substr(0, cut));
    EXPECT_EQ(p.Run(), LoopEnd::Stopped);
    const std::string text = p.console.Text();
    const std::size_t closing = text.find(" DATE: ");
    ASSERT_NE(closing, std::string::npos) << text;
    // The end of the keys may be met deep inside nested questions; the closing line must still be
    // printed by one place only, not once more at each level on the way out.
    EXPECT_EQ(text.find(" DATE: ", closing + 1), std::string::npos) << "once";
    EXPECT_TRUE(p.io.ScriptCutShort) << "for the exit code";
  }
}

// SAVE refused or failed: the messages tell what became of the file, nothing of the data set is
// lost, and after another output the menu comes back with every variable.

constexpr const char* kOut = "/home/user/out.dat";
constexpr const char* kGood = "/home/user/good.dat";

// Reads prices.dat, names out.dat (agreeing to overwrite it when it exists), makes LNP, saves,
// and after the failure saves to good.dat.
std::string SaveTwice(bool out_exists) {
  // The y answers the overwrite question, which comes up only when out.dat is there already. A
  // wrong flag would shift every later answer. After the failed save the keys name good.dat, save
  // again and decline AGAIN.
  return std::string("<Enter><Enter><Enter>out.dat<Enter>") + (out_exists ? "y<Enter>" : "") +
         "<Enter>logae<Enter>price<Enter>lnp<Enter><Enter>save<Enter>good.dat<Enter>save<Enter><Enter>";
}

const std::string kSavedWithLnp =
    "        PRICE        QUANT          LNP\r\n"
    "       10.000        5.000        2.303\r\n"
    "       20.000        4.000        2.996\r\n"
    "       40.000        2.000        3.689\r\n";

// Each case makes out.dat fail in its own way at the moment of SAVE, after the output question has
// accepted the name. The script is the same for all of them but for the overwrite answer, and so
// is the ending: another output is asked for, the menu comes back and the second save works.
TEST(SaveFailure, AnotherOutputAndTheMenuWithEveryVariable) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the path they use is
    // a constant of the file.
    void (*prepare)(FakeFileSystem&);
    bool exists;
    std::vector<std::string> messages;  // the lines after "save"
    int beep_line;                      // the message line the beep stands on (from 0)
    const char* previous;               // out.dat afterwards; null when there is none
  };
  const Case cases[] = {
      {"refused at the opening",
       [](FakeFileSystem& fs) { fs.refuse_create.insert(kOut); },
       false,
       {"ACCESS TO /home/user/out.dat DENIED BY MS-DOS"},
       1,
       nullptr},
      {"a file to be written in place that cannot be read by now",
       [](FakeFileSystem& fs) {
         // The file has to be there before the output question, so that the overwrite is agreed
         // to; its copy is refused only when SAVE comes to make it.
         fs.Add(kOut, "old");
         fs.copy_refusals[kOut] = CopyObstacle::Unreadable;
       },
       true,
       {"CANNOT KEEP A COPY OF /home/user/out.dat BEFORE WRITING IT IN PLACE: IT CANNOT BE READ"},
       1,
       "old"},
      {"no room for the copy before writing in place",
       [](FakeFileSystem& fs) {
         FakeFileSystem::File& out = fs.Add(kOut, "old");
         out.fail_close = true;
         // The status tells that the copy step failed and that the target is intact. That is why
         // the screen names the copy as the obstacle and adds that the previous file is kept,
         // where other failed closes speak of closing the file.
         out.failure_status =
             OutputStatus{TargetState::Intact, OutputStep::Copy, 28, false, 0, "", CopyObstacle::DiskFull};
       },
       true,
       {"CANNOT KEEP A COPY OF /home/user/out.dat BEFORE WRITING IT IN PLACE: DISK FULL",
        "THE PREVIOUS FILE IS KEPT AS IT WAS"},
       0,
       "old"},
      {"a FIFO without a reader by now",
       [](FakeFileSystem& fs) { fs.output_refusals[kOut] = OpenFailure::NoReader; },
       false,
       {"FILE /home/user/out.dat HAS NO READER"},
       1,
       nullptr},
      {"a write fails",
       [](FakeFileSystem& fs) { fs.Add(kOut, "old").fail_write_at = 30; },
       true,
       {"I/O error: Device not ready or is full", "THE PREVIOUS FILE IS KEPT AS IT WAS"},
       0,
       "old"},
      {"a write to a new file fails",
       [](FakeFileSystem& fs) { fs.fail_new_write_at[kOut] = 30; },
       false,
       {"I/O error: Device not ready or is full"},
       0,
       nullptr},
      {"a write to a device fails",
       [](FakeFileSystem& fs) {
         FakeFileSystem::File& device = fs.Add(kOut, "");
         // A device has no earlier content to keep, so the line about the previous file must not
         // appear.
         device.device = true;
         device.fail_write_at = 30;
       },
       true,
       {"I/O error: Device not ready or is full"},
       0,
       ""},
      {"the close fails, the previous file intact",
       [](FakeFileSystem& fs) { fs.Add(kOut, "old").fail_close = true; },
       true,
       {"FAILED TO CLOSE /home/user/out.dat PROPERLY", "THE PREVIOUS FILE IS KEPT AS IT WAS"},
       0,
       "old"},
      {"the close fails, the file may be cut",
       [](FakeFileSystem& fs) {
         FakeFileSystem::File& out = fs.Add(kOut, "old");
         out.fail_close = true;
         // The messages follow this status, not the bytes in the fake: out.dat still holds "old"
         // here, yet the user is warned that it may be cut and told where the copy of the earlier
         // content is.
         out.failure_status =
             OutputStatus{TargetState::MayBeCut, OutputStep::Place, 5, false, 0, "/home/user/.morvalix-copy-Ab12Cd"};
       },
       true,
       {"FAILED TO CLOSE /home/user/out.dat PROPERLY", "DISK FULL(?), FILE MAY BE TRUNCATED",
        "THE PREVIOUS CONTENT IS KEPT IN /home/user/.morvalix-copy-Ab12Cd"},
       0,
       "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(SaveTwice(c.exists));
    c.prepare(p.fs);
    EXPECT_EQ(p.Run(), LoopEnd::Normal);
    const auto rows = p.console.Rows();
    // The search text is the last line of the menu, with its closing blank, followed by the typed
    // word. It finds the first save, the one that fails; the second save has an equal row further
    // down.
    const int first_save = p.RowOf(kMenu.substr(kMenu.rfind('\n') + 1) + "save");
    ASSERT_GT(first_save, 0) << p.console.Text();
    const auto at = static_cast<std::size_t>(first_save) + 1;
    // This makes sure that the message rows, the output question and the variable list below it
    // can be indexed.
    ASSERT_GT(rows.size(), at + c.messages.size() + 4);
    for (std::size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(rows[at + i], c.messages[i]);
    const std::size_t question = at + c.messages.size();
    EXPECT_EQ(rows[question], "OUTPUT FILE NAME? good.dat");
    // LNP was made before the failure. Its place in this list shows that the failed save did not
    // cost the user the new variable.
    EXPECT_EQ(rows[question + 1], "        PRICE        QUANT          LNP") << "the menu with every variable";
    EXPECT_TRUE(
        p.console.Text().ends_with("save\nNEW DATA SAVED IN FILE /home/user/good.dat, SIZE 164 BYTES\n"
                                   "AGAIN (from the beginning of the program) (N,y)?\n"))
        << p.console.Text();
    ASSERT_EQ(p.console.beeps, 1);
    // Where a case gives 1 with a single message, the beep stands on the row after the message,
    // that of the output question. Where it gives 0, the beep stands on the first message itself.
    EXPECT_EQ(p.console.beep_rows[0], static_cast<int>(at) + c.beep_line);
    ASSERT_NE(p.Saved(kGood), nullptr);
    EXPECT_EQ(*p.Saved(kGood), kSavedWithLnp);
    if (c.previous == nullptr) {
      // A null means that no file may be left under the name: a new file whose writing failed must
      // not stay behind half written.
      EXPECT_EQ(p.Saved(kOut), nullptr);
    } else if (!p.fs.files.at(kOut).device) {
      // The previous bytes must have survived the failure. A device is left out of this check,
      // since what it was sent before the failure cannot be taken back.
      EXPECT_EQ(*p.Saved(kOut), c.previous);
    }
    // The mark set by the first save has to be cleared by the later one that works.
    EXPECT_FALSE(p.state.LastSaveFailed) << "the last save worked";
  }
}

// The mark of a failed save stays until another save succeeds. Neither leaving at the output
// question nor choosing a new output and then BREAK may clear it, because in both runs the data
// were never saved.
TEST(SaveFailure, TheLastSaveFailedWhateverFollows) {
  // No other output: the AGAIN question of the output choice, and no ends the program.
  Program none("<Enter><Enter><Enter>out.dat<Enter><Enter>save<Enter>prices.dat<Enter>n<Enter>");
  // The name passes the output question and is refused only when SAVE opens it. The next answer,
  // prices.dat, is the input file and so not accepted as output, which brings up the AGAIN
  // question of the output choice.
  none.fs.refuse_create.insert(kOut);
  EXPECT_EQ(none.Run(), LoopEnd::Normal);
  EXPECT_TRUE(none.Shows("ACCESS TO /home/user/out.dat DENIED BY MS-DOS\nOUTPUT FILE NAME? prices.dat\n"))
      << none.console.Text();
  EXPECT_TRUE(none.Shows("AGAIN (from output choice) (n,Y)? n\n"));
  EXPECT_TRUE(none.state.LastSaveFailed);

  // BREAK after another output saves nothing either.
  Program broken("<Enter><Enter><Enter>out.dat<Enter><Enter>save<Enter>good.dat<Enter>break<Enter><Enter>");
  broken.fs.refuse_create.insert(kOut);
  EXPECT_EQ(broken.Run(), LoopEnd::Normal);
  EXPECT_TRUE(broken.Shows("break\nBREAK: NO NEW DATA SAVED\n"));
  EXPECT_EQ(broken.Saved(kGood), nullptr);
  EXPECT_TRUE(broken.state.LastSaveFailed);
}

// A device name stands for its device file, which SAVE opens and writes; CLOCK$ stands for no file
// that may be written, and is never opened.
TEST(MainLoop, APrinterNameIsSavedToItsDeviceAndClockIsNeverOpened) {
  // After clock$ is refused as illegal, the output question comes again at once and takes prn;
  // there is no AGAIN question in between as there is after COM1. No overwrite answer is typed for
  // prn either, although its device file exists.
  Program p("<Enter><Enter><Enter>clock$<Enter>prn<Enter><Enter>save<Enter><Enter>");
  p.fs.ready_devices.insert("/dev/lp0");
  p.fs.Add("/dev/lp0").device = true;
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_TRUE(p.Shows("OUTPUT FILE NAME? clock$\nFILENAME clock$ ILLEGAL\n")) << p.console.Text();
  // The list holds each opening for output, so a single entry shows both that the printer was
  // opened just once and that clock$ was not tried.
  ASSERT_EQ(p.fs.outputs_opened.size(), 1u);
  EXPECT_EQ(p.fs.outputs_opened[0].path, "/dev/lp0");
  ASSERT_NE(p.Saved("/dev/lp0"), nullptr);
  EXPECT_EQ(p.Saved("/dev/lp0")->substr(0, 28), "        PRICE        QUANT\r\n");
}

TEST(SaveFailure, AFifoIsOpenedByTheOutputQuestionAndWrittenBySave) {
  Program p("<Enter><Enter><Enter>pipe<Enter>y<Enter><Enter>save<Enter><Enter>");
  FakeFileSystem::File& fifo = p.fs.Add("/home/user/pipe");
  fifo.fifo = true;
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  // The FIFO opened at the question must be the one SAVE writes to. Opening it a second time would
  // show here as another entry.
  ASSERT_EQ(p.fs.outputs_opened.size(), 1u) << "opened once, at the question";
  EXPECT_TRUE(p.Shows("FILE /home/user/pipe ALREADY EXISTS\nOVERWRITE (N,y)? y\nDISPLAY OBSERVATIONS"));
  // The size is what the FIFO was sent: four lines of 26 characters and CR LF.
  EXPECT_TRUE(p.Shows("NEW DATA SAVED IN FILE /home/user/pipe, SIZE 112 BYTES\n")) << p.console.Text();
}

TEST(SaveFailure, AWaitForTheOutputCanBeLeftAtTheAbortQuestion) {
  // The FIFO's reader does not read: Ctrl+C, then a cancel waits on, and Tab ends the program.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    // The key after save is meant for the abort question that appears during the wait. Tab ends
    // the program there; x goes back to waiting, the save completes, and the Enter answers AGAIN.
    Program p(std::string("<Enter><Enter><Enter>pipe<Enter>y<Enter><Enter>save<Enter>") +
              (confirm ? "<Tab>" : "x<Enter>"));
    // The I/O object keeps only a pointer to this wait, so it has to live until Run has returned.
    AbortableWait wait(p.io);
    p.io.FileWait = &wait;
    FakeFileSystem::File& fifo = p.fs.Add("/home/user/pipe");
    fifo.fifo = true;
    fifo.waits = 3;
    p.console.interrupts = 1;
    EXPECT_EQ(p.Run(), confirm ? LoopEnd::Stopped : LoopEnd::Normal);
    const std::string text = p.console.Text();
    EXPECT_TRUE(p.Shows("save\n\nYou requested program abort\nPress TAB to confirm, any other key to cancel\n"))
        << text;
    EXPECT_EQ(p.Shows("NEW DATA SAVED IN FILE /home/user/pipe"), !confirm);
    EXPECT_EQ(p.Shows(" DATE: "), confirm);
    EXPECT_FALSE(p.Shows("I/O error")) << "a wait given up is no write error";
    // Holds in both runs: the cancelled abort ends in a save that works, and a wait that the user
    // gives up does not count as a failed save.
    EXPECT_FALSE(p.state.LastSaveFailed);
  }
}

// The main loop in the extended mode, for the files it reads: the mode reaches the file questions
// and the reader, the data file is read whole, and what is too large is refused.

// A file of this system under a long name: the extended mode reads it whole and keeps its
// comments, and its help says so; the standard mode refuses such a file as before.
TEST(MainLoopExtendedFiles, AFileOfThisSystemReadsInTheExtendedModeAndIsRefusedInTheStandardOne) {
  const struct {
    const char* name;
    Mode mode;
    const char* typing;
    const char* path;
    std::string content;
    std::string error;  // empty: the file is read
  } cases[] = {
      {"a long name in the home folder, the extended mode", ExtendedMode,
       "<Enter>~/my prices.dat<Enter>?<Enter><Enter><Enter><Enter>break<Enter><Enter>", "/home/me/my prices.dat",
       "\xef\xbb\xbf! from J\xc3\xa4rvi\nprice_a\tm\xc3\xa4\xc3\xa4r\xc3\xa4\n1\t2\n3\t4\n5\t6\n", ""},
      {"the standard mode", StandardMode, "<Enter>prices.dat<Enter>?<Enter><Enter><Enter>", "/home/user/prices.dat",
       "price_a\tcpi\n1\t2\n3\t4\n5\t6\n", "ERROR IN FILE /home/user/prices.dat\nILLEGAL CHARACTER _\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built without a ready-typed input name, because each script types the whole name itself. The
    // ? comes at the question about the variable names, where the data-layout help belongs.
    Program p(c.typing, true);
    p.io.mode = c.mode;
    // The ~ in the first script stands for this folder, so the file is found at /home/me/my
    // prices.dat and that full path becomes the input name.
    p.fs.home_directory = "/home/me";
    p.fs.Add(c.path, c.content);
    EXPECT_EQ(p.Run(), LoopEnd::Normal);
    const std::string help = p.console.TextInColour(HelpColour);
    // In the refused case the help must not mention the extended mode, and the screen must show
    // the usual error for the underscore. Nothing was read, so the checks on the workspace below
    // are skipped.
    if (!c.error.empty()) {
      EXPECT_EQ(help.find("Extended mode"), std::string::npos);
      EXPECT_NE(p.console.Text().find(c.error), std::string::npos);
      continue;
    }
    EXPECT_EQ(p.state.InputFileName, c.path);
    EXPECT_EQ(p.ws->NumberOfVariables, 2);
    // Names as written, letter case and all, and the comment row byte for byte.
    EXPECT_EQ(p.ws->name(1), "price_a");
    EXPECT_EQ(p.ws->name(2), "m\xc3\xa4\xc3\xa4r\xc3\xa4");
    EXPECT_EQ(p.ws->NumberOfObservations, 3);
    // The byte order mark before the first row is not part of the comment, while the letters
    // beyond ASCII in it are kept as they are.
    EXPECT_EQ(p.ws->InputComments, std::vector<std::string>{"! from J\xc3\xa4rvi"});
    EXPECT_NE(help.find("Extended mode (/x): a CSV, TSV or other file as spreadsheets, R, pandas and"), std::string::npos)
        << "the data-layout help says what the extended mode reads";
    EXPECT_EQ(p.console.beeps, 1) << "only the warning about the screen as the output\n" << p.console.Text();
    EXPECT_EQ(p.console.Text().find("ERROR"), std::string::npos);
  }
}

TEST(MainLoopExtendedFiles, AFileOfAnySizeIsRead) {
  Program p("<Enter><Enter><Enter><Enter><Enter>break<Enter><Enter>");
  p.io.mode = ExtendedMode;
  // Far beyond the 400 observations of the standard mode, and a 16 MiB file of blank lines.
  std::string text = "X Y\n";
  for (int i = 1; i <= 5000; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
  // The blank lines add 16,777,216 bytes but no observations, so the count must still be 5000 and
  // the last value of Y 2 x 5000 = 10000.
  text += std::string(std::size_t{16} << 20, '\n');
  p.fs.Add("/home/user/prices.dat", text);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_EQ(p.ws->NumberOfObservations, 5000);
  EXPECT_EQ(p.ws->value(2, 5000), 10000.0);
  EXPECT_NE(p.console.Text().find("READ 5000 OBSERVATIONS OF 2 VARIABLES, BLANK SEPARATED\n"), std::string::npos)
      << p.console.Text();
}

TEST(MainLoopExtendedFiles, ADataSetLargerThanTheMemoryLeftIsRefusedBeforeItIsRead) {
  Program p("<Enter><Enter><Enter><Enter>");
  p.io.mode = ExtendedMode;
  // Takes the place of the one-gigabyte gauge of the fixture. As doubles, 2 x 250000 values alone
  // are 4,000,000 bytes, more than the 3,145,728 allowed here, while the text of the file is only
  // about 1,000,000 bytes: it is the data set that does not fit, not the text.
  p.memory = testing::FakeMemoryGauge(3 * 1024 * 1024);
  std::string text = "X Y\n";
  for (int i = 1; i <= 250000; ++i) text += "1 2\n";
  p.fs.Add("/home/user/prices.dat", text);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_NE(p.console.Text().find("VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?\n"
                                  "NOT ENOUGH MEMORY FOR 250000 OBSERVATIONS OF 2 VARIABLES: NEEDS 5 MB, 3 MB AVAILABLE\n"
                                  "AGAIN (from the beginning of the program) (N,y)?\n"),
            std::string::npos)
      << p.console.Text();
  EXPECT_EQ(p.ws->NumberOfVariables, 0) << "nothing read";
  EXPECT_EQ(p.console.beeps, 1);
}

// A file whose read fails ends the program with its name. A device or a FIFO, read into memory
// before its text is read, is refused with its name at a NUL byte, which no text holds (as
// /dev/zero sends), and past half the memory left (as an endless pipe would go); the program
// then asks whether to start again.
TEST(MainLoopExtendedFiles, AnInputThatCannotBeReadWholeIsRefusedWithItsName) {
  const std::string again = "AGAIN (from the beginning of the program) (N,y)?\n";
  // The first case ends as Stopped without an AGAIN question; the other two go back to it and end
  // normally. The device's text is built with an explicit length, because a string made from the
  // literal alone would end at the NUL. Two rows of four bytes come before that NUL, hence byte 9,
  // counted from 1.
  const struct {
    const char* name;
    void (*prepare)(Program&);
    std::string shown;  // what the screen shows
    LoopEnd end;
  } cases[] = {
      {"a failed read", [](Program& p) { p.fs.files["/home/user/prices.dat"].fail_read_at = 3; },
       "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?\nI/O ERROR WHILE READING FILE /home/user/prices.dat\n",
       LoopEnd::Stopped},
      {"a NUL byte from a device",
       [](Program& p) { p.fs.Add("/home/user/prices.dat", std::string("X Y\n1 2\n\0\n3 4\n", 15)).device = true; },
       "ERROR IN FILE /home/user/prices.dat\nBYTE 9 IS A NUL: THE FILE IS NO TEXT\n" + again, LoopEnd::Normal},
      {"more than half the memory from a FIFO",
       [](Program& p) {
         p.memory = testing::FakeMemoryGauge(3 * 1024 * 1024);
         std::string text = "X Y\n";
         // Together with the names row this is 2,000,004 bytes, past half of the 3,145,728 left,
         // which is 1,572,864. The text alone is refused, before any question of the data set's
         // size. The message gives that half in whole megabytes, as 1 MB.
         for (int i = 0; i < 500000; ++i) text += "1 2\n";
         p.fs.Add("/home/user/prices.dat", text).fifo = true;
       },
       "ERROR IN FILE /home/user/prices.dat\n"
       "NOT ENOUGH MEMORY FOR THE TEXT OF THE FILE: MORE THAN 1 MB, 3 MB AVAILABLE\n" +
           again,
       LoopEnd::Normal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fourth Enter is for AGAIN; after the failed read it is never asked for.
    Program p("<Enter><Enter><Enter><Enter>");
    p.io.mode = ExtendedMode;
    c.prepare(p);
    EXPECT_EQ(p.Run(), c.end);
    const std::string text = p.console.Text();
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    EXPECT_EQ(p.ws->NumberOfVariables, 0) << "nothing read";
    EXPECT_EQ(p.console.beeps, 1);
  }
}

TEST(MainLoopExtendedFiles, ANameWithALineFeedStaysOnTheRowOfEachMessage) {
  // A name from the command line (or a folder of the system) may hold a line feed: every line
  // that shows it shows its glyph there and goes on, on the same row.
  const struct {
    const char* name;
    Mode mode;
    const char* typing;
    void (*prepare)(Program&);
    std::vector<std::string> rows;  // rows the screen shows, each of them one row
  } cases[] = {
      {"a name the standard rules refuse",
       StandardMode,
       "<Enter><Enter>",
       [](Program& p) { p.state.FileTexts.InputNamePrefill = "a\nb"; },
       {"INPUT FILE NAME? a\nb", "CHARACTER \n NOT ALLOWED IN FILENAME a\nb"}},
      {"an input file not found",
       ExtendedMode,
       "<Enter><Enter><Enter>n<Enter>",
       [](Program& p) { p.state.FileTexts.InputNamePrefill = "a\nb"; },
       {"INPUT FILE NAME? a\nb", "FILE /home/user/a\nb NOT FOUND"}},
      {"an error in the data file",
       ExtendedMode,
       "<Enter><Enter><Enter><Enter>",
       [](Program& p) {
         p.state.FileTexts.InputNamePrefill = "a\nb";
         p.fs.Add("/home/user/a\nb", "X Y\n1 2\n3\n");
       },
       {"ERROR IN FILE /home/user/a\nb", "LINE 3 HAS 1 ITEMS, THE NAMES ROW 2"}},
      {"the input chosen again as the output",
       ExtendedMode,
       "<Enter><Enter><Enter><Up><Enter>n<Enter>",
       [](Program& p) {
         // Both texts are needed: the ready-typed one lets Enter accept the input name, and the
         // recall text lets Up bring the same name to the output question, where it is refused as
         // a duplicate.
         p.state.FileTexts.InputNamePrefill = p.state.FileTexts.InputNameRecall = "a\nb";
         p.fs.Add("/home/user/a\nb", testing::kPrices);
       },
       {"OUTPUT FILE NAME? a\nb", "DUPLICATE NAME /home/user/a\nb"}},
      {"an output replaced",
       ExtendedMode,
       "<Enter><Enter><Enter><Enter>y<Enter><Enter>save<Enter><Enter>",
       [](Program& p) {
         // Only the output name is odd here; the input stays prices.dat. The old file under that
         // name brings up the overwrite question, so three different messages have to show the
         // name.
         p.state.FileTexts.OutputNamePrefill = "o\nx";
         p.fs.Add("/home/user/o\nx", "old");
       },
       {"OUTPUT FILE NAME? o\nx", "FILE /home/user/o\nx ALREADY EXISTS",
        "NEW DATA SAVED IN FILE /home/user/o\nx, SIZE "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(c.typing);
    p.io.mode = c.mode;
    c.prepare(p);
    (void)p.Run();
    // The rows are compared one by one because in the joined text a line feed inside a name would
    // look the same as the end of a row.
    const std::vector<std::string> rows = p.console.Rows();
    for (const std::string& expected : c.rows) {
      // Comparing the beginning is enough to show that the name did not break the row, and it lets
      // the expected text of the save message stop before the number of bytes.
      EXPECT_TRUE(
          std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.starts_with(expected); }))
          << "no row begins with: " << expected;
    }
  }
}

// Neither the 25 variables nor the 400 observations of the standard mode hold: 30 variables of
// 450 observations typed at the keyboard, and more made from them.
TEST(ExtendedMainLoop, TheKeyboardAndTheMenuTakeMoreThanTheStandardCapacity) {
  // Each row is typed on lines of 10 items, continued with "&".
  const auto row = [](auto item) {
    std::string line;
    // Items 10 and 20 end their line with & to continue the row, and item 30 ends the row. The
    // test for 30 has to come first, since 30 is a multiple of 10 too and would otherwise get a &
    // that joins it to the next row.
    for (int v = 1; v <= 30; ++v) line += item(v) + (v == 30 ? "<Enter>" : v % 10 == 0 ? " &<Enter>" : " ");
    return line;
  };
  std::string typing = "n<Enter>" + row([](int v) { return "V" + std::to_string(v); });
  // Observation i of variable v is i x v, so any value can be worked out again from its place.
  for (int i = 1; i <= 450; ++i) typing += row([i](int v) { return std::to_string(i * v); });
  typing += "END<Enter>out.dat<Enter><Enter>";
  // Three logarithms take the data set from 30 to 33 variables, each with its name and no display.
  for (int k = 1; k <= 3; ++k) typing += "logae<Enter>v" + std::to_string(k) + "<Enter>l" + std::to_string(k) + "<Enter><Enter>";
  typing += "save<Enter><Enter>";
  ExtendedProgram p(typing, true);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  // These are the standard mode's refusals for too many observations, variables or items on a row;
  // none of them may turn up here.
  EXPECT_FALSE(p.Shows("CAPACITY EXCEEDED")) << p.console.Text();
  EXPECT_FALSE(p.Shows("MAXIMUM OF 25 VARIABLES"));
  EXPECT_FALSE(p.Shows("NUMBER OF ITEMS ON A ROW"));
  ASSERT_EQ(p.ws->NumberOfVariables, 33);
  EXPECT_EQ(p.ws->NumberOfObservations, 450);
  // Variable 33 is l3, the logarithm of v3, and v3 in observation 450 is 3 x 450 = 1350. The
  // comparison is exact, so the value may not have passed through rounded text.
  EXPECT_EQ(p.ws->value(33, 450), std::log(3.0 * 450));
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr);
  // Taking the file apart joins the continued names rows and sets the comment rows aside, so the
  // check does not depend on how the columns are laid out.
  const SavedFile saved = TakeApart(*p.Saved("/home/user/out.dat"));
  EXPECT_EQ(saved.names.size(), 33u);
  EXPECT_EQ(saved.names.back(), "l3");
}

// The extended mode's summary of a new variable, before its name is asked.

TEST(ExtendedMainLoop, TheSummaryComesBeforeTheName) {
  ExtendedProgram p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>quant<Enter>?<Enter>lq<Enter><Enter>"
      "break<Enter><Enter>");
  // The missing QUANT gives a missing logarithm and not a refusal. The summary counts it apart
  // from the three valid ones, ln 5 = 1.609, ln 2 and ln 1 = 0, which give the maximum and the
  // minimum.
  p.fs.Add("/home/user/prices.dat", "PRICE QUANT\r\n10 5\r\n20 #\r\n40 2\r\n80 1\r\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const int asked = p.RowOf("LOGAE TRANSFORMATION ON WHICH VARIABLE? quant");
  ASSERT_GT(asked, 0) << p.console.Text();
  const auto rows = p.console.Rows();
  const auto at = static_cast<std::size_t>(asked);
  EXPECT_EQ(rows[at + 1], "VALID 3  MISSING 1  MINIMUM 0.000  MAXIMUM 1.609");
  EXPECT_EQ(rows[at + 2], "NAME FOR THE NEW VARIABLE? ?");
  // Help takes rows 3 to 6. The question then returns without the summary being printed a second
  // time.
  EXPECT_EQ(rows[at + 7], "NAME FOR THE NEW VARIABLE? lq") << "after the help, the question alone";
  EXPECT_EQ(p.console.beeps, 0);
}

// A data set far beyond the standard mode's 25 variables of 400 observations: 300 variables of
// 3000 observations read from a CSV; every transformation made on it, two of them undone, the
// variable list paging at each menu, and the save read back as exactly what the data set holds.
TEST(ExtendedMainLoop, EveryTransformationAndUndoOnALargeDataSet) {
  constexpr int kRows = 3000, kColumns = 300;
  // Value j of observation i: positive, different in every variable, a few missing.
  const auto value = [](int i, int j) { return 1.0 + (i * j) % 97 + i / 1000.0 + j / 7.0; };
  // Variables 1 to 3 are complete because the transformations below work on them, which keeps the
  // expected results free of missing values from the input. In the others about one value in 101
  // is missing, for instance observation 1 of variable 70, as 31 + 70 = 101.
  const auto missing = [](int i, int j) { return j > 3 && (i * 31 + j) % 101 == 0; };
  std::string csv;
  for (int j = 1; j <= kColumns; ++j) csv += (j > 1 ? "," : "") + ("v" + std::to_string(j));
  csv += "\n";
  for (int i = 1; i <= kRows; ++i) {
    for (int j = 1; j <= kColumns; ++j) {
      if (j > 1) csv += ',';
      // A missing value is an empty field between the commas. The others must be written so that
      // they read back as the same double, since results are compared exactly further down.
      if (!missing(i, j)) csv += ShortestDecimalText(value(i, j), 0);
    }
    csv += '\n';
  }
  // The answers of each transformation after the word: its parameter, the variable(s), the name.
  const std::vector<std::vector<std::string>> made = {
      {"logae", "v1", "ln1"},          {"logar", "10", "v2", "lg2"},   {"power", "2", "v3", "sq3"},
      {"roots", "2", "v1", "rt1"},     {"scale", "0.5", "v2", "half2"}, {"multi", "v3", "v1", "m31"},
      {"defla", "v2", "v3", "d23"},    {"diffe", "v1", "dv1"},        {"lagld", "-2", "v1", "lead1"},
      {"ldiff", "12", "v1", "ld1"},    {"pchng", "4", "v2", "pc2"},   {"sdiff", "1", "v3", "sd3"},
      {"rebas", "2999", "v1", "ix1"},  {"movav", "365", "v2", "ma2"}, {"movav", "12", "v3", "ma3"},
  };
  // The variable list pauses after every page of 18 of its rows of 6 names.
  const auto list_pauses = [](int variables) { return ((variables + 5) / 6) / 18; };
  std::string keys = "<Enter>big.csv<Enter><Enter>out.csv<Enter><Enter>";
  int variables = kColumns;
  // The pauses of the variable list come before the menu question and each needs its own Enter, or
  // the transformation's word would be lost to a pause. The count of variables is captured by
  // reference, so it follows each one made or undone: with 300 it is 305 / 6 = 50 rows and 50 / 18
  // = 2 pauses.
  const auto menu = [&] {
    for (int k = 0; k < list_pauses(variables); ++k) keys += "<Enter>";
  };
  for (const auto& answers : made) {
    menu();
    for (const std::string& answer : answers) keys += answer + "<Enter>";
    keys += "<Enter>";  // no display
    ++variables;
  }
  // Each UNDO takes away the latest variable, so ma3 goes first and ma2 second. No display
  // question follows it, hence no extra Enter.
  for (int undo = 0; undo < 2; ++undo) {
    menu();
    keys += "undo<Enter>";
    --variables;
  }
  menu();
  keys += "save<Enter><Enter>";
  ExtendedProgram p(keys, true);
  p.fs.Add("/home/user/big.csv", csv);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  // No beep means that no answer was refused, which would be the first sign of the script and the
  // questions drifting apart. The text shown on failure is cut short because the full screen is
  // very long.
  EXPECT_EQ(p.console.beeps, 0) << p.console.Text().substr(0, 4000);
  // The ranges in these questions follow the 3000 observations: a lag reaches at most 2999 either
  // way, while the base observation and the number of terms may go up to 3000.
  EXPECT_TRUE(p.Shows("LAG (-2999 TO 2999)? -2"));
  EXPECT_TRUE(p.Shows("BASE OBSERVATION (1 TO 3000)? 2999"));
  EXPECT_TRUE(p.Shows("TERMS (2 TO 3000)? 365"));
  EXPECT_TRUE(p.Shows("VARIABLE ma3 REMOVED"));
  EXPECT_TRUE(p.Shows("VARIABLE ma2 REMOVED"));
  const std::vector<std::string> rows = p.console.Rows();
  // The menu is shown 18 times: once for each of the 15 transformations, once for each of the two
  // UNDOs and once for SAVE. Two pauses each make 36.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "ENTER TO CONTINUE:"),
            2 * (static_cast<long>(made.size()) + 3))
      << "two pauses in each variable list";
  const Workspace& ws = *p.ws;
  // 300 read and 15 made, less the two undone, leave 313.
  ASSERT_EQ(ws.NumberOfVariables, kColumns + static_cast<int>(made.size()) - 2);
  ASSERT_EQ(ws.NumberOfObservations, kRows);

  // Results worked out from the values here.
  const auto made_column = [&](const std::string& name) -> const Column& {
    for (int v = 1; v <= ws.NumberOfVariables; ++v)
      if (ws.name(v) == name) return ws.column(v);
    // A fatal assertion cannot be used in a function that returns a value, so a name not found is
    // recorded as a failure and the first column is returned to let the test go on.
    ADD_FAILURE() << name;
    return ws.column(1);
  };
  // The observations are chosen at the edges: 13 is the first with a difference over 12
  // observations, 2998 the last with a lead of 2, 2999 the base of the index, and 1 and 3000 the
  // ends.
  for (const int i : {1, 2, 13, 1500, 2998, 2999, 3000}) {
    SCOPED_TRACE("observation " + std::to_string(i));
    EXPECT_EQ(made_column("ln1").value(i), std::log(value(i, 1)));
    EXPECT_EQ(made_column("m31").value(i), value(i, 1) * value(i, 3));
    // A lag of -2 takes the value two observations later, so the last two have nothing to take:
    // observation 2998 gets the value of 3000, and 2999 and 3000 are missing.
    EXPECT_EQ(made_column("lead1").is_missing(i), i > kRows - 2);
    if (i <= kRows - 2) {
      EXPECT_EQ(made_column("lead1").value(i), value(i + 2, 1));
    }
    EXPECT_EQ(made_column("ld1").is_missing(i), i <= 12);
    if (i > 12) {
      // A small tolerance, because the logarithm of a quotient and the difference of two
      // logarithms can differ in the last bits.
      EXPECT_NEAR(made_column("ld1").value(i), std::log(value(i, 1) / value(i - 12, 1)), 1E-15);
    }
    // The index is 100 at the base: for i = 2999 the two values cancel out.
    EXPECT_DOUBLE_EQ(made_column("ix1").value(i), 100.0 * value(i, 1) / value(2999, 1));
  }

  // The saved CSV holds every variable and every value exactly.
  ASSERT_NE(p.Saved("/home/user/out.csv"), nullptr);
  testing::FakeFileBytes bytes(*p.Saved("/home/user/out.csv"));
  // The saved file is read back with the program's own table reader, so the comparison covers
  // writing and reading together.
  const TableReadResult back = ReadTable(bytes, {});
  ASSERT_TRUE(back.ok) << back.error.message;
  ASSERT_EQ(back.table.columns.size(), static_cast<std::size_t>(ws.NumberOfVariables));
  for (int v = 1; v <= ws.NumberOfVariables; ++v) {
    const TableColumn& column = back.table.columns[static_cast<std::size_t>(v - 1)];
    ASSERT_EQ(column.name, ws.name(v));
    for (int i = 1; i <= kRows; ++i) {
      const auto at = static_cast<std::size_t>(i - 1);
      // The table read back counts observations from 0 and the workspace from 1, hence the
      // separate index. The missing marks must agree first; a value is compared only where there
      // is one.
      ASSERT_EQ(column.numbers.missing.Test(at), ws.column(v).is_missing(i)) << ws.name(v) << " " << i;
      if (!ws.column(v).is_missing(i)) {
        ASSERT_EQ(column.numbers.values[at], ws.value(v, i)) << ws.name(v) << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace morvalix
