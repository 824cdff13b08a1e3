/*
 * Runs the directory dialog on scripted keys, with folders held in memory, and checks the screen
 * text, the colours, the folders listed and the recalled mask. A test gives the whole script to
 * the constructor, fills lister.entries under the full folder name with its closing slash, calls
 * Show, and then reads the console. The dialog asks for masks in a loop, so a script that should
 * return Flow::Continue has to end with an answer of 0; a script that runs out gives Flow::End.
 * The recall text lives in the fixture, so a test can set it before Show and look at it
 * afterwards.
 */
#include "dialogs/directory_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/screen_colours.h"
#include "driver/session_record.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeDirectoryLister;
using testing::FakeFileSystem;

// The prompt fills a row of its own and the answer follows on the next row after "? ", so the
// first listing heading is at row 2.
const std::string kMaskPrompt = "Enter a directory mask, e.g. *.* (Enter 0 to exit directory)";

// Keys, file system, lister and recall of one dialog. The mode is fixed here, before Show runs;
// the tests of the standard mode rely on the default argument.
struct DirectoryDialog : testing::Dialog {
  explicit DirectoryDialog(std::string_view typing, const Mode& mode = StandardMode) : Dialog(typing) {
    io.mode = mode;
    fs.home_directory = "/home/me";
  }
  // The recall text goes in and comes back changed, so the tests can compare it before and after.
  Flow Show() { return ShowDirectory(io, fs, lister, mask_recall); }
  FakeFileSystem fs;  // current directory /home/user, home folder /home/me
  FakeDirectoryLister lister;
  std::string mask_recall;
};

// An entry with its last two flags off; the tests here need just the name and whether it is a
// folder.
DirectoryEntry Entry(std::string name, bool directory = false) {
  return DirectoryEntry{std::move(name), directory, false, false};
}

// An item as the listing writes it: the text padded to 15 columns.
std::string Item(const std::string& text) { return text + std::string(15 - text.size(), ' '); }

// Blanks around the 0 do not stop it from ending the dialog, but the answer " 0 " is still stored
// as the recall. A bare "0" leaves "old" in place. Text() shows "?  0": the "? " of the prompt and
// the leading blank, without the trailing one.
TEST(ShowDirectory, ZeroReturnsAtOnceAndIsNotRecalled) {
  DirectoryDialog d(" 0 <Enter>");
  d.mask_recall = "old";
  EXPECT_EQ(d.Show(), Flow::Continue);
  EXPECT_TRUE(d.lister.listed.empty());
  EXPECT_EQ(d.console.Text(), kMaskPrompt + "\n?  0\n");
  EXPECT_EQ(d.mask_recall, " 0 ") << "only a bare 0 is kept out of the recall";

  DirectoryDialog zero("0<Enter>");
  zero.mask_recall = "old";
  EXPECT_EQ(zero.Show(), Flow::Continue);
  EXPECT_EQ(zero.mask_recall, "old");
}

// The highlighted piece includes its trailing blank and has to arrive as one write, because the
// loop finds it by its exact text. Every other write must have the normal background, and the text
// colour must be back in force at the end.
TEST(ShowDirectory, EnterZeroIsHighlightedInTheKeyColours) {
  DirectoryDialog d("0<Enter>");
  EXPECT_EQ(d.Show(), Flow::Continue);
  EXPECT_EQ(d.console.TextInColour(KeyColour), "Enter 0 ");
  for (const auto& w : d.console.writes) {
    SCOPED_TRACE(w.text);
    EXPECT_EQ(w.background, w.text == "Enter 0 " ? KeyBackColour : BackColour);
  }
  EXPECT_EQ(d.console.foreground, TextColour);
}

TEST(ShowDirectory, LowerCaseMaskWithBlanksListsTheFolderAndIsRecalled) {
  // The mask is listed twice: typed once, then brought back with CursorUp. The same listing both
  // times shows that the recalled text is read by the same rules as the typed one.
  DirectoryDialog d("data/ *.dat<Enter><Up><Enter>0<Enter>");
  d.lister.entries["/home/user/data/"] = {Entry(".", true), Entry("..", true), Entry("a.dat"), Entry("b.txt"),
                                          Entry("C.DAT")};
  EXPECT_EQ(d.Show(), Flow::Continue);
  // The blank is dropped and the pattern is shown in capitals, yet a.dat and C.DAT both match, so
  // case does not count. The entries . and .. do not fit *.DAT, hence 0 directories. The last name
  // on a line shows no padding.
  const std::string listing = "Directory using mask /home/user/data/*.DAT\n" + Item("a.dat") + "C.DAT\n" +
                              "   2 files, 0 directories, 1000 bytes free of 2000 bytes on /home/user/data/\n";
  EXPECT_EQ(d.console.Text(), kMaskPrompt + "\n? data/ *.dat\n" + listing + kMaskPrompt + "\n? data/ *.dat\n" +
                                  listing + kMaskPrompt + "\n? 0\n");
  EXPECT_EQ(d.lister.listed, (std::vector<std::string>{"/home/user/data/", "/home/user/data/"}));
  EXPECT_EQ(d.mask_recall, "data/ *.dat");
}

// An empty answer stands for *.*, which also takes x, a name without an extension. Folders are
// written with a d after the name, so . appears as ".d" and .. as "..d".
TEST(ShowDirectory, EmptyMaskListsTheCurrentDirectory) {
  DirectoryDialog d("<Enter>0<Enter>");
  d.lister.entries["/home/user/"] = {Entry(".", true), Entry("..", true), Entry("x")};
  EXPECT_EQ(d.Show(), Flow::Continue);
  EXPECT_EQ(d.console.Rows()[2], "Directory using mask /home/user/*.*");
  EXPECT_EQ(d.console.Rows()[3], Item(".d") + Item("..d") + "x");
  EXPECT_EQ(d.mask_recall, "");
}

TEST(ShowDirectory, AbortAtTheMaskPrompt) {
  // The x after CtrlC is the key that cancels; it is used up and does not become part of the next
  // mask, which is 0.
  DirectoryDialog cancelled("ab<CtrlC>x0<Enter>");
  EXPECT_EQ(cancelled.Show(), Flow::Continue);
  EXPECT_EQ(cancelled.console.Text(), kMaskPrompt +
                                          "\n? ab\nYou requested program abort\n"
                                          "Press TAB to confirm, any other key to cancel\n? 0\n")
      << "the mask is asked for again, without the prompt line";
  DirectoryDialog confirmed("<CtrlC><Tab>");
  EXPECT_EQ(confirmed.Show(), Flow::End);
  // Without Enter the input ends in the middle of the answer, so the mask counts for nothing and
  // no folder is listed.
  DirectoryDialog ended("*.*");
  EXPECT_EQ(ended.Show(), Flow::End);
  EXPECT_TRUE(ended.lister.listed.empty());
}

// The listing of /home/user/ with 81 entries, after the mask prompt and the heading (rows 0 to 2).
struct EightyOneEntries : DirectoryDialog {
  // With five names to a line, 81 entries make 16 full lines and one name left over, the smallest
  // listing that goes past the pause after the 80th entry.
  explicit EightyOneEntries(std::string_view typing) : DirectoryDialog(typing) {
    std::vector<DirectoryEntry>& entries = lister.entries["/home/user/"];
    for (int i = 0; i < 81; ++i) {
      char name[16];
      // Two digits keep the names f00.dat to f80.dat equally long, so each fits the 15-column
      // item.
      std::snprintf(name, sizeof name, "f%02d.dat", i);
      entries.push_back(Entry(name));
    }
  }
};

TEST(ShowDirectory, EightyOneEntriesWaitForALineAfterTheEightieth) {
  // At the pause "typed" is echoed, CtrlC raises the abort question and x cancels it. The next
  // Enter answers the repeated pause, and 0 leaves the dialog.
  EightyOneEntries d("<Enter>typed<CtrlC>x<Enter>0<Enter>");
  EXPECT_EQ(d.Show(), Flow::Continue);
  const auto rows = d.console.Rows();
  // Rows 0 to 2 are prompt, answer and heading; 3 to 18 hold the 80 names; 19 to 22 the pause, the
  // two abort lines and the pause again; 23 and 24 the last name and the totals; 25 to 27 the
  // prompt, its answer and the empty row after it.
  ASSERT_EQ(rows.size(), 28u);
  EXPECT_EQ(rows[2], "Directory using mask /home/user/*.*");
  EXPECT_EQ(rows[18], Item("f75.dat") + Item("f76.dat") + Item("f77.dat") + Item("f78.dat") + "f79.dat");
  EXPECT_EQ(rows[19], "Return to continue typed");
  EXPECT_EQ(rows[20], "You requested program abort");
  EXPECT_EQ(rows[22], "Return to continue") << "a cancelled abort waits again";
  EXPECT_EQ(rows[23], "f80.dat") << "the 81st entry alone on its line";
  EXPECT_EQ(rows[24], "  81 files, 0 directories, 1000 bytes free of 2000 bytes on /home/user/");
  EXPECT_EQ(rows[25], kMaskPrompt);
}

TEST(ShowDirectory, OnAWindowOfTwelveRowsEveryPageStaysInSightAtItsPause) {
  // 80 x 15: rows 4 to 15. Below the mask prompt and its answer, the heading and ten lines; then
  // eleven lines a page.
  DirectoryDialog d("<Enter>a<Enter>b<Enter>0<Enter>");
  // The window has to be made small before Show, since the page length follows from it. Ten lines
  // of five names put the first pause after f049, and eleven more put the second after f104.
  d.console.screen_rows = 15;
  SessionRecord record(RecordPlace{"/home/user/rec.sh", false, ""}, {});
  // The dialog reports to the record through this pointer, so the record has to live until Show
  // returns.
  d.io.listener = &record;
  std::vector<DirectoryEntry>& entries = d.lister.entries["/home/user/"];
  // 122 names fill 24 lines and leave two for the last: 10 lines on the first page, 11 on the
  // second and 4 on the third.
  for (int i = 0; i < 122; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.dat", i);
    entries.push_back(Entry(name));
  }
  EXPECT_EQ(d.Show(), Flow::Continue);
  const auto rows = d.console.Rows();
  ASSERT_EQ(rows.size(), 34u);
  EXPECT_EQ(rows[2], "Directory using mask /home/user/*.*");
  EXPECT_EQ(rows[3].substr(0, 7), "f000.da");
  EXPECT_EQ(rows[13], "Return to continue a");
  EXPECT_EQ(rows[14].substr(0, 7), "f050.da");
  EXPECT_EQ(rows[25], "Return to continue b");
  EXPECT_EQ(rows[26].substr(0, 7), "f105.da");
  EXPECT_EQ(rows[29], "f120.dat       f121.dat");
  EXPECT_EQ(rows[30], " 122 files, 0 directories, 1000 bytes free of 2000 bytes on /home/user/");
  // The record keeps the pause of a full screen, after the 80th entry, where the replay waits.
  EXPECT_EQ(record.KeyLines(), (std::vector<std::string>{"", "", "0"}));
}

TEST(ShowDirectory, TheEndOfInputAtThePauseEndsTheProgram) {
  // The script stops after the mask, so the pause finds no line to read. The listing must break
  // off there, with the 81st name unwritten.
  EightyOneEntries d("<Enter>");
  EXPECT_EQ(d.Show(), Flow::End);
  const auto rows = d.console.Rows();
  ASSERT_GE(rows.size(), 21u);
  EXPECT_EQ(rows[19], "Return to continue");
  EXPECT_EQ(d.console.Text().find("f80.dat"), std::string::npos);
}

// The masks of the extended mode: any name of this system's folders, the home folder, and masks
// as long as a path of the system.

TEST(ExtendedDirectoryMask, BlanksInsideTheHomeFolderAndTheHelp) {
  // Blanks at both ends are cut while the one inside the folder name stays, and ~ becomes
  // /home/me. Neither the ? nor the closing 0 replaces the recalled mask, which keeps its outer
  // blanks.
  DirectoryDialog d(" ~/my data/*.dat <Enter>?<Enter>0<Enter>", ExtendedMode);
  d.lister.entries["/home/me/my data/"] = {{"a b.dat", false, false, false}, {"c.txt", false, false, false}};
  EXPECT_EQ(d.Show(), Flow::Continue);
  EXPECT_EQ(d.lister.listed, std::vector<std::string>{"/home/me/my data/"});
  const std::string text = d.console.Text();
  EXPECT_NE(text.find("Directory using mask /home/me/my data/*.DAT\na b.dat"), std::string::npos);
  EXPECT_EQ(d.mask_recall, " ~/my data/*.dat ");
  EXPECT_NE(d.console.TextInColour(HelpColour).find("Give a mask such as *.dat or ~/data/*.dat"), std::string::npos);
  EXPECT_EQ(d.lister.listed.size(), 1u) << "? is a help request, not a pattern";

  // The same keys in the standard mode: ~ is an ordinary folder name below the current directory,
  // and ? is a mask that lists /home/user/.
  DirectoryDialog standard(" ~/my data/*.dat <Enter>?<Enter>0<Enter>");
  EXPECT_EQ(standard.Show(), Flow::Continue);
  EXPECT_EQ(standard.lister.listed, (std::vector<std::string>{"/home/user/~/mydata/", "/home/user/"}))
      << "the standard mode drops the blanks and takes ? as a pattern";
  EXPECT_EQ(standard.console.TextInColour(HelpColour), "");
}

TEST(ExtendedDirectoryMask, AMaskLongerThanTheLineIsTakenWhole) {
  const std::string folder(90, 'm');
  DirectoryDialog d(folder + "/*.dat<Enter>0<Enter>", ExtendedMode);
  d.lister.entries["/home/user/" + folder + "/"] = {{"a.dat", false, false, false}};
  EXPECT_EQ(d.Show(), Flow::Continue);
  EXPECT_EQ(d.lister.listed, std::vector<std::string>{"/home/user/" + folder + "/"});
  const auto rows = d.console.Rows();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[1], "? " + folder + "/*.dat");
  EXPECT_EQ(rows[2], "Directory using mask /home/user/" + folder + "/*.DAT");
  EXPECT_EQ(d.mask_recall, folder + "/*.dat");
}

}  // namespace
}  // namespace morvalix
