/*
 * Checks the directory dialog from the typed mask to the listing. ShowDirectory asks for a mask,
 * splits it into a folder and a pattern, lists the matches and asks again until a 0 or the end of
 * the program. The mask last typed is kept in a string of the caller, so CursorUp can bring it
 * back. Most tests use fake folders; the fixture at the end fills a real one with enough files to
 * make the listing pause, and answers the pause with scripted keys.
 */
#include "dosutil/directory_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "dialogs/screen_colours.h"
#include "platform/real_directory_lister.h"
#include "support/fakes.h"
#include "support/temp_folder.h"

namespace morvalix {
namespace {

using testing::FakeClock;
using testing::FakeConsole;
using testing::FakeDirectoryLister;
using testing::FakeFileSystem;

const std::string kMaskPrompt = "Enter a directory mask, e.g. *.* (Enter 0 to exit directory)";

struct Dialog {
  explicit Dialog(std::string_view typing) : console(typing) {}
  // The mask_recall is passed in from outside, so a test can set it before the call and see
  // afterwards what was stored.
  Flow Show() { return ShowDirectory(io, fs, lister, mask_recall); }
  FakeConsole console;
  FakeClock clock;
  Interaction io{console, clock, 0.0};
  FakeFileSystem fs;  // current directory /home/user
  FakeDirectoryLister lister;
  std::string mask_recall;
};

DirectoryEntry Entry(std::string name, bool directory = false, bool hidden = false, bool read_only = false) {
  return DirectoryEntry{std::move(name), directory, hidden, read_only};
}

// An item as the listing writes it: the text padded to 15 columns.
std::string Item(const std::string& text) { return text + std::string(15 - text.size(), ' '); }

TEST(SplitDirectoryMask, DirectoryKeepsItsCasePatternIsUpperCased) {
  // The current folder is /home/user. Backslashes separate folders and the drive letter is
  // dropped. The last part of the resolved path becomes the pattern unless the mask ends in a
  // slash: .. leads to /home, which splits into the folder / and the pattern HOME. Without a
  // pattern, *.* is used.
  const struct {
    const char* mask;
    const char* directory;
    const char* pattern;
  } cases[] = {
      {"", "/home/user/", "*.*"},
      {"*.dat", "/home/user/", "*.DAT"},
      {"data/*.dat", "/home/user/data/", "*.DAT"},
      {"Data/", "/home/user/Data/", "*.*"},
      {"c:\\Data\\*.Dat", "/Data/", "*.DAT"},
      {"../other/./x?.*", "/home/other/", "X?.*"},
      {"/", "/", "*.*"},
      {"/data", "/", "DATA"},
      {"..", "/", "HOME"},
      {"con", "/home/user/", "CON"},
      {"/dev/NUL", "/dev/", "NUL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    const DirectoryMask split = SplitDirectoryMask(c.mask, "/home/user");
    EXPECT_EQ(split.directory, c.directory);
    EXPECT_EQ(split.pattern, c.pattern);
  }
}

TEST(ShowDirectory, ZeroReturnsAtOnceAndIsNotRecalled) {
  // The blanks are ignored when the answer is compared with 0, so the dialog ends, yet the line is
  // stored with them.
  Dialog d(" 0 <Enter>");
  d.mask_recall = "old";
  EXPECT_EQ(d.Show(), Flow::Continue);
  EXPECT_TRUE(d.lister.listed.empty());
  EXPECT_EQ(d.console.Text(), kMaskPrompt + "\n?  0\n");
  EXPECT_EQ(d.mask_recall, " 0 ") << "only a bare 0 is kept out of the recall";

  Dialog zero("0<Enter>");
  zero.mask_recall = "old";
  EXPECT_EQ(zero.Show(), Flow::Continue);
  EXPECT_EQ(zero.mask_recall, "old");
}

TEST(ShowDirectory, EnterZeroIsHighlightedInTheKeyColours) {
  Dialog d("0<Enter>");
  EXPECT_EQ(d.Show(), Flow::Continue);
  EXPECT_EQ(d.console.TextInColour(KeyColour), "Enter 0 ");
  // Checks the background of each write, so the key colours may neither spread to the rest of the
  // prompt nor stay on after it.
  for (const auto& w : d.console.writes) {
    SCOPED_TRACE(w.text);
    EXPECT_EQ(w.background, w.text == "Enter 0 " ? KeyBackColour : BackColour);
  }
  EXPECT_EQ(d.console.foreground, TextColour);
}

TEST(ShowDirectory, LowerCaseMaskWithBlanksListsTheFolderAndIsRecalled) {
  // The blank inside the mask is dropped for the search but stays in the recalled line. CursorUp
  // and Enter then list the same folder again, and the final 0 leaves the recall alone.
  Dialog d("data/ *.dat<Enter><Up><Enter>0<Enter>");
  d.lister.entries["/home/user/data/"] = {Entry(".", true), Entry("..", true), Entry("a.dat"), Entry("b.txt"),
                                          Entry("C.DAT")};
  EXPECT_EQ(d.Show(), Flow::Continue);
  // The pattern *.DAT finds both a.dat and C.DAT, so case does not matter, while b.txt, . and ..
  // fall out and are not counted.
  const std::string listing = "Directory using mask /home/user/data/*.DAT\n" + Item("a.dat") + "C.DAT\n" +
                              "   2 files, 0 directories, 1000 bytes free of 2000 bytes on /home/user/data/\n";
  EXPECT_EQ(d.console.Text(), kMaskPrompt + "\n? data/ *.dat\n" + listing + kMaskPrompt + "\n? data/ *.dat\n" +
                                  listing + kMaskPrompt + "\n? 0\n");
  EXPECT_EQ(d.lister.listed, (std::vector<std::string>{"/home/user/data/", "/home/user/data/"}));
  EXPECT_EQ(d.mask_recall, "data/ *.dat");
}

TEST(ShowDirectory, EmptyMaskListsTheCurrentDirectory) {
  Dialog d("<Enter>0<Enter>");
  d.lister.entries["/home/user/"] = {Entry(".", true), Entry("..", true), Entry("x")};
  EXPECT_EQ(d.Show(), Flow::Continue);
  EXPECT_EQ(d.console.Rows()[2], "Directory using mask /home/user/*.*");
  // The pattern *.* also takes names without a dot, such as x. The d is the letter for a directory
  // and follows the name directly.
  EXPECT_EQ(d.console.Rows()[3], Item(".d") + Item("..d") + "x");
  EXPECT_EQ(d.mask_recall, "");
}

TEST(ShowDirectory, AbortAtTheMaskPrompt) {
  // The x only cancels the abort. The 0 after it is the new answer, and ab is gone.
  Dialog cancelled("ab<CtrlC>x0<Enter>");
  EXPECT_EQ(cancelled.Show(), Flow::Continue);
  EXPECT_EQ(cancelled.console.Text(), kMaskPrompt +
                                          "\n? ab\nYou requested program abort\n"
                                          "Press TAB to confirm, any other key to cancel\n? 0\n")
      << "the mask is asked for again, without the prompt line";
  Dialog confirmed("<CtrlC><Tab>");
  EXPECT_EQ(confirmed.Show(), Flow::End);
  // The typing ends before an Enter, so the mask is not used and nothing is listed.
  Dialog ended("*.*");
  EXPECT_EQ(ended.Show(), Flow::End);
  EXPECT_TRUE(ended.lister.listed.empty());
}

TEST(ListDirectory, AttributeLettersAndFullLines) {
  Dialog d("");
  d.lister.entries["/home/user/"] = {Entry(".", true), Entry("..", true), Entry(".secret", false, true, true),
                                     Entry("ABCDEFGH.TXT", true, true, true), Entry("sub", true)};
  EXPECT_EQ(ListDirectory(d.io, d.lister, {"/home/user/", "*.*"}), Flow::Continue);
  // The letters come in the order d, h, r. ABCDEFGH.TXTdhr fills its 15 columns exactly and gets
  // no blank after it. The fifth item ends the line without padding, and . and .. are among the
  // four directories.
  EXPECT_EQ(d.console.Text(), Item(".d") + Item("..d") + Item(".secrethr") + "ABCDEFGH.TXTdhr" + "subd" +
                                  "\n   1 files, 4 directories, 1000 bytes free of 2000 bytes on /home/user/\n");
}

TEST(ListDirectory, NothingFoundLongNamesAndUnknownSpace) {
  Dialog none("");
  none.lister.entries["/home/user/"] = {Entry(".", true), Entry("..", true), Entry("x")};
  EXPECT_EQ(ListDirectory(none.io, none.lister, {"/home/user/", "*.DAT"}), Flow::Continue);
  // With no match the closing line comes first, without an empty line before it.
  EXPECT_EQ(none.console.Text(), "   0 files, 0 directories, 1000 bytes free of 2000 bytes on /home/user/\n");

  Dialog missing("");
  // When the space is unknown, the closing line stops after the counts.
  missing.lister.space.reset();
  EXPECT_EQ(ListDirectory(missing.io, missing.lister, {"/nowhere/", "*.*"}), Flow::Continue);
  EXPECT_EQ(missing.console.Text(), "   0 files, 0 directories\n");

  Dialog longer("");
  longer.lister.entries["/"] = {Entry("a-long-file-name.txt"), Entry("b")};
  EXPECT_EQ(ListDirectory(longer.io, longer.lister, {"/", "*.*"}), Flow::Continue);
  EXPECT_EQ(longer.console.Rows()[0], "a-long-file-name.txt b") << "a name past 15 columns keeps a blank after it";
}

class ListDirectoryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::NewTempFolder("morvalix-list-");
    ASSERT_FALSE(dir_.empty());
    // The tests use dir_ as the folder of a mask, which ends in a slash.
    dir_ += "/";
    // With "." and "..", 81 entries.
    for (int i = 0; i < 79; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%02d.dat", i);
      std::ofstream(dir_ + name) << "x";
    }
  }
  void TearDown() override { testing::RemoveTempFolder(dir_); }

  std::string dir_;
  RealDirectoryLister lister_;
};

TEST_F(ListDirectoryFolder, EightyOneEntriesPauseAfterTheEightieth) {
  // The word typed is echoed at the pause, CtrlC asks about an abort, x cancels it and Enter ends
  // the second wait.
  Dialog d("typed<CtrlC>x<Enter>");
  EXPECT_EQ(ListDirectory(d.io, lister_, {dir_, "*.*"}), Flow::Continue);
  const auto rows = d.console.Rows();
  ASSERT_EQ(rows.size(), 23u);
  EXPECT_EQ(rows[0], Item(".d") + Item("..d") + Item("f00.dat") + Item("f01.dat") + "f02.dat");
  // Sixteen lines of five make 80 entries. As . and .. come first, f77.dat is the 80th.
  EXPECT_EQ(rows[15], Item("f73.dat") + Item("f74.dat") + Item("f75.dat") + Item("f76.dat") + "f77.dat");
  EXPECT_EQ(rows[16], "Return to continue typed");
  EXPECT_EQ(rows[17], "You requested program abort");
  EXPECT_EQ(rows[19], "Return to continue") << "a cancelled abort waits again";
  EXPECT_EQ(rows[20], "f78.dat") << "the 81st entry alone on its line";
  EXPECT_EQ(rows[21].rfind("  79 files, 2 directories, ", 0), 0u) << rows[21];
  EXPECT_NE(rows[21].find(" bytes free of "), std::string::npos);
  // The 4 is the length of the word on with a blank at either side, so the end of the row is
  // compared whatever the folder is called.
  EXPECT_EQ(rows[21].substr(rows[21].size() - dir_.size() - 4), " on " + dir_);
  EXPECT_EQ(rows[22], "");
}

TEST_F(ListDirectoryFolder, TheEndOfInputAtThePauseEndsTheProgram) {
  // With no key to read, the pause ends the program, and the 81st entry must not be written.
  Dialog d("");
  EXPECT_EQ(ListDirectory(d.io, lister_, {dir_, "*.*"}), Flow::End);
  const auto rows = d.console.Rows();
  ASSERT_GE(rows.size(), 18u);
  EXPECT_EQ(rows[16], "Return to continue");
  EXPECT_EQ(d.console.Text().find("f78.dat"), std::string::npos);
}

}  // namespace
}  // namespace morvalix
