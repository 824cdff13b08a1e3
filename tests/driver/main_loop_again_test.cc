/*
 * Runs the main loop through several passes in one run and checks what a new pass keeps and what
 * it drops. Program feeds a typed script to the loop over fake files; answering y to the AGAIN
 * question clears the window and starts the next pass. The tests find the <clear> marker among the
 * console rows and compare the rows after it, then the saved bytes. The last test cuts one script
 * at each shorter length and expects a single closing line.
 */
#include "driver/main_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop_program.h"

namespace morvalix {
namespace {

using testing::Program;

TEST(MainLoop, AgainClearsTheWindowAndKeepsTheAnswersAsDefaults) {
  // The first two passes end in BREAK and save nothing, so out.dat does not exist yet in the third
  // pass and no overwrite question comes. <Up> brings back the last text typed at a question, such
  // as a b for the names.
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
  // Two y answers to AGAIN make three passes, with one clear before each pass but the first.
  EXPECT_EQ(p.console.clears, 2);
  const auto rows = p.console.Rows();
  const int first = p.RowOf("<clear>");
  ASSERT_GT(first, 0) << p.console.Text();
  EXPECT_EQ(rows[1], "VARIABLES> x y");
  EXPECT_EQ(rows[2], "After the last observation write END");
  // The capital letter marks what a bare Enter takes. The first pass answered n, so N is shown
  // here; this pass answers y, so the next one shows (n,Y).
  EXPECT_EQ(rows[static_cast<std::size_t>(first) + 1], "INPUT FROM FILE (N,y)? y") << "the last answer is the default";
  EXPECT_EQ(rows[static_cast<std::size_t>(first) + 2], "INPUT FILE NAME? nonames.dat") << "no ready-typed name now";
  EXPECT_EQ(rows[static_cast<std::size_t>(first) + 3], "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)? n");
  EXPECT_EQ(rows[static_cast<std::size_t>(first) + 4], "You have chosen to give the variable names from the keyboard");
  EXPECT_EQ(rows[static_cast<std::size_t>(first) + 5], "VARIABLES> a b");
  // Starts past the first marker, which would otherwise be found again.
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
  // LNA is the logarithm of B this time, so it begins with ln 2 = 0.693. The second pass made an
  // LNA from A, whose first value would be 0.000, so leftovers would show.
  EXPECT_EQ(*p.Saved("/home/user/out.dat"),
            "            A            B          LNA\r\n"
            "        1.000        2.000        0.693\r\n"
            "        3.000        4.000        1.386\r\n"
            "        5.000        6.000        1.792\r\n");
}

TEST(MainLoop, ASecondSmallerDataSetShowsNothingOfTheFirst) {
  Program p(
      "<Enter><Enter><Enter>out.dat<Enter><Enter>lagld<Enter>-1<Enter>price<Enter>lead<Enter><Enter>"
      "save<Enter>y<Enter>"
      "<Enter>small.dat<Enter><Enter>small2.dat<Enter>y<Enter>lagld<Enter>1<Enter>x<Enter>lag<Enter>y<Enter>"
      "save<Enter><Enter>");
  // Eight observations of three variables, against four of one in small.dat. With the added LEAD
  // the first set is larger in both directions, so values left behind would have a place to show
  // up.
  std::string data = "PRICE QUANT INDEX\r\n";
  for (int i = 1; i <= 8; ++i) data += std::to_string(i) + " " + std::to_string(10 * i) + " 7\r\n";
  p.fs.Add("/home/user/prices.dat", data);
  p.fs.Add("/home/user/small.dat", "X\r\n1\r\n2\r\n3\r\n4\r\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  ASSERT_NE(p.Saved("/home/user/out.dat"), nullptr);
  // Four columns of 13 characters and the two of the line end make 54.
  EXPECT_EQ(p.Saved("/home/user/out.dat")->substr(0, 54), "        PRICE        QUANT        INDEX         LEAD\r\n");
  const int second = p.RowOf("<clear>");
  ASSERT_GT(second, 0) << p.console.Text();
  const auto rows = p.console.Rows();
  // A lag of 1 takes the value one observation earlier, so observation 1 has none and observation
  // 2 gets 1.000.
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
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(rows[static_cast<std::size_t>(second) + 1 + i], expected[i]);
  ASSERT_NE(p.Saved("/home/user/small2.dat"), nullptr);
  // A missing value is written as # in the file, where the screen says missing.
  EXPECT_EQ(*p.Saved("/home/user/small2.dat"),
            "            X          LAG\r\n"
            "        1.000            #\r\n"
            "        2.000        1.000\r\n"
            "        3.000        2.000\r\n"
            "        4.000        3.000\r\n");
}

TEST(MainLoop, AScriptThatEndsAnywhereEndsTheProgramOnceWithTheClosingLine) {
  const std::string script = "\n\n\nout.dat\ny\nmulti\nquant\nprice\npq\n\nsave\ny\nn\na\n1\n2\n3\nend\n\n\nbreak\n\n";
  // cut stays below the full length, so the script lacks at least its last Enter, the one that
  // answers AGAIN, and the loop cannot end normally. At 0 there are no keys at all.
  for (std::size_t cut = 0; cut < script.size(); ++cut) {
    SCOPED_TRACE(cut);
    Program p(script.substr(0, cut));
    EXPECT_EQ(p.Run(), LoopEnd::Stopped);
    const std::string text = p.console.Text();
    const std::size_t closing = text.find(" DATE: ");
    ASSERT_NE(closing, std::string::npos) << text;
    EXPECT_EQ(text.find(" DATE: ", closing + 1), std::string::npos) << "once";
    EXPECT_TRUE(p.io.ScriptCutShort) << "for the exit code";
  }
}

}  // namespace
}  // namespace morvalix
