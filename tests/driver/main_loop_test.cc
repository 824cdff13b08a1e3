/*
 * Runs the main loop from its first question to its end on scripted keys, then compares the
 * console text, the saved files and the program state with what the session should have left. A
 * Program holds the console, the file system, the state and the work space that the checks read,
 * so files and settings must be in place before Run and results are read after it. The typing
 * string answers the questions strictly in order, with a bare Enter taking the default or the
 * ready-typed text. One question more or less therefore shifts the later answers, which is why
 * whole rows are compared.
 */
#include "driver/main_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/screen_colours.h"
#include "main_loop_program.h"

namespace morvalix {
namespace {

using testing::kMenu;
using testing::Program;

// The keys accept the input file, its ready-typed name and the names in the file, then name the
// output, decline the display, make LNPRICE, decline the display again, save, and decline another
// pass. Comparing the text as one string also proves that nothing is printed between these
// questions.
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
  // Each value takes 13 columns, so a line is 3 * 13 + 2 = 41 bytes with CR LF, and four lines
  // give the 164 bytes reported. The third column is the natural logarithm of PRICE: ln 10 =
  // 2.303.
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

// AGAIN has two forms with opposite defaults. Here nothing has been read yet, so Enter means yes
// and leads back to the first question; only the typed n ends the run. After a data set has been
// read or rejected, the form used defaults to no.
TEST(MainLoop, NoUsableInputAsksAgainFromTheBeginningWithDefaultYes) {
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

// Each content breaks one rule of the reader, and in each case the session must go straight to the
// AGAIN question without asking for an output file. In the last case # leaves the second
// observation incomplete, so 2 of 3 remain and the data set is refused, while the three complete
// observations of the other tests are enough.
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
    Program p("<Enter><Enter><Enter><Enter>");
    // Replaces the prices.dat that a Program starts with, so the ready-typed name still leads to
    // the file under test.
    p.fs.Add("/home/user/prices.dat", c.content);
    EXPECT_EQ(p.Run(), LoopEnd::Normal) << "Enter at the AGAIN question ends the program";
    const auto rows = p.console.Rows();
    // Three question rows, the messages, the AGAIN row, and the empty row that follows the last
    // line break. Checking the size first also keeps the indexing below within range.
    ASSERT_EQ(rows.size(), 3 + c.messages.size() + 2) << p.console.Text();
    EXPECT_EQ(rows[2], "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?");
    for (std::size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(rows[3 + i], c.messages[i]);
    EXPECT_EQ(rows[rows.size() - 2], "AGAIN (from the beginning of the program) (N,y)?");
    // One beep for each failure, even where it takes two message lines.
    EXPECT_EQ(p.console.beeps, 1);
    EXPECT_FALSE(p.Shows("OUTPUT FILE NAME?"));
  }
}

// Device names are refused in upper and lower case, and the message repeats the name as it was
// typed. The first AGAIN is answered with Enter, which means yes here and returns to the output
// question only: the input questions do not appear a second time.
TEST(MainLoop, NoUsableOutputAsksAgainFromTheOutputChoice) {
  Program p("<Enter><Enter><Enter>COM1<Enter><Enter>com2<Enter>n<Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const auto rows = p.console.Rows();
  // Rows 0 to 2 are the input questions, rows 3 to 8 the two attempts at an output, and row 9 is
  // the empty row after the last line break.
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

// The limit is checked after the parameter of POWER is read but before the variable is asked for,
// so the script must supply the 2 and no variable name. The refusal leaves the data set usable:
// SAVE still writes the 25 variables.
TEST(MainLoop, AFullDataSetAsksTheParameterThenRefusesAndGoesBackToTheMenu) {
  std::string names, row;
  // Builds one line of names and one line of values with as many entries as the data set can hold.
  // The row is used three times below, which gives enough complete observations.
  for (int v = 1; v <= MaxVariables; ++v) {
    names += "V" + std::to_string(v) + " ";
    row += std::to_string(v) + " ";
  }
  Program p("<Enter><Enter><Enter>out.dat<Enter><Enter>power<Enter>2<Enter>save<Enter><Enter>");
  p.fs.Add("/home/user/prices.dat", names + "\r\n" + row + "\r\n" + row + "\r\n" + row + "\r\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const auto rows = p.console.Rows();
  const int asked = p.RowOf("RAISE TO POWER (-4 TO 4)? 2");
  // Stops the test when the row was not found, before the number is cast to an unsigned index.
  ASSERT_GT(asked, 0) << p.console.Text();
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 1], "THE DATA CONTAINS THE MAXIMUM OF 25 VARIABLES");
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 2], "");
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 3], "NO FURTHER TRANSFORMATION POSSIBLE, SELECT SAVE OR BREAK");
  ASSERT_EQ(p.console.beeps, 1);
  // The beep belongs to the row of the refusal, directly below the parameter question.
  EXPECT_EQ(p.console.beep_rows[0], asked + 1);
  // Back to the menu: the variable list (five lines, the last with one name) and the menu.
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 8], "          V25");
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 9], "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD");
  // The list of 25 names takes rows 4 to 8 after the question (four lines of six and one of a
  // single name), the menu takes rows 9 and 10, and its prompt stands on row 11.
  EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 11], "SELECT TRANSFORMATION OR ACTION? save");
  EXPECT_FALSE(p.Shows("TRANSFORMATION ON WHICH VARIABLE"));
  EXPECT_EQ(p.ws->NumberOfVariables, 25);
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr);
  // Six columns of 13 make 78 characters; the & that marks a continued line and the CR bring the
  // first piece to 80.
  EXPECT_EQ(p.Saved("/home/user/out.dat")->substr(0, 80),
            "           V1           V2           V3           V4           V5           V6&\r");
}

// The second QUANT is 0, which has no logarithm. The refusal comes before the name question, so
// the y in the script lands at the menu and is reported as an unknown action. If the program went
// on to ask for a name, y would be taken as that name and the rows would differ.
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
  // One row for each expected line, plus the empty row at the end, so nothing may follow the AGAIN
  // question.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(asked) + 1 + expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(rows[static_cast<std::size_t>(asked) + 1 + i], expected[i]);
  EXPECT_FALSE(p.Shows("NAME FOR THE NEW VARIABLE"));
  EXPECT_EQ(p.ws->NumberOfVariables, 2);
  // The arguments are the variable and then the observation, both counted from 1: the second value
  // of QUANT is still the zero from the file.
  EXPECT_EQ(p.ws->value(2, 2), 0.0);
  // One beep for the refused transformation and one for the unknown action y.
  EXPECT_EQ(p.console.beeps, 2);
}

// Ctrl+C is tried at two questions. After the first, x cancels and the display question is asked
// afresh, so the Enter that follows answers that question. After the second, Tab confirms, and Run
// returns Stopped instead of Normal.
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
  // Only the label is compared, not the rest of the closing line.
  EXPECT_EQ(rows[static_cast<std::size_t>(again) + 3].substr(0, 7), " DATE: ");
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(again) + 5);
}

// An empty output name selects the screen. Of the two Enters after save, the first answers the
// pause and the second the AGAIN question.
TEST(MainLoop, SaveToTheScreenPausesAndWritesNoSizeLine) {
  std::string data = "X\r\n";
  for (int i = 1; i <= 20; ++i) data += std::to_string(i) + "\r\n";
  Program p("<Enter><Enter><Enter><Enter><Enter>save<Enter><Enter><Enter>");
  p.fs.Add("/home/user/prices.dat", data);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const auto rows = p.console.Rows();
  // Twenty observations bring a row of dots that the three-observation runs do not print, so the
  // output question stands on row 4 here and not on row 3.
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
  // Observation n stands n + 1 rows below the save prompt as far as the pause. The pause takes a
  // row of its own, so observation 18 stands at 20 and not at 19.
  EXPECT_EQ(rows[at + 18], "       17.000");
  EXPECT_EQ(rows[at + 19], "ENTER TO CONTINUE:");
  EXPECT_EQ(rows[at + 20], "       18.000");
  EXPECT_EQ(rows[at + 22], "       20.000");
  EXPECT_EQ(rows[at + 23], "AGAIN (from the beginning of the program) (N,y)?");
  EXPECT_EQ(rows.size(), at + 25);
  EXPECT_FALSE(p.Shows("NEW DATA SAVED"));
  EXPECT_FALSE(p.state.OutputToFile);
  // Output to the screen must not create a file under any name.
  EXPECT_TRUE(p.fs.created.empty());
}

// Two transformations are made in memory before BREAK, so the work space ends with four variables
// while the file system has gained no file. Choosing out.dat at the output question does not
// create it; only a save does.
TEST(MainLoop, BreakSavesNothingEvenAfterTransformations) {
  Program p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>price<Enter>lnprice<Enter><Enter>"
      "power<Enter>2<Enter>quant<Enter>?<Enter>sq<Enter><Enter>break<Enter><Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const auto rows = p.console.Rows();
  const int named = p.RowOf("NAME FOR THE NEW VARIABLE? ?");
  ASSERT_GT(named, 0) << p.console.Text();
  // The help takes four rows, after which the same question returns on the fifth. The
  // transformation is still pending and takes the next answer, sq, as its name.
  EXPECT_EQ(rows[static_cast<std::size_t>(named) + 1],
            "A transformation will leave the values of the original variable unchanged.");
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

// The answers n and end are looked up as variable names and have no special meaning here; only ?
// does. A leading blank counts as part of the name, and a shortened name such as pri does not
// match. Up brings back pri, so typing ce completes it to price.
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
  // Filtering by colour shows that the help, and nothing else, is written in the help colour.
  EXPECT_EQ(p.console.TextInColour(HelpColour),
            "Select from the list above the variable you want to transform.\n"
            "The transformation will leave the values of the variable unchanged.\n"
            "The transformed values are assigned to a new variable. The program\n"
            "will shortly ask for a name for the new, transformed variable.\n");
  // MULTI multiplies observation by observation: 10 * 5 = 50 for the first and 40 * 2 = 80 for the
  // third.
  EXPECT_EQ(p.ws->value(3, 1), 50.0);
  EXPECT_EQ(p.ws->value(3, 3), 80.0);
  // One beep for each of the five names not found: n, logae, end, the one with the blank, and pri.
  // The help request makes no sound.
  EXPECT_EQ(p.console.beeps, 5);
}

TEST(MainLoop, DisplayListsTheDataSetAndHasItsHelp) {
  Program p("<Enter><Enter><Enter>out.dat<Enter>?<Enter>y<Enter>break<Enter><Enter>");
  // One column to a row makes the wrapping visible with only two variables. It must be set before
  // Run, and it affects the display only, not the variable list of the menu.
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

}  // namespace
}  // namespace morvalix
