/*
 * Checks the listing of a folder without a dialog around it. ListDirectory writes a heading, the
 * matching names five to a line and a closing line with counts. At page ends it calls a function
 * given by the caller, which is told whether this window, a full screen or both would wait there
 * and answers whether to go on. Listing supplies such a function and notes the cursor rows, from
 * which the tests work out how many entries were shown. The two mask splitters are checked first,
 * and real files are used towards the end.
 */
#include "dosutil/directory_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/real_directory_lister.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace morvalix {
namespace {

using testing::FakeConsole;
using testing::FakeDirectoryLister;

DirectoryEntry Entry(std::string name, bool directory = false, bool hidden = false, bool read_only = false) {
  return DirectoryEntry{std::move(name), directory, hidden, read_only};
}

// An item as the listing writes it: the text padded to 15 columns.
std::string Item(const std::string& text) { return text + std::string(15 - text.size(), ' '); }

// A listing on a fake screen whose pause notes the row it came on and answers `go_on`.
struct Listing {
  bool List(DirectoryLister& from, const DirectoryMask& mask) {
    // The page size is handed over as a function, so it can be worked out again while the listing
    // runs. The lambda writes nothing, so a pause leaves no trace on the screen.
    return ListDirectory(console, from, mask, DirectoryPageSize, [this](PageEnd end) {
      const std::size_t row = console.Rows().size() - 1;
      if (end.waits_here) pause_rows.push_back(row);
      if (end.waits_on_full_screen) full_screen_rows.push_back(row);
      return go_on;
    });
  }
  bool List(const DirectoryMask& mask) { return List(lister, mask); }
  FakeConsole console;
  FakeDirectoryLister lister;
  // The answer to each pause; false ends the listing and makes List return false.
  bool go_on = true;
  std::vector<std::size_t> pause_rows;        // the row (from 0) the cursor stood on at each pause
  std::vector<std::size_t> full_screen_rows;  // the same where a full screen pauses
};

const std::string kHeading = "Directory using mask ";

TEST(SplitDirectoryMask, DirectoryKeepsItsCasePatternIsUpperCased) {
  // Folder parts keep their case while the pattern is put in upper case. A path without a slash at
  // its end gives up its last part as the pattern, so /data means the name DATA in / and not the
  // contents of that folder.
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

TEST(SplitExtendedDirectoryMask, NamesOfThisFileSystemAndTheHomeFolder) {
  // Here ~ stands for the home folder, even without a slash after it. Backslashes and c: are
  // ordinary characters of a name and stay in the pattern, and the blank in my data is kept.
  const struct {
    const char* mask;
    const char* directory;
    const char* pattern;
  } cases[] = {
      {"", "/home/user/", "*.*"},
      {"~/", "/home/me/", "*.*"},
      {"~", "/home/me/", "*.*"},
      {"~/my data/*.dat", "/home/me/my data/", "*.DAT"},
      {"old files\\*.dat", "/home/user/", "OLD FILES\\*.DAT"},
      {"c:*.dat", "/home/user/", "C:*.DAT"},
      {"../other/x?.*", "/home/other/", "X?.*"},
      {"con", "/home/user/", "CON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    const DirectoryMask split = SplitExtendedDirectoryMask(c.mask, "/home/user", "/home/me");
    EXPECT_EQ(split.directory, c.directory);
    EXPECT_EQ(split.pattern, c.pattern);
  }
}

TEST(ListDirectory, AttributeLettersAndFullLines) {
  Listing l;
  l.lister.entries["/home/user/"] = {Entry(".", true), Entry("..", true), Entry(".secret", false, true, true),
                                     Entry("ABCDEFGH.TXT", true, true, true), Entry("sub", true)};
  EXPECT_TRUE(l.List({"/home/user/", "*.*"}));
  // The heading is followed by one full line of five items. ABCDEFGH.TXTdhr is exactly 15 wide and
  // gets no blank after it, and the fifth item is not padded.
  EXPECT_EQ(l.console.Text(), kHeading + "/home/user/*.*\n" + Item(".d") + Item("..d") + Item(".secrethr") +
                                  "ABCDEFGH.TXTdhr" + "subd" +
                                  "\n   1 files, 4 directories, 1000 bytes free of 2000 bytes on /home/user/\n");
  EXPECT_TRUE(l.pause_rows.empty());
}

TEST(ListDirectory, NothingFoundLongNamesAndUnknownSpace) {
  Listing none;
  none.lister.entries["/home/user/"] = {Entry(".", true), Entry("..", true), Entry("x")};
  EXPECT_TRUE(none.List({"/home/user/", "*.DAT"}));
  EXPECT_EQ(none.console.Text(),
            kHeading + "/home/user/*.DAT\n   0 files, 0 directories, 1000 bytes free of 2000 bytes on /home/user/\n");

  Listing missing;
  // Without a known space the closing line ends after the counts; a folder with no entries still
  // gets its heading.
  missing.lister.space.reset();
  EXPECT_TRUE(missing.List({"/nowhere/", "*.*"}));
  EXPECT_EQ(missing.console.Text(), kHeading + "/nowhere/*.*\n   0 files, 0 directories\n");

  Listing longer;
  longer.lister.entries["/"] = {Entry("a-long-file-name.txt"), Entry("b")};
  EXPECT_TRUE(longer.List({"/", "*.*"}));
  EXPECT_EQ(longer.console.Rows()[1], "a-long-file-name.txt b") << "a name past 15 columns keeps a blank after it";
}

TEST(ListDirectory, ANameWithALineFeedStaysInItsItem) {
  Listing l;
  l.lister.entries["/home/us\ner/"] = {Entry("a\nb"), Entry("c\rd")};
  EXPECT_TRUE(l.List({"/home/us\ner/", "*.*"}));
  // Line feeds in the folder and in a name are put on the screen as characters and start no new
  // row. The one in a\nb counts as a column, so twelve blanks follow its three characters.
  EXPECT_EQ(l.console.Rows(), (std::vector<std::string>{
                                  kHeading + "/home/us\ner/*.*", Item("a\nb") + "c\rd",
                                  "   2 files, 0 directories, 1000 bytes free of 2000 bytes on /home/us\ner/", ""}));
}

TEST(ListDirectory, APageHoldsNoMoreLinesThanTheWindowAboveThePrompt) {
  // 122 entries. A page fills the window but for the prompt's own row (and, on the first page,
  // the heading's), in full lines, and holds no more than 80 entries; a full screen waits after
  // the 80th whatever the window.
  const struct {
    // With 15 rows the first page holds ten lines, 50 entries, and later pages eleven, as the
    // heading no longer takes one. With 20 rows it is 15 lines and then 16, where the limit of 80
    // begins to hold. Even a window of one row gets a line of five, so the listing always moves
    // on.
    int rows;
    int first;
    int later;
  } cases[] = {{30, 80, 80}, {25, 80, 80}, {24, 80, 80}, {21, 80, 80}, {20, 75, 80}, {15, 50, 55},
               {10, 25, 30}, {6, 5, 10},   {5, 5, 5},    {4, 10, 15},  {1, 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    Listing l;
    l.console.screen_rows = c.rows;
    std::vector<DirectoryEntry>& entries = l.lister.entries["/d/"];
    for (int i = 0; i < 122; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%03d.dat", i);
      entries.push_back(Entry(name));
    }
    ASSERT_TRUE(l.List({"/d/", "*.*"}));
    // Each pause comes on a fresh line: the entries shown are five to each row below the heading.
    std::vector<std::size_t> shown;
    // Row 0 is the heading, so a pause on row 17 comes after 16 lines, or 80 entries.
    for (const std::size_t row : l.pause_rows) shown.push_back(5 * (row - 1));
    std::vector<std::size_t> expected;
    // For 15 rows this gives 50 and 105. A page is a whole number of fives and 122 is not, so no
    // pause can fall on the very end of the listing.
    for (int at = c.first; at <= 122; at += c.later) expected.push_back(static_cast<std::size_t>(at));
    EXPECT_EQ(shown, expected);
    // The next pause of a full screen would come after 160 entries, more than there are. In a
    // small window the 80th entry may lie inside a page, and the function is then called for the
    // full screen alone.
    ASSERT_EQ(l.full_screen_rows.size(), 1u);
    EXPECT_EQ(5 * (l.full_screen_rows[0] - 1), 80u);
    // The 122 entries take 25 lines; with the heading, the closing line and the empty row after it
    // that makes 28 rows.
    EXPECT_EQ(l.console.Rows().size(), 1 + 25 + 1 + 1u) << "no empty line at a pause";
  }
}

TEST(ListDirectory, AResizeDuringAPauseIsTakenAtTheNextPage) {
  // 122 entries on 25 rows: 80; then, on 6 rows, two lines a page.
  Listing l;
  std::vector<DirectoryEntry>& entries = l.lister.entries["/d/"];
  for (int i = 0; i < 122; ++i) entries.push_back(Entry("f" + std::to_string(100 + i)));
  bool resized = false;
  std::vector<std::size_t> pause_rows;
  ASSERT_TRUE(ListDirectory(l.console, l.lister, {"/d/", "*.*"}, DirectoryPageSize, [&](PageEnd end) {
    if (end.waits_here) pause_rows.push_back(l.console.Rows().size() - 1);
    // The window shrinks while the first pause is on, so the next page must ask for the height
    // again and not use the one read at the start.
    if (!resized) l.console.screen_rows = 6;
    resized = true;
    return true;
  }));
  // The first pause comes after 16 lines, on row 17. Pages of two lines then pause on 19, 21, 23
  // and 25, the last one before the two entries that are left.
  EXPECT_EQ(pause_rows, (std::vector<std::size_t>{17, 19, 21, 23, 25}));
}

class ListDirectoryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here ends SetUp before files are put into a folder that could not be
    // made.
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path() + "/";
    // With "." and "..", 81 entries.
    for (int i = 0; i < 79; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%02d.dat", i);
      folder_.Put(name, "x");
    }
  }

  testing::ScratchFolder folder_{"morvalix-list-"};
  std::string dir_;  // the folder's path with its "/"
  // The names as the system holds them, whatever the locale of the test.
  RealDirectoryLister lister_{NameCodec(NameEncoding::AsIs)};
};

TEST_F(ListDirectoryFolder, EightyOneEntriesPauseAfterTheEightieth) {
  Listing l;
  EXPECT_TRUE(l.List(lister_, {dir_, "*.*"}));
  const auto rows = l.console.Rows();
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[0], kHeading + dir_ + "*.*");
  EXPECT_EQ(rows[1], Item(".d") + Item("..d") + Item("f00.dat") + Item("f01.dat") + "f02.dat");
  EXPECT_EQ(rows[16], Item("f73.dat") + Item("f74.dat") + Item("f75.dat") + Item("f76.dat") + "f77.dat");
  // The heading takes row 0 and the 80 entries rows 1 to 16. As the pause writes nothing, f78.dat
  // begins on the same row 17.
  EXPECT_EQ(l.pause_rows, std::vector<std::size_t>{17}) << "the pause comes at the start of the seventeenth line";
  EXPECT_EQ(l.full_screen_rows, l.pause_rows) << "the pauses of a full screen";
  EXPECT_EQ(rows[17], "f78.dat") << "the 81st entry alone on its line";
  EXPECT_EQ(rows[18].rfind("  79 files, 2 directories, ", 0), 0u) << rows[18];
  EXPECT_NE(rows[18].find(" bytes free of "), std::string::npos);
  EXPECT_EQ(rows[18].substr(rows[18].size() - dir_.size() - 4), " on " + dir_);
  EXPECT_EQ(rows[19], "");
}

TEST_F(ListDirectoryFolder, APauseThatEndsTheProgramEndsTheListing) {
  Listing l;
  // After the refused pause neither the 81st entry nor the closing line is written, and List
  // passes the false on.
  l.go_on = false;
  EXPECT_FALSE(l.List(lister_, {dir_, "*.*"}));
  EXPECT_EQ(l.pause_rows, std::vector<std::size_t>{17});
  EXPECT_EQ(l.console.Text().find("f78.dat"), std::string::npos);
  EXPECT_EQ(l.console.Text().find(" files, "), std::string::npos);
}

TEST(ListDirectory, Utf8NamesAreShownAsTheyAreInTheirColumns) {
  FakeConsole console;
  FakeDirectoryLister lister;
  // Both names with special letters take eight columns but differ in bytes: łódź.dat has 11 and
  // 日本.txt has 10. Seven blanks after each show that columns are counted.
  lister.entries["/d/"] = {Entry("łódź.dat"), Entry("日本.txt"), Entry("x.dat")};
  ASSERT_TRUE(ListDirectory(
      console, lister, {"/d/", "*.*"}, DirectoryPageSize, [](PageEnd) { return true; }, TextEncoding::Utf8));
  EXPECT_EQ(console.Rows()[1], "łódź.dat" + std::string(7, ' ') + "日本.txt" + std::string(7, ' ') + "x.dat")
      << "each item 15 columns wide, a wide character taking two";
}

}  // namespace
}  // namespace morvalix
