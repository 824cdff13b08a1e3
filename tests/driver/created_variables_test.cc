/*
 * Plays whole sessions of the extended main loop from a string of keys and checks that the screen,
 * the workspace and the saved file agree once a variable has been undone. Each test runs the loop
 * to its normal end, then looks for messages on the console and splits the saved bytes with
 * TakeApart into comment rows, names and a count of observation rows. The keys must answer the
 * questions in the order they are asked, because a missing or extra Enter shifts every later
 * answer.
 */
#include "driver/created_variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/main_loop.h"
#include "main_loop_program.h"

namespace morvalix {
namespace {

using testing::ExtendedProgram;
using testing::kExtendedMenu;
using testing::SavedFile;
using testing::TakeApart;

// UNDO in the extended mode, through the main loop: it takes back the variables the run made, last
// first, and nothing of the data set read.

TEST(ExtendedMainLoop, UndoGoesBackToTheVariablesReadAndThenHasNothingToUndo) {
  // Makes lnp and then q2, undoes three times and saves. The third undo finds just the two
  // variables read from the file, and the last Enter takes the default "no" to AGAIN, which ends
  // the loop.
  ExtendedProgram p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>price<Enter>lnp<Enter><Enter>"
      "scale<Enter>2<Enter>quant<Enter>q2<Enter><Enter>undo<Enter>undo<Enter>undo<Enter>"
      "save<Enter><Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  const int undone = p.RowOf("SELECT TRANSFORMATION OR ACTION? undo");
  // A row number of 0 or less ends the test here, before it is cast to an unsigned index.
  ASSERT_GT(undone, 0) << p.console.Text();
  std::string after;
  const auto rows = p.console.Rows();
  // Joins the rows from the first undo to the end of the screen. The line feed goes before every
  // row but the first, so the one that closes the expected text stands for an empty last row.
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
  ASSERT_EQ(p.console.beeps, 1);
  EXPECT_EQ(p.console.beep_rows[0], p.RowOf("NOTHING TO UNDO")) << "the beep goes with the refusal only";
  // The size in the expected text above falls back to 0 when nothing was saved, so a missing file
  // is reported here and not by following a null pointer.
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr);
  const SavedFile saved = TakeApart(*p.Saved("/home/user/out.dat"));
  EXPECT_EQ(saved.comments,
            (std::vector<std::string>{"! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from /home/user/prices.dat"}));
  EXPECT_EQ(saved.names, (std::vector<std::string>{"PRICE", "QUANT"}));
  EXPECT_EQ(saved.observation_rows, 3);
  EXPECT_EQ(p.ws->NumberOfVariables, 2);
}

TEST(ExtendedMainLoop, ASaveAfterAnUndoHoldsExactlyTheVariablesLeft) {
  // After the undo, q2 is first given as the source, which must fail, and then as the name of a
  // new variable, which must work.
  ExtendedProgram p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>price<Enter>lnp<Enter><Enter>"
      "scale<Enter>2<Enter>quant<Enter>q2<Enter><Enter>undo<Enter>"
      "logae<Enter>q2<Enter>quant<Enter>q2<Enter><Enter>save<Enter><Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_TRUE(p.Shows("VARIABLE q2 NOT FOUND")) << "the look-up no longer knows it";
  EXPECT_FALSE(p.Shows("DUPLICATE NAME")) << "its name is free again";
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr);
  const SavedFile saved = TakeApart(*p.Saved("/home/user/out.dat"));
  EXPECT_EQ(saved.comments, (std::vector<std::string>{
                                "! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from /home/user/prices.dat",
                                "! lnp = LOGAE(PRICE)",
                                "! q2 = LOGAE(QUANT)",
                            }));
  EXPECT_EQ(saved.names, (std::vector<std::string>{"PRICE", "QUANT", "lnp", "q2"}));
  EXPECT_EQ(saved.observation_rows, 3);
  // The new q2 takes the fourth place again. The first QUANT is 5, so the value there is ln 5,
  // about 1.609.
  EXPECT_EQ(p.ws->value(4, 1), std::log(5.0)) << "the logarithm, not the scaled values undone";
}

TEST(ExtendedMainLoop, ANewDataSetOfTheRunHasMadeNoVariableYet) {
  // The "y" after the first save starts a second round in the same run, which reads prices.dat
  // again and makes nothing before its undo.
  ExtendedProgram p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>logae<Enter>price<Enter>lnp<Enter><Enter>"
      "save<Enter>y<Enter>"
      "<Enter>prices.dat<Enter><Enter>out2.dat<Enter><Enter>undo<Enter>save<Enter><Enter>");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_TRUE(p.Shows("NOTHING TO UNDO")) << p.console.Text();
  ASSERT_NE(p.Saved("/home/user/out2.dat"), nullptr);
  // The row for lnp belongs to the first round and must not be carried into the history of the
  // second file.
  EXPECT_EQ(TakeApart(*p.Saved("/home/user/out2.dat")).comments,
            (std::vector<std::string>{"! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from /home/user/prices.dat"}));
}

}  // namespace
}  // namespace morvalix
