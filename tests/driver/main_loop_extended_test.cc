// The main loop in the extended mode: UNDO, the summary before naming, and the history rows that
// a save writes before the names row.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "driver/main_loop.h"
#include "main_loop_program.h"

namespace morvalix {
namespace {

using testing::Program;

// Ends with the prompt and no line feed, so a test appends the typed answer directly, as in
// kExtendedMenu + "undo\n".
const std::string kExtendedMenu =
    "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD\n"
    "LDIFF PCHNG SDIFF REBAS MOVAV\n"
    "SAVE  BREAK  UNDO\n"
    "SELECT TRANSFORMATION OR ACTION? ";

// The history row shows this as 2026-12-22 10:04:31. The fourth field, 2, does not appear in it.
const ClockReading kSaveTime{2026, 12, 22, 2, 10, 4, 31, 0};

// The main loop on fakes in the extended mode, saving at 2026-12-22 10:04:31.
struct ExtendedProgram : Program {
  // The base is built first, then its mode and clock are replaced, so both are in place before a
  // test calls Run. With no_input_name set, the session starts without an input file name, as the
  // tests that type their data need.
  explicit ExtendedProgram(std::string_view typing, bool no_input_name = false) : Program(typing, no_input_name) {
    io.mode = ExtendedMode;
    clock = testing::FakeClock({kSaveTime});
  }
};

// A saved data file taken apart: its comment rows, the names of its names row, and how many rows
// of observations follow, however the values are written.
struct SavedFile {
  std::vector<std::string> comments;
  std::vector<std::string> names;
  int observation_rows = 0;
};

// Reads the file line by line and joins rows continued with "&". For the lines "A B &", "C", "1 2
// &" and "3" the names are A, B and C and there is one observation row: the second line adds to
// the names, and the fourth belongs to a row already counted.
SavedFile TakeApart(const std::string& bytes) {
  SavedFile saved;
  std::istringstream lines(bytes);
  // True while the line before ended in "&", so that the current line continues its row.
  bool in_row = false;
  for (std::string line; std::getline(lines, line);) {
    // getline removes the line feed but leaves the carriage return of a CR LF ending, which would
    // hide a "&" at the end of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("!", 0) == 0) {
      saved.comments.push_back(line);
      // Skips the update of in_row at the end of the loop, so a comment row does not change
      // whether a row is being continued.
      continue;
    }
    const bool continued = !line.empty() && line.back() == '&';
    if (continued) line.pop_back();
    // The first line that is not a comment begins the names. Later lines still belong to them if
    // they continue a row and no observation has been counted yet.
    if (saved.names.empty() || (in_row && saved.observation_rows == 0)) {
      std::istringstream words(line);
      for (std::string word; words >> word;) saved.names.push_back(word);
    } else if (!in_row) {
      // Counts a row at its first line, so its continuation lines add nothing. A blank line after
      // the names would count as a row too.
      ++saved.observation_rows;
    }
    in_row = continued;
  }
  return saved;
}

TEST(ExtendedMainLoop, UndoGoesBackToTheVariablesReadAndThenHasNothingToUndo) {
  // The history is expected to shrink with the variables: lnp and q2 are both made and both taken
  // back, so the save at the end writes names and comments as if neither had been made.
  ExtendedProgram p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>price<Enter>lnp<Enter><Enter>"
      "scale<Enter>2<Enter>quant<Enter>q2<Enter><Enter>undo<Enter>undo<Enter>undo<Enter>"
      "save<Enter><Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const int undone = p.RowOf("SELECT TRANSFORMATION OR ACTION? undo");
  ASSERT_GT(undone, 0) << p.console.Text();
  std::string after;
  const auto rows = p.console.Rows();
  // Starts at the first undo because the screens before it are not under test. The comparison is
  // exact from there on, so any extra row or repeated menu fails it.
  for (auto i = static_cast<std::size_t>(undone); i < rows.size(); ++i)
    after += (i > static_cast<std::size_t>(undone) ? "\n" : "") + rows[i];
  EXPECT_EQ(after,
            "SELECT TRANSFORMATION OR ACTION? undo\n"
            "VARIABLE q2 REMOVED\n"
            "        PRICE        QUANT          lnp\n" +
                kExtendedMenu +
                "undo\n"
                "VARIABLE lnp REMOVED\n"
                "        PRICE        QUANT\n" +
                kExtendedMenu +
                "undo\n"
                "NOTHING TO UNDO\n"
                "        PRICE        QUANT\n" +
                kExtendedMenu +
                "save\n"
                "NEW DATA SAVED IN FILE /home/user/out.dat, SIZE " +
                std::to_string(p.Saved("/home/user/out.dat") ? p.Saved("/home/user/out.dat")->size() : 0) +
                " BYTES\n"
                "AGAIN (from the beginning of the program) (N,y)?\n");
  // Stops the test unless there was exactly one beep, so that beep_rows[0] exists in the next
  // check.
  ASSERT_EQ(p.console.beeps, 1);
  EXPECT_EQ(p.console.beep_rows[0], p.RowOf("NOTHING TO UNDO")) << "the beep goes with the refusal only";
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr);
  const SavedFile saved = TakeApart(*p.Saved("/home/user/out.dat"));
  EXPECT_EQ(saved.comments,
            (std::vector<std::string>{"! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from /home/user/prices.dat"}));
  EXPECT_EQ(saved.names, (std::vector<std::string>{"PRICE", "QUANT"}));
  EXPECT_EQ(saved.observation_rows, 3);
  EXPECT_EQ(p.ws->NumberOfVariables, 2);
}

TEST(ExtendedMainLoop, ASaveAfterAnUndoHoldsExactlyTheVariablesLeft) {
  // lnp is variable 3 and q2 variable 4. Undoing q2 leaves lnp in place, and the q2 made
  // afterwards becomes variable 4 again.
  ExtendedProgram p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>price<Enter>lnp<Enter><Enter>"
      "scale<Enter>2<Enter>quant<Enter>q2<Enter><Enter>undo<Enter>"
      "logae<Enter>q2<Enter>quant<Enter>q2<Enter><Enter>save<Enter><Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_TRUE(p.Shows("VARIABLE q2 NOT FOUND")) << "the look-up no longer knows it";
  EXPECT_FALSE(p.Shows("DUPLICATE NAME")) << "its name is free again";
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr);
  const SavedFile saved = TakeApart(*p.Saved("/home/user/out.dat"));
  // The rows follow the order in which the variables were made. The undone SCALE has left no row,
  // though its name is in use again.
  EXPECT_EQ(saved.comments, (std::vector<std::string>{
                                "! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from /home/user/prices.dat",
                                "! lnp = LOGAE(PRICE)",
                                "! q2 = LOGAE(QUANT)",
                            }));
  EXPECT_EQ(saved.names, (std::vector<std::string>{"PRICE", "QUANT", "lnp", "q2"}));
  EXPECT_EQ(saved.observation_rows, 3);
  EXPECT_EQ(p.ws->value(4, 1), std::log(5.0)) << "the logarithm, not the scaled values undone";
}

// Neither the 25 variables nor the 400 observations of the standard mode hold: 30 variables of
// 450 observations typed at the keyboard, and more made from them.
TEST(ExtendedMainLoop, TheKeyboardAndTheMenuTakeMoreThanTheStandardCapacity) {
  // Each row is typed on lines of 10 items, continued with "&".
  const auto row = [](auto item) {
    std::string line;
    // Puts "&" after items 10 and 20 and a plain Enter after item 30, so one row is typed on three
    // lines.
    for (int v = 1; v <= 30; ++v) line += item(v) + (v == 30 ? "<Enter>" : v % 10 == 0 ? " &<Enter>" : " ");
    return line;
  };
  std::string typing = "n<Enter>" + row([](int v) { return "V" + std::to_string(v); });
  // Item v of observation i is i * v, so any value can be worked out from its place: for i = 2 the
  // row runs 2, 4, 6 up to 60.
  for (int i = 1; i <= 450; ++i) typing += row([i](int v) { return std::to_string(i * v); });
  typing += "END<Enter>out.dat<Enter><Enter>";
  // Makes l1, l2 and l3 from the first three variables. They become variables 31 to 33, past the
  // 25 of the standard mode.
  for (int k = 1; k <= 3; ++k) typing += "logae<Enter>v" + std::to_string(k) + "<Enter>l" + std::to_string(k) + "<Enter><Enter>";
  typing += "save<Enter><Enter>";
  ExtendedProgram p(typing, true);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_FALSE(p.Shows("CAPACITY EXCEEDED")) << p.console.Text();
  EXPECT_FALSE(p.Shows("MAXIMUM OF 25 VARIABLES"));
  EXPECT_FALSE(p.Shows("NUMBER OF ITEMS ON A ROW"));
  // Stops here if any of the 33 variables is missing, before the last of them is read below.
  ASSERT_EQ(p.ws->NumberOfVariables, 33);
  EXPECT_EQ(p.ws->NumberOfObservations, 450);
  // l3 is the logarithm of V3, whose value in observation 450 is 3 * 450 = 1350.
  EXPECT_EQ(p.ws->value(33, 450), std::log(3.0 * 450));
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr);
  const SavedFile saved = TakeApart(*p.Saved("/home/user/out.dat"));
  EXPECT_EQ(saved.names.size(), 33u);
  EXPECT_EQ(saved.names.back(), "l3");
}

TEST(ExtendedMainLoop, TheSummaryComesBeforeTheName) {
  ExtendedProgram p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>quant<Enter>?<Enter>lq<Enter><Enter>"
      "break<Enter><Enter>");
  // The "#" in the second row is a missing value, so QUANT has the three valid values 5, 2 and 1.
  p.fs.Add("/home/user/prices.dat", "PRICE QUANT\r\n10 5\r\n20 #\r\n40 2\r\n80 1\r\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const int asked = p.RowOf("LOGAE TRANSFORMATION ON WHICH VARIABLE? quant");
  ASSERT_GT(asked, 0) << p.console.Text();
  const auto rows = p.console.Rows();
  const auto at = static_cast<std::size_t>(asked);
  // The figures describe the new variable, not QUANT: ln 1 is 0.000 and ln 5 is 1.609, and the
  // missing value is counted apart.
  EXPECT_EQ(rows[at + 1], "VALID 3  MISSING 1  MINIMUM 0.000  MAXIMUM 1.609");
  EXPECT_EQ(rows[at + 2], "NAME FOR THE NEW VARIABLE? ?");
  // The help takes the four rows from at + 3 to at + 6. The question then comes back without the
  // summary above it.
  EXPECT_EQ(rows[at + 7], "NAME FOR THE NEW VARIABLE? lq") << "after the help, the question alone";
  EXPECT_EQ(p.console.beeps, 0);
}

TEST(ExtendedMainLoop, TheHistoryRowsNameEveryVariableMadeAndWhereTheDataCameFrom) {
  // The questions do not come in the order the history uses: SCALE and POWER ask for the number
  // before the variable, and DEFLA is given y before x although its row reads DEFLA(X, Y).
  ExtendedProgram p(
      "n<Enter>X Y<Enter>1 2<Enter>3 4<Enter>5 6<Enter>END<Enter>out.dat<Enter><Enter>"
      "scale<Enter>2.5<Enter>x<Enter>x2<Enter><Enter>defla<Enter>y<Enter>x<Enter>d<Enter><Enter>"
      "power<Enter>2<Enter>x2<Enter>sq<Enter><Enter>save<Enter><Enter>",
      true);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr) << p.console.Text();
  // Variables appear under their stored names, so the x typed at the menu is written as X. A
  // source made in the same run, such as x2, is named like any other.
  EXPECT_EQ(TakeApart(*p.Saved("/home/user/out.dat")).comments,
            (std::vector<std::string>{
                "! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from the keyboard",
                "! x2 = SCALE(X, 2.5)",
                "! d = DEFLA(X, Y)",
                "! sq = POWER(x2, 2)",
            }));
}

TEST(ExtendedMainLoop, AFilesHistoryGrowsOverTwoRuns) {
  ExtendedProgram first(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>price<Enter>lnp<Enter><Enter>"
      "save<Enter><Enter>");
  EXPECT_EQ(first.Run(), LoopEnd::Normal);
  ASSERT_NE(first.Saved("/home/user/out.dat"), nullptr) << first.console.Text();
  const std::string saved_once = *first.Saved("/home/user/out.dat");
  const std::vector<std::string> first_rows = TakeApart(saved_once).comments;
  // Both rows are needed below: they are handed to the second run and must come out of it
  // unchanged.
  ASSERT_EQ(first_rows.size(), 2u);

  // The second run reads what the first saved; the reader keeps its comment rows as they were.
  ExtendedProgram second(
      "<Enter>out.dat<Enter><Enter>again.dat<Enter><Enter>scale<Enter>2<Enter>lnp<Enter>"
      "l2<Enter><Enter>save<Enter><Enter>",
      true);
  // A later time than the first save, so that the two "Saved" rows can be told apart.
  second.clock = testing::FakeClock({ClockReading{2026, 12, 23, 3, 9, 0, 0, 0}});
  second.fs.Add("/home/user/out.dat", saved_once);
  second.ws->InputComments = first_rows;
  EXPECT_EQ(second.Run(), LoopEnd::Normal);
  ASSERT_NE(second.Saved("/home/user/again.dat"), nullptr) << second.console.Text();
  const SavedFile saved_twice = TakeApart(*second.Saved("/home/user/again.dat"));
  // The old rows come first, once each, and the new ones follow. LOGAE(PRICE) stays although this
  // run did not compute it, and SCALE names lnp, which here was read from the file.
  EXPECT_EQ(saved_twice.comments, (std::vector<std::string>{
                                      "! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from /home/user/prices.dat",
                                      "! lnp = LOGAE(PRICE)",
                                      "! Saved by morvalix 1.7 on 2026-12-23 09:00:00 from /home/user/out.dat",
                                      "! l2 = SCALE(lnp, 2)",
                                  }));
  EXPECT_EQ(saved_twice.names, (std::vector<std::string>{"PRICE", "QUANT", "lnp", "l2"}));
}

TEST(ExtendedMainLoop, ANewDataSetOfTheRunHasMadeNoVariableYet) {
  // The same folder and the same prices.dat serve both rounds, so just the output name changes.
  // What was made in the first round must be forgotten when the second data set is read.
  ExtendedProgram p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>price<Enter>lnp<Enter><Enter>"
      "save<Enter>y<Enter>"
      "<Enter>prices.dat<Enter><Enter>out2.dat<Enter><Enter>undo<Enter>save<Enter><Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  // If lnp were still remembered as made, this undo would try to remove a variable that the new
  // data set does not have.
  EXPECT_TRUE(p.Shows("NOTHING TO UNDO")) << p.console.Text();
  ASSERT_NE(p.Saved("/home/user/out2.dat"), nullptr);
  EXPECT_EQ(TakeApart(*p.Saved("/home/user/out2.dat")).comments,
            (std::vector<std::string>{"! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from /home/user/prices.dat"}));
}

}  // namespace
}  // namespace morvalix
