// The main loop in the extended mode, for the files it reads: the flag reaches the file
// questions and the reader, the data file is read whole, and what is too large is refused.

#include <gtest/gtest.h>

#include <string>

#include "dataio/data_file_text.h"
#include "dialogs/screen_colours.h"
#include "main_loop_program.h"

namespace morvalix {
namespace {

using testing::Program;

TEST(MainLoopExtendedFiles, AFileOfThisSystemUnderALongNameReadsAndItsCommentsAreKept) {
  Program p("<Enter>~/my prices.dat<Enter>?<Enter><Enter><Enter><Enter>break<Enter><Enter>", true);
  p.state.Extended = true;
  p.fs.home_directory = "/home/me";
  // The bytes hold a byte order mark, UTF-8 letters, tabs between the values and bare line feeds.
  p.fs.Add("/home/me/my prices.dat",
           "\xef\xbb\xbf! from J\xc3\xa4rvi\nprice_a\tm\xc3\xa4\xc3\xa4r\xc3\xa4\n1\t2\n3\t4\n5\t6\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_EQ(p.state.InputFileName, "/home/me/my prices.dat");
  EXPECT_EQ(p.ws->NumberOfVariables, 2);
  // The names come out in capitals and in the one-byte DOS code page: the UTF-8 pair C3 A4 becomes
  // 8E, the capital, while the comment row keeps its small letter as 84.
  EXPECT_EQ(p.ws->name(2), "M\x8e\x8eR\x8e");
  EXPECT_EQ(p.ws->NumberOfObservations, 3);
  EXPECT_EQ(p.ws->InputComments, std::vector<std::string>{"! from J\x84rvi"});
  EXPECT_NE(p.console.TextInColour(HelpColour).find("Extended mode (/x): the file may be in UTF-8"), std::string::npos)
      << "the data-layout help says what the extended mode reads";
  EXPECT_EQ(p.console.beeps, 1) << "only the warning about the screen as the output\n" << p.console.Text();
  EXPECT_EQ(p.console.Text().find("ERROR"), std::string::npos);
}

TEST(MainLoopExtendedFiles, WithoutTheExtendedModeTheSameFileIsRefusedAsBefore) {
  Program p("<Enter>prices.dat<Enter>?<Enter><Enter><Enter>", true);
  // The underscore is what gets refused: in price_a it is the first character that the plain mode
  // does not accept.
  p.fs.Add("/home/user/prices.dat", "price_a\tcpi\n1\t2\n3\t4\n5\t6\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_EQ(p.console.TextInColour(HelpColour).find("Extended mode"), std::string::npos);
  EXPECT_NE(p.console.Text().find("ERROR IN FILE /home/user/prices.dat\nILLEGAL CHARACTER _\n"), std::string::npos);
}

TEST(MainLoopExtendedFiles, AFileLargerThanADataSetCanFillIsRefused) {
  Program p("<Enter><Enter><Enter><Enter>");
  p.state.Extended = true;
  // The padding is as long as the limit, so the rows of kPrices in front push the file past it by
  // their own length. Those rows read well in other tests, which leaves the size as the reason for
  // the refusal.
  p.fs.Add("/home/user/prices.dat", testing::kPrices + std::string(static_cast<std::size_t>(MaxDataFileBytes), '\n'));
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  // The refusal comes after the names question and leads straight to AGAIN, with no output name
  // asked.
  EXPECT_NE(p.console.Text().find("VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?\n"
                                  "FILE /home/user/prices.dat EXCEEDS 16777216 BYTES\n"
                                  "AGAIN (from the beginning of the program) (N,y)?\n"),
            std::string::npos)
      << p.console.Text();
  EXPECT_EQ(p.console.beeps, 1);
}

}  // namespace
}  // namespace morvalix
