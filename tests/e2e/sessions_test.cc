// Whole sessions of the built morvalix, driven by a keystroke script in a scratch folder: the
// transcript on the screen and the bytes of every saved file are checked exactly.

#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/screen_line.h"
#include "support/pane_script.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace {

using morvalix::e2e::ScreenLine;

using Session = morvalix::testing::ProcessRun;
using morvalix::testing::FolderEntries;
using morvalix::testing::ScratchFolder;

// Runs morvalix in `scratch` with `arguments` and the `keys` as its standard input (a file, so
// the stream console serves it).
Session Morvalix(const ScratchFolder& scratch, const std::vector<std::string>& arguments, const std::string& keys) {
  // The scratch folder is the working folder of the run, so the bare file names in the keys and
  // switches refer to files in it.
  return morvalix::testing::RunProgram(MORVALIX_BINARY, scratch.path(), arguments, keys);
}

// Each session test has a folder of its own, holding the data files and what the session saves.
class MorvalixSession : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without its folder.
  void SetUp() override { ASSERT_TRUE(scratch.made()); }

  ScratchFolder scratch{"morvalix-session-"};
};

// The screen as a terminal shows it: within each row a carriage return goes back to column 1
// and the text after it overwrites the row.
std::string Rendered(const std::string& raw) {
  // The row is kept apart from the finished screen because a carriage return may still change it;
  // it is added to the screen only at its line feed.
  std::string screen;
  std::string row;
  std::size_t column = 0;
  for (char c : raw) {
    if (c == '\n') {
      screen += row + '\n';
      row.clear();
      column = 0;
    } else if (c == '\r') {
      // Only the position moves, nothing is erased: "abc", a carriage return and "X" give "Xbc". A
      // CR LF pair therefore ends a row without changing it.
      column = 0;
    } else {
      // Inside the existing text a byte replaces the old one, at its end it extends the row. The
      // bell is kept like any other byte, and the expected transcripts contain it.
      if (column < row.size()) {
        row[column] = c;
      } else {
        row += c;
      }
      ++column;
    }
  }
  // Adds a last row that has no line end, so unfinished output is not lost from the comparison.
  return screen + row;
}

// The transcript with the two things that vary from run to run put in words: the memory figure
// and the closing line of date, time and elapsed time (whose shape is checked here).
std::string Transcript(const Session& run) {
  // Carriage returns are resolved first, so the patterns see the finished rows. Only the figure is
  // replaced; the REQUIRED figure after the comma stays and is compared exactly.
  std::string text =
      std::regex_replace(Rendered(run.output), std::regex("HEAP AVAILABLE: [0-9]+,"), "HEAP AVAILABLE: <n>,");
  // The day of the month has no leading zero, while the clock and elapsed fields have two digits
  // each and the elapsed time ends in hundredths.
  const std::regex closing(
      " DATE: (Sun|Mon|Tue|Wed|Thu|Fri|Sat)-[1-9][0-9]?-(January|February|March|April|May|June|July|August|"
      "September|October|November|December)-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}   ELAPSED: [0-9]{2}:[0-9]{2}:"
      "[0-9]{2}\\.[0-9]{2}\n");
  // A closing line of another shape is left as it is, and the comparison with the placeholder then
  // fails. That is how its shape gets checked.
  return std::regex_replace(text, closing, "<closing line>\n");
}

// The opening shared by the expected transcripts. The frame has 43 horizontal strokes because the
// notice has 41 characters and a blank on either side; a change to the notice's length needs both
// counts changed, and the box in the screen layout test as well.
const std::string kStart = morvalix::testing::BannerLines() +
                           "HEAP AVAILABLE: <n>, REQUIRED: 85474\n"
                           "\xe2\x95\x94" +
                           [] {
                             std::string line;
                             for (int i = 0; i < 43; ++i) line += "\xe2\x95\x90";
                             return line;
                           }() +
                           "\xe2\x95\x97\n"
                           "\xe2\x95\x91 Enter ? for information on any item below \xe2\x95\x91\n"
                           "\xe2\x95\x9a" +
                           [] {
                             std::string line;
                             for (int i = 0; i < 43; ++i) line += "\xe2\x95\x90";
                             return line;
                           }() +
                           "\xe2\x95\x9d\n";

// Ends without a line end, because the typed word follows on the same row: the tests append
// "save\n" or "break\n" directly. The blank after LAGLD is part of the screen and must stay.
const std::string kMenu =
    "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD \n"
    "SAVE  BREAK\n"
    "SELECT TRANSFORMATION OR ACTION? ";

// Six monthly prices and a price index with one missing value; a comment, a trailing comment,
// a continued observation and END, as an editor would write the file.
const std::string kPrices =
    "! Monthly prices and the price index\r\n"
    "price index   ! two variables\r\n"
    "2.00  1.00\r\n"
    "4.00  1.25\r\n"
    "5.00  #\r\n"
    "8.00  &\r\n"
    "      2.00\r\n"
    "10.00 2.50\r\n"
    "16.00 4.00\r\n"
    "END\r\n";

// Takes a data set through a save and back. The first pass writes prices2.dat, and the second,
// started by y at AGAIN, reads that file, so a layout that the program could write but not read
// would show here.
TEST_F(MorvalixSession, TypicalRunSavedAndReadBackByASecondPass) {
  scratch.Put("prices.dat", kPrices);
  // In the first pass three empty answers accept the file input, the name from /i and the names
  // row. In the second pass the file name is typed, and the empty answer to the output question is
  // what directs the output to the screen.
  const Session run = Morvalix(scratch, {"/iprices.dat"},
                               // The first pass: the data file, LOGAE of PRICE, saved.
                               "\n\n\nprices2.dat\n\nlogae\nprice\nlnprice\n\nsave\n"
                               // AGAIN yes: the saved file, displayed and saved to the screen.
                               "y\n\nprices2.dat\n\n\ny\nsave\n\n");
  EXPECT_EQ(run.exit_code, 0);
  // Names come out in capitals and values with three decimals, in 13 columns each. The comments,
  // the continued line and END of the source are gone, and the missing index stays "#". Seven
  // lines of 41 bytes make the 287 that the save message reports.
  const std::string saved =
      "        PRICE        INDEX      LNPRICE\r\n"
      "        2.000        1.000        0.693\r\n"
      "        4.000        1.250        1.386\r\n"
      "        5.000            #        1.609\r\n"
      "        8.000        2.000        2.079\r\n"
      "       10.000        2.500        2.303\r\n"
      "       16.000        4.000        2.773\r\n";
  EXPECT_EQ(scratch.Get("prices2.dat"), saved);
  const std::string dir = scratch.path();
  // The whole transcript is compared, so a question added, dropped or reworded shows. A missing
  // value reads "missing" in the display of observations but "#" in the saved form, even when that
  // goes to the screen. The row with a single point is expected for these files of six
  // observations and not for the files of three below.
  EXPECT_EQ(Transcript(run), kStart +
                                 "INPUT FROM FILE (n,Y)? \n"
                                 "INPUT FILE NAME? prices.dat\n"
                                 "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)? \n"
                                 ".\n"
                                 "OUTPUT FILE NAME? prices2.dat\n"
                                 "DISPLAY OBSERVATIONS (N,y)? \n"
                                 "        PRICE        INDEX\n" +
                                 kMenu +
                                 "logae\n"
                                 "LOGAE TRANSFORMATION ON WHICH VARIABLE? price\n"
                                 "NAME FOR THE NEW VARIABLE? lnprice\n"
                                 "DISPLAY OBSERVATIONS (N,y)? \n"
                                 "        PRICE        INDEX      LNPRICE\n" +
                                 kMenu + "save\n" +
                                 ScreenLine("NEW DATA SAVED IN FILE " + dir + "/prices2.dat, SIZE 287 BYTES") +
                                 "\n"
                                 "AGAIN (from the beginning of the program) (N,y)? y\n"
                                 // The second pass reads exactly what the first one saved.
                                 "INPUT FROM FILE (n,Y)? \n"
                                 "INPUT FILE NAME? prices2.dat\n"
                                 "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)? \n"
                                 ".\n"
                                 "OUTPUT FILE NAME? \n"
                                 "OUTPUT DIRECTED TO SCREEN\n"
                                 "\aIN MORVALIX PROGRAM THE CHOICE IS RATIONAL FOR TESTING ONLY\n"
                                 "DISPLAY OBSERVATIONS (N,y)? y\n"
                                 "\n"
                                 "        PRICE        INDEX      LNPRICE\n"
                                 "OBSERVATION 1\n"
                                 "        2.000        1.000        0.693\n"
                                 "OBSERVATION 2\n"
                                 "        4.000        1.250        1.386\n"
                                 "OBSERVATION 3\n"
                                 "        5.000      missing        1.609\n"
                                 "OBSERVATION 4\n"
                                 "        8.000        2.000        2.079\n"
                                 "OBSERVATION 5\n"
                                 "       10.000        2.500        2.303\n"
                                 "OBSERVATION 6\n"
                                 "       16.000        4.000        2.773\n"
                                 "        PRICE        INDEX      LNPRICE\n" +
                                 kMenu +
                                 "save\n"
                                 "        PRICE        INDEX      LNPRICE\n"
                                 "        2.000        1.000        0.693\n"
                                 "        4.000        1.250        1.386\n"
                                 "        5.000            #        1.609\n"
                                 "        8.000        2.000        2.079\n"
                                 "       10.000        2.500        2.303\n"
                                 "       16.000        4.000        2.773\n"
                                 "AGAIN (from the beginning of the program) (N,y)? \n"
                                 "<closing line>\n");
  // Lists the folder to show that the save left nothing else in it, such as a temporary file.
  EXPECT_EQ(FolderEntries(scratch.path()), (std::set<std::string>{"prices.dat", "prices2.dat"}));
}

// The data of the nine transformations: PRICE and a price index with one missing value.
const std::string kNine =
    "PRICE INDEX\r\n"
    "2 1\r\n"
    "4 1.25\r\n"
    "5 #\r\n"
    "8 2\r\n"
    "10 2.5\r\n"
    "16 4\r\n";

// Runs the transformations one after another on one growing data set, so each column in the saved
// file checks one of them. /o supplies the output name, which is why five empty answers come
// first: file input, input name, names row, output name and display.
TEST_F(MorvalixSession, EachOfTheNineTransformationsOnceThenSaved) {
  scratch.Put("nine.dat", kNine);
  // DIFFE and LAGLD come first: they need two more valid observations than there are variables.
  const Session run = Morvalix(scratch, {"/inine.dat", "/onine2.dat"},
                               "\n\n\n\n\n"
                               "diffe\nprice\ndprice\n\n"
                               "lagld\n1\nprice\nlprice\n\n"
                               "logae\nprice\nlnprice\n\n"
                               "logar\n10\nprice\nlgprice\n\n"
                               "power\n2\nprice\nsqprice\n\n"
                               "roots\n2\nprice\nrtprice\n\n"
                               "scale\n2.5\nprice\nscprice\n\n"
                               "multi\nindex\nprice\nmprice\n\n"
                               "defla\nindex\nprice\nrprice\n\n"
                               "save\n\n");
  // Worked on the second observation, price 4 and index 1.25: DPRICE 4 - 2 = 2, LPRICE the price
  // before it, 2, SQPRICE 16, RTPRICE 2, SCPRICE 4 x 2.5 = 10 and MPRICE 4 x 1.25 = 5. RPRICE is 4
  // / 1.25 x 4 = 12.8, where the last factor is the index of the last observation. DPRICE and
  // LPRICE have no value in the first row, and MPRICE and RPRICE none where the index is missing.
  EXPECT_EQ(run.exit_code, 0);
  // Eleven variables: each row on two lines, the first ending in "&"; "#" for each missing value.
  EXPECT_EQ(scratch.Get("nine2.dat"),
            "        PRICE        INDEX       DPRICE       LPRICE      LNPRICE      LGPRICE&\r\n"
            "      SQPRICE      RTPRICE      SCPRICE       MPRICE       RPRICE\r\n"
            "        2.000        1.000            #            #        0.693        0.301&\r\n"
            "        4.000        1.414        5.000        2.000        8.000\r\n"
            "        4.000        1.250        2.000        2.000        1.386        0.602&\r\n"
            "       16.000        2.000       10.000        5.000       12.800\r\n"
            "        5.000            #        1.000        4.000        1.609        0.699&\r\n"
            "       25.000        2.236       12.500            #            #\r\n"
            "        8.000        2.000        3.000        5.000        2.079        0.903&\r\n"
            "       64.000        2.828       20.000       16.000       16.000\r\n"
            "       10.000        2.500        2.000        8.000        2.303        1.000&\r\n"
            "      100.000        3.162       25.000       25.000       16.000\r\n"
            "       16.000        4.000        6.000       10.000        2.773        1.204&\r\n"
            "      256.000        4.000       40.000       64.000       16.000\r\n");
  const std::string transcript = Transcript(run);
  // Each parameter question and second-variable question once, in the order of the script.
  std::size_t at = 0;
  // Each search starts where the previous row was found, so a row that appears only earlier in the
  // transcript counts as not found. This checks the order as well as the presence.
  for (const char* row :
       {"OUTPUT FILE NAME? nine2.dat\n", "DIFFE TRANSFORMATION ON WHICH VARIABLE? price\n", "LAG (-24 TO 24)? 1\n",
        "LAGLD TRANSFORMATION ON WHICH VARIABLE? price\n", "BASE (2 TO 100)? 10\n", "RAISE TO POWER (-4 TO 4)? 2\n",
        "ROOT (-10 TO 10)? 2\n", "SCALING FACTOR (-1000000.0 TO 1000000.0)? 2.5\n",
        "MULTIPLICATION BY WHICH VARIABLE? index\n", "MULTI TRANSFORMATION ON WHICH VARIABLE? price\n",
        "DEFLATION BY WHICH VARIABLE? index\n", "DEFLA TRANSFORMATION ON WHICH VARIABLE? price\n",
        "NAME FOR THE NEW VARIABLE? rprice\n"}) {
    SCOPED_TRACE(row);
    const std::size_t found = transcript.find(row, at);
    // Fatal, because the position is carried on: after a miss the later searches would start past
    // the end and fail too.
    ASSERT_NE(found, std::string::npos) << transcript;
    at = found;
  }
  // On the screen the eleven names wrap after six without the "&" that the file needs. The size is
  // seven rows of 81 and 67 bytes: six items, "&" and CR LF, then five items and CR LF, 148
  // together and 1036 in all.
  const std::string end =
      "DISPLAY OBSERVATIONS (N,y)? \n"
      "        PRICE        INDEX       DPRICE       LPRICE      LNPRICE      LGPRICE\n"
      "      SQPRICE      RTPRICE      SCPRICE       MPRICE       RPRICE\n" +
      kMenu + "save\n" + ScreenLine("NEW DATA SAVED IN FILE " + scratch.path() + "/nine2.dat, SIZE 1036 BYTES") +
      "\n"
      "AGAIN (from the beginning of the program) (N,y)? \n"
      "<closing line>\n";
  // Guards the unsigned subtraction below: with a shorter transcript it would wrap round, and
  // substr would throw instead of reporting a mismatch.
  ASSERT_GE(transcript.size(), end.size());
  EXPECT_EQ(transcript.substr(transcript.size() - end.size()), end);
  // The program puts a bell before its refusals, as the other sessions show, so a transcript
  // without one had none.
  EXPECT_EQ(transcript.find('\a'), std::string::npos) << "nothing was refused";
}

// The second QUANT is 0, which has no logarithm. The refusal comes right after the variable is
// chosen and before the question for a new name, so the next key line, break, already answers the
// menu.
TEST_F(MorvalixSession, ARefusedTransformationAndBreakSaveNothing) {
  scratch.Put("zero.dat", "PRICE QUANT\r\n10 5\r\n20 0\r\n40 2\r\n");
  const Session run = Morvalix(scratch, {}, "y\nzero.dat\n\nout.dat\n\nlogae\nquant\nbreak\n\n");
  // Leaving by BREAK is no failure in itself; the code is 2 because of the refusal before it.
  EXPECT_EQ(run.exit_code, 2) << "the transformation was refused";
  EXPECT_EQ(Transcript(run), kStart +
                                 "INPUT FROM FILE (n,Y)? y\n"
                                 "INPUT FILE NAME? zero.dat\n"
                                 "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)? \n"
                                 "OUTPUT FILE NAME? out.dat\n"
                                 "DISPLAY OBSERVATIONS (N,y)? \n"
                                 "        PRICE        QUANT\n" +
                                 kMenu +
                                 "logae\n"
                                 "LOGAE TRANSFORMATION ON WHICH VARIABLE? quant\n"
                                 "\aNON-POSITIVE OBSERVATION 0.000  ( 0.0000000000E+00 )\n"
                                 "LOGAE TRANSFORMATION NOT PERFORMED\n"
                                 "        PRICE        QUANT\n" +
                                 kMenu +
                                 "break\n"
                                 "BREAK: NO NEW DATA SAVED\n"
                                 "AGAIN (from the beginning of the program) (N,y)? \n"
                                 "<closing line>\n");
  // out.dat was accepted as the output name, yet it must not exist: naming an output creates
  // nothing until a save.
  EXPECT_EQ(FolderEntries(scratch.path()), std::set<std::string>{"zero.dat"}) << "no file written";
}

// Fills the data set to its limit of 25 variables and asks for one more. The refusal comes after
// the parameter and before any variable is asked for, so the keys go from the power 2 straight to
// save.
TEST_F(MorvalixSession, AFullDataSetIsRefusedAfterTheParameterAndSavedToNul) {
  std::string names, rows[3];
  // Column v holds v, 2v and 3v in the three observations. The blank is left out after the last
  // item so that no line ends in one.
  for (int v = 1; v <= 25; ++v) {
    names += "V" + std::to_string(v) + (v < 25 ? " " : "");
    for (int i = 0; i < 3; ++i) rows[i] += std::to_string(v * (i + 1)) + (v < 25 ? " " : "");
  }
  scratch.Put("full.dat", names + "\r\n" + rows[0] + "\r\n" + rows[1] + "\r\n" + rows[2] + "\r\n");
  const Session run = Morvalix(scratch, {}, "y\nfull.dat\n\nNUL\ny\n\npower\n2\nsave\n\n");
  EXPECT_EQ(run.exit_code, 2) << "the transformation was refused";
  // Six names fit on a screen row, so 25 take four full rows and one with a single name. The list
  // is expected twice, before the refusal and after it, which shows that the data set is
  // unchanged.
  const std::string list =
      "           V1           V2           V3           V4           V5           V6\n"
      "           V7           V8           V9          V10          V11          V12\n"
      "          V13          V14          V15          V16          V17          V18\n"
      "          V19          V20          V21          V22          V23          V24\n"
      "          V25\n";
  // NUL counts as an existing file, hence the overwrite question and its y. In the size, 81 bytes
  // are six items of 13, "&" and CR LF, and 15 are one item and CR LF: 4 x (4 x 81 + 15) = 1356.
  EXPECT_EQ(Transcript(run), kStart +
                                 "INPUT FROM FILE (n,Y)? y\n"
                                 "INPUT FILE NAME? full.dat\n"
                                 "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)? \n"
                                 "OUTPUT FILE NAME? NUL\n"
                                 "FILE NUL ALREADY EXISTS\n"
                                 "OVERWRITE (N,y)? y\n"
                                 "DISPLAY OBSERVATIONS (N,y)? \n" +
                                 list + kMenu +
                                 "power\n"
                                 "RAISE TO POWER (-4 TO 4)? 2\n"
                                 "\aTHE DATA CONTAINS THE MAXIMUM OF 25 VARIABLES\n"
                                 "\n"
                                 "NO FURTHER TRANSFORMATION POSSIBLE, SELECT SAVE OR BREAK\n" +
                                 list + kMenu +
                                 "save\n"
                                 // What the device took: four rows of four lines of 81 bytes and
                                 // one of 15.
                                 "NEW DATA SAVED IN FILE NUL, SIZE 1356 BYTES\n"
                                 "AGAIN (from the beginning of the program) (N,y)? \n"
                                 "<closing line>\n");
  // The device name must not turn into an ordinary file called NUL in the folder.
  EXPECT_EQ(FolderEntries(scratch.path()), std::set<std::string>{"full.dat"});
}

// Declines both AGAIN questions: the one after a bad input, which offers the beginning, and the
// one after a bad output, which offers the output choice. Either way the run ends with its closing
// line and exit code 2.
TEST_F(MorvalixSession, TheAgainQuestionsAnsweredNo) {
  // The empty answer declines the directory listing that is offered after a missing file; the n
  // then belongs to AGAIN.
  const Session input = Morvalix(scratch, {}, "y\nnone.dat\n\nn\n");
  EXPECT_EQ(input.exit_code, 2) << "the input was refused";
  EXPECT_EQ(Transcript(input), kStart +
                                   "INPUT FROM FILE (n,Y)? y\n"
                                   "INPUT FILE NAME? none.dat\n"
                                   "\a" +
                                   ScreenLine("FILE " + scratch.path() + "/none.dat NOT FOUND") +
                                   "\n"
                                   "DIRECTORY (N,y)? \n"
                                   "AGAIN (from beginning) (n,Y)? n\n"
                                   "<closing line>\n");

  scratch.Put("prices.dat", kPrices);
  // COM1 is refused by its name at the question, so neither the overwrite nor the display question
  // appears.
  const Session output = Morvalix(scratch, {"/iprices.dat"}, "\n\n\nCOM1\nn\n");
  EXPECT_EQ(output.exit_code, 2) << "the output was refused";
  EXPECT_EQ(Transcript(output), kStart +
                                    "INPUT FROM FILE (n,Y)? \n"
                                    "INPUT FILE NAME? prices.dat\n"
                                    "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)? \n"
                                    ".\n"
                                    "OUTPUT FILE NAME? COM1\n"
                                    "\aCOM1 IS NOT ACCEPTABLE\n"
                                    "AGAIN (from output choice) (n,Y)? n\n"
                                    "<closing line>\n");
  // Covers both runs, which share the folder: neither none.dat nor COM1 was created.
  EXPECT_EQ(FolderEntries(scratch.path()), std::set<std::string>{"prices.dat"});
}

// A data file in exponent notation, and what zelmor makes of it: names in 17 columns between
// blanks, values of 18 characters followed by a blank, at most four items to a line with "&" at
// the end of a continued line, and the comment line as an empty line.
const std::string kExponentForm =
    "! exponent form\n"
    "V1 V2 V3 V4 V5\n"
    "1.5E2 -2.5e-1 3 4E0 .5\n"
    "1E1 2E-2 3.25E1 -4E1 5e0\n"
    "6E-1 7 8.5E0 9.125E2 1E3\n";
// An item takes 19 columns in both kinds of line, so names stand above their values. The first
// column of a value is for the sign, and the decimals shrink as the whole part grows: 150 has 13
// of them, 1000 has 12. The fifth variable always falls on a continuation line. The blanks at the
// line ends belong to the layout.
const std::string kConverted =
    "\n"
    " V1                 V2                 V3                 V4                &\n"
    " V5                \n"
    " 150.0000000000000 -0.250000000000000  3.000000000000000  4.000000000000000 &\n"
    " 0.500000000000000 \n"
    " 10.00000000000000  0.020000000000000  32.50000000000000 -40.00000000000000 &\n"
    " 5.000000000000000 \n"
    " 0.600000000000000  7.000000000000000  8.500000000000000  912.5000000000000 &\n"
    " 1000.000000000000 \n";

// morvalix reads `name`, a file in the converter's layout, and saves it as back.dat.
void ExpectReadAndSavedBack(const ScratchFolder& scratch, const std::string& name) {
  // Shared by the two converter tests below. The file name is typed at the question, since no /i
  // is given, and back.dat must not exist yet, because the keys hold no answer to an overwrite
  // question.
  const Session back = Morvalix(scratch, {}, "y\n" + name + "\n\nback.dat\n\nsave\n\n");
  EXPECT_EQ(back.exit_code, 0);
  // Four lines of five 13-character items and CR LF, 67 bytes each, make 268.
  EXPECT_NE(Transcript(back).find(ScreenLine("NEW DATA SAVED IN FILE " + scratch.path() + "/back.dat, SIZE 268 BYTES") +
                                  "\n"),
            std::string::npos)
      << Transcript(back);
  // Shows that the empty first line was skipped and the continued lines were joined: five names
  // and three observations of five values, which now fit on one line each and are cut to three
  // decimals.
  EXPECT_EQ(scratch.Get("back.dat"),
            "           V1           V2           V3           V4           V5\r\n"
            "      150.000       -0.250        3.000        4.000        0.500\r\n"
            "       10.000        0.020       32.500      -40.000        5.000\r\n"
            "        0.600        7.000        8.500      912.500     1000.000\r\n");
}

// Uses the fixed text instead of the converter's output, so it tests the reading alone. If only
// the next test fails, the cause lies in the conversion.
TEST_F(MorvalixSession, TheConvertersLayoutIsReadByMorvalix) {
  scratch.Put("plain.dat", kConverted);
  ExpectReadAndSavedBack(scratch, "plain.dat");
}

TEST_F(MorvalixSession, AFileConvertedByZelmorIsReadByMorvalix) {
  scratch.Put("expo.dat", kExponentForm);
  // The converter takes both file names as arguments and gets an empty standard input.
  const Session converted = morvalix::testing::RunProgram(ZELMOR_BINARY, scratch.path(), {"expo.dat", "plain.dat"}, "");
  EXPECT_EQ(converted.exit_code, 0) << converted.output;
  std::string plain = scratch.Get("plain.dat");
  // Only this copy loses its carriage returns. The file in the folder keeps the line ends it was
  // written with, and that is what morvalix reads next.
  std::erase(plain, '\r');  // the converter's line ends are the system's
  EXPECT_EQ(plain, kConverted);
  ExpectReadAndSavedBack(scratch, "plain.dat");
}

}  // namespace
