// The main loop in the extended mode, for the files it reads: the flag reaches the file
// questions and the reader, the data file is read whole, and what is too large is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dataio/data_file_text.h"
#include "dialogs/screen_colours.h"
#include "main_loop_program.h"

namespace morvalix {
namespace {

using testing::Program;

TEST(MainLoopExtendedFiles, AFileOfThisSystemUnderALongNameReadsAndItsCommentsAreKept) {
  // The second argument leaves the input name unset, so the keys type one. The "?" asks for the
  // data-layout help, and a later bare Enter picks the screen as the output, which causes the one
  // beep expected below.
  Program p("<Enter>~/my prices.dat<Enter>?<Enter><Enter><Enter><Enter>break<Enter><Enter>", true);
  p.io.mode = ExtendedMode;
  // The "~" typed in the name stands for this folder, so the full name becomes /home/me/my
  // prices.dat.
  p.fs.home_directory = "/home/me";
  // The text starts with a UTF-8 byte order mark, separates items by tabs and ends its lines with
  // a line feed alone.
  p.fs.Add("/home/me/my prices.dat",
           "\xef\xbb\xbf! from J\xc3\xa4rvi\nprice_a\tm\xc3\xa4\xc3\xa4r\xc3\xa4\n1\t2\n3\t4\n5\t6\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_EQ(p.state.InputFileName, "/home/me/my prices.dat");
  EXPECT_EQ(p.ws->NumberOfVariables, 2);
  // Names as written, letter case and all, and the comment row byte for byte.
  EXPECT_EQ(p.ws->name(1), "price_a");
  EXPECT_EQ(p.ws->name(2), "m\xc3\xa4\xc3\xa4r\xc3\xa4");
  EXPECT_EQ(p.ws->NumberOfObservations, 3);
  // The comment is kept without the byte order mark that stood before its "!" in the file.
  EXPECT_EQ(p.ws->InputComments, std::vector<std::string>{"! from J\xc3\xa4rvi"});
  EXPECT_NE(p.console.TextInColour(HelpColour).find("Extended mode (/x): the file may be in UTF-8"), std::string::npos)
      << "the data-layout help says what the extended mode reads";
  EXPECT_EQ(p.console.beeps, 1) << "only the warning about the screen as the output\n" << p.console.Text();
  EXPECT_EQ(p.console.Text().find("ERROR"), std::string::npos);
}

TEST(MainLoopExtendedFiles, WithoutTheExtendedModeTheSameFileIsRefusedAsBefore) {
  // No mode is set here, so the underscore in price_a is refused. The loop still ends normally: a
  // refused file is a message to the user, not a failure of the run.
  Program p("<Enter>prices.dat<Enter>?<Enter><Enter><Enter>", true);
  p.fs.Add("/home/user/prices.dat", "price_a\tcpi\n1\t2\n3\t4\n5\t6\n");
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_EQ(p.console.TextInColour(HelpColour).find("Extended mode"), std::string::npos);
  EXPECT_NE(p.console.Text().find("ERROR IN FILE /home/user/prices.dat\nILLEGAL CHARACTER _\n"), std::string::npos);
}

TEST(MainLoopExtendedFiles, AFileOfAnySizeIsRead) {
  Program p("<Enter><Enter><Enter><Enter><Enter>break<Enter><Enter>");
  p.io.mode = ExtendedMode;
  // Far beyond the 400 observations of the standard mode, and a 16 MiB file of blank lines.
  std::string text = "X Y\n";
  for (int i = 1; i <= 5000; ++i) text += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
  // 16 << 20 is 16,777,216 line feeds. They follow the 5000 rows and must not be counted as
  // observations.
  text += std::string(std::size_t{16} << 20, '\n');
  p.fs.Add("/home/user/prices.dat", text);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  EXPECT_EQ(p.ws->NumberOfObservations, 5000);
  // The variable comes first and the observation second, both counted from 1. Row i holds i and 2
  // * i, so the last Y is 10000.
  EXPECT_EQ(p.ws->value(2, 5000), 10000.0);
  EXPECT_NE(p.console.Text().find("READ 5000 OBSERVATIONS OF 2 VARIABLES, BLANK SEPARATED\n"), std::string::npos)
      << p.console.Text();
}

TEST(MainLoopExtendedFiles, ADataSetLargerThanTheMemoryLeftIsRefusedBeforeItIsRead) {
  Program p("<Enter><Enter><Enter><Enter>");
  p.io.mode = ExtendedMode;
  // Replaces the gauge before the run, so that 3 MB are left for a data set that needs 5 MB.
  p.memory = testing::FakeMemoryGauge(3 * 1024 * 1024);
  std::string text = "X Y\n";
  for (int i = 1; i <= 250000; ++i) text += "1 2\n";
  p.fs.Add("/home/user/prices.dat", text);
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  // The refusal comes after the question about the names and already gives the number of rows, so
  // they are counted before any value is stored. The program then offers to start again.
  EXPECT_NE(p.console.Text().find("VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?\n"
                                  "NOT ENOUGH MEMORY FOR 250000 OBSERVATIONS OF 2 VARIABLES: NEEDS 5 MB, 3 MB AVAILABLE\n"
                                  "AGAIN (from the beginning of the program) (N,y)?\n"),
            std::string::npos)
      << p.console.Text();
  EXPECT_EQ(p.ws->NumberOfVariables, 0) << "nothing read";
  EXPECT_EQ(p.console.beeps, 1);
}

TEST(MainLoopExtendedFiles, ANameWithALineFeedStaysOnTheRowOfEachMessage) {
  // A name from the command line (or a folder of the system) may hold a line feed: every line
  // that shows it shows its glyph there and goes on, on the same row.
  const struct {
    const char* name;
    bool extended;
    const char* typing;
    // Sets up the names and files of one case. The lambdas below capture nothing, which is what
    // lets them convert to a plain function pointer.
    void (*prepare)(Program&);
    // Beginnings of rows, not whole rows: the last case stops at "SIZE " so that it does not
    // depend on the number of bytes.
    std::vector<std::string> rows;  // rows the screen shows, each of them one row
  } cases[] = {
      {"a name the standard rules refuse",
       false,
       "<Enter><Enter>",
       [](Program& p) { p.state.FileTexts.InputNamePrefill = "a\nb"; },
       {"INPUT FILE NAME? a\nb", "CHARACTER \n NOT ALLOWED IN FILENAME a\nb"}},
      {"an input file not found",
       true,
       "<Enter><Enter><Enter>n<Enter>",
       [](Program& p) { p.state.FileTexts.InputNamePrefill = "a\nb"; },
       {"INPUT FILE NAME? a\nb", "FILE /home/user/a\nb NOT FOUND"}},
      {"an error in the data file",
       true,
       "<Enter><Enter><Enter><Enter>",
       [](Program& p) {
         p.state.FileTexts.InputNamePrefill = "a\nb";
         p.fs.Add("/home/user/a\nb", "X Y\n1 2\n3\n");
       },
       {"ERROR IN FILE /home/user/a\nb", "LINE 3 HAS 1 ITEMS, THE NAMES ROW 2"}},
      {"the input chosen again as the output",
       true,
       "<Enter><Enter><Enter><Up><Enter>n<Enter>",
       [](Program& p) {
         // The first name fills in the input question. The second is what the Up key brings back
         // at the output question, where the input file is then refused as a duplicate.
         p.state.FileTexts.InputNamePrefill = p.state.FileTexts.InputNameRecall = "a\nb";
         p.fs.Add("/home/user/a\nb", testing::kPrices);
       },
       {"OUTPUT FILE NAME? a\nb", "DUPLICATE NAME /home/user/a\nb"}},
      {"an output replaced",
       true,
       "<Enter><Enter><Enter><Enter>y<Enter><Enter>save<Enter><Enter>",
       [](Program& p) {
         p.state.FileTexts.OutputNamePrefill = "o\nx";
         // The file has to exist beforehand, or the question that the "y" answers would not be
         // asked.
         p.fs.Add("/home/user/o\nx", "old");
       },
       {"OUTPUT FILE NAME? o\nx", "FILE /home/user/o\nx ALREADY EXISTS",
        "NEW DATA SAVED IN FILE /home/user/o\nx, SIZE "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(c.typing);
    p.io.mode = c.extended ? ExtendedMode : StandardMode;
    // Runs after the mode is set and before the loop starts, since the prefilled names and the
    // files must be in place at the first question.
    c.prepare(p);
    (void)p.Run();
    // A row may itself contain a line feed, shown as a glyph. Splitting the console text at line
    // feeds would cut such a name in two, so the rows are taken from the console.
    const std::vector<std::string> rows = p.console.Rows();
    for (const std::string& expected : c.rows) {
      EXPECT_TRUE(
          std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.starts_with(expected); }))
          << "no row begins with: " << expected;
    }
  }
}

}  // namespace
}  // namespace morvalix
