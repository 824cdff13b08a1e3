#include "driver/provenance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/main_loop.h"
#include "main_loop_program.h"

namespace morvalix {
namespace {

using testing::ExtendedProgram;
using testing::SavedFile;
using testing::TakeApart;

// The history rows that a save of the extended mode writes before the names row, through the main
// loop: where the data came from, and how each variable made was made.

TEST(ExtendedMainLoop, TheHistoryRowsNameEveryVariableMadeAndWhereTheDataCameFrom) {
  ExtendedProgram p(
      "n<Enter>X Y<Enter>1 2<Enter>3 4<Enter>5 6<Enter>END<Enter>out.dat<Enter><Enter>"
      "scale<Enter>2.5<Enter>x<Enter>x2<Enter><Enter>defla<Enter>y<Enter>x<Enter>d<Enter><Enter>"
      "power<Enter>2<Enter>x2<Enter>sq<Enter><Enter>save<Enter><Enter>",
      true);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr) << p.console.Text();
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
  ASSERT_EQ(first_rows.size(), 2u);

  // The second run reads what the first saved; the reader keeps its comment rows as they were.
  ExtendedProgram second(
      "<Enter>out.dat<Enter><Enter>again.dat<Enter><Enter>scale<Enter>2<Enter>lnp<Enter>"
      "l2<Enter><Enter>save<Enter><Enter>",
      true);
  second.clock = testing::FakeClock({ClockReading{2026, 12, 23, 3, 9, 0, 0, 0}});
  second.fs.Add("/home/user/out.dat", saved_once);
  second.ws->InputComments = first_rows;
  EXPECT_EQ(second.Run(), LoopEnd::Normal);
  ASSERT_NE(second.Saved("/home/user/again.dat"), nullptr) << second.console.Text();
  const SavedFile saved_twice = TakeApart(*second.Saved("/home/user/again.dat"));
  EXPECT_EQ(saved_twice.comments, (std::vector<std::string>{
                                      "! Saved by morvalix 1.7 on 2026-12-22 10:04:31 from /home/user/prices.dat",
                                      "! lnp = LOGAE(PRICE)",
                                      "! Saved by morvalix 1.7 on 2026-12-23 09:00:00 from /home/user/out.dat",
                                      "! l2 = SCALE(lnp, 2)",
                                  }));
  EXPECT_EQ(saved_twice.names, (std::vector<std::string>{"PRICE", "QUANT", "lnp", "l2"}));
}

}  // namespace
}  // namespace morvalix
