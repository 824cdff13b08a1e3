// On a terminal smaller than 25 rows, in tmux: the listing of the data set and the directory
// listing pause before any line of a page has scrolled away, a resize while the program waits is
// taken at the next page, and a session recorded there repeats itself from its record.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/pane_script.h"
#include "support/process_run.h"
#include "support/record_keys.h"
#include "support/tmux.h"

namespace morvalix::e2e {
namespace {

using testing::ExpectBanner;
using testing::HaveTmux;
using testing::InScratchFolderOnceReady;
using testing::kConfirmRow;
using testing::Tmux;
using testing::WaitUntil;
using testing::WithStatus;

constexpr std::size_t npos = std::string::npos;
const std::string kEnterToContinue = "ENTER TO CONTINUE:";
const std::string kReturnToContinue = "Return to continue";

// Runs the program with `arguments` in the scratch folder once the test has put its files there
// (the file "ready"), then keeps the pane.
std::string Session(const std::string& arguments) {
  return InScratchFolderOnceReady(WithStatus("\"$M\" " + arguments));
}

// A right-aligned field of 13 columns, as the listing writes an item.
std::string Field(const std::string& text) { return std::string(13 - text.size(), ' ') + text; }

// The data file of the tests: X from 1 to 60 and Y from 101 to 160.
std::string DataFile() {
  std::string text = "X Y\r\n";
  for (int i = 1; i <= 60; ++i) text += std::to_string(i) + " " + std::to_string(100 + i) + "\r\n";
  return text;
}

// The 122 lines of its listing: the empty line, the names, and two lines an observation.
std::vector<std::string> ListingLines() {
  std::vector<std::string> lines = {"", Field("X") + Field("Y")};
  for (int i = 1; i <= 60; ++i) {
    lines.push_back("OBSERVATION " + std::to_string(i));
    lines.push_back(Field(std::to_string(i) + ".000") + Field(std::to_string(100 + i) + ".000"));
  }
  return lines;
}

// The folder "files" of the scratch folder: 120 empty files f000.dat to f119.dat, which with
// "." and ".." make 122 entries.
void MakeFiles(const std::string& dir) {
  ASSERT_TRUE(std::filesystem::create_directory(dir + "/files"));
  for (int i = 0; i < 120; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.dat", i);
    testing::WriteFile(dir + "/files/" + name, "");
  }
}

// The 25 lines of the directory listing of "files": five items of 15 columns, trailing blanks
// gone as the pane shows them.
std::vector<std::string> DirectoryLines() {
  std::vector<std::string> names = {".d", "..d"};
  for (int i = 0; i < 120; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.dat", i);
    names.push_back(name);
  }
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < names.size(); i += 5) {
    std::string line;
    for (std::size_t j = i; j < i + 5 && j < names.size(); ++j)
      line += names[j] + std::string(15 - names[j].size(), ' ');
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Slice(const std::vector<std::string>& lines, std::size_t from, std::size_t count) {
  return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// True when the cursor stands on the row of `prompt`, the last row of a window that ends at the
// pane's row `bottom` (counted from 0), with the rows of `page` right above it.
bool PageAbovePrompt(Tmux& tmux, const std::vector<std::string>& page, const std::string& prompt, int bottom) {
  const std::vector<std::string> rows = tmux.Capture();
  const auto [x, y] = tmux.Cursor();
  if (y != bottom || y >= static_cast<int>(rows.size()) || rows[static_cast<std::size_t>(y)] != prompt) return false;
  if (x != static_cast<int>(prompt.size()) + 1) return false;
  if (static_cast<std::size_t>(y) < page.size()) return false;
  return Slice(rows, static_cast<std::size_t>(y) - page.size(), page.size()) == page;
}

// Waits for the pause after `page`, then shows what the pane holds when it does not come.
void ExpectPause(Tmux& tmux, const std::vector<std::string>& page, const std::string& prompt, int bottom) {
  EXPECT_TRUE(WaitUntil([&] { return PageAbovePrompt(tmux, page, prompt, bottom); }))
      << "expected " << page.size() << " lines above \"" << prompt << "\" on row " << bottom + 1 << ", from \""
      << page.front() << "\"; the pane: " << ::testing::PrintToString(tmux.Capture());
}

// From the start of a session with /idata.dat to the listing, on the screen.
void StartListing(Tmux& tmux) {
  ASSERT_TRUE(tmux.WaitForRow("INPUT FROM FILE (n,Y)?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("INPUT FILE NAME? data.dat"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("OUTPUT FILE NAME?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("DISPLAY OBSERVATIONS (N,y)?"));
  tmux.Type("y");
  tmux.SendKeys("Enter");
}

TEST(SmallTerminal, TheListingPausesBeforeAnyLineScrollsAway) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> lines = ListingLines();
  for (const std::string mode : {"", "/x "}) {
    SCOPED_TRACE(mode);
    // 80 x 15: the window is rows 4 to 15, eleven lines above the prompt.
    Tmux tmux(80, 15, Session(mode + "/idata.dat"));
    ASSERT_TRUE(tmux.started());
    testing::WriteFile(tmux.dir() + "/data.dat", DataFile());
    testing::WriteFile(tmux.dir() + "/ready", "");
    StartListing(tmux);
    for (std::size_t first = 0; first + 11 <= lines.size(); first += 11) {
      SCOPED_TRACE(first + 1);
      ExpectPause(tmux, Slice(lines, first, 11), kEnterToContinue, 14);
      ExpectBanner(tmux.Capture());
      tmux.SendKeys("Enter");
    }
    // The last line after the eleventh pause, then the menu.
    const std::size_t last_pause = tmux.PaneOutput().rfind(kEnterToContinue);
    ASSERT_TRUE(tmux.WaitForRowAt(14, "SELECT TRANSFORMATION OR ACTION?")) << tmux.Row(14);
    EXPECT_NE(tmux.PaneOutput().find(lines.back(), last_pause), npos);
    tmux.Type("break");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitForRow("AGAIN (from the beginning of the program) (N,y)?"));
    tmux.SendKeys("Enter");
    ASSERT_TRUE(WaitUntil([&] { return !tmux.File("status").empty(); }));
    EXPECT_EQ(tmux.File("status"), "0\n");
  }
}

TEST(SmallTerminal, AResizeWhileThePauseWaitsIsTakenAtTheNextPage) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> lines = ListingLines();
  Tmux tmux(80, 15, Session("/idata.dat"));
  ASSERT_TRUE(tmux.started());
  testing::WriteFile(tmux.dir() + "/data.dat", DataFile());
  testing::WriteFile(tmux.dir() + "/ready", "");
  StartListing(tmux);
  ExpectPause(tmux, Slice(lines, 0, 11), kEnterToContinue, 14);

  // Down to 10 rows: a window of rows 4 to 10, six lines a page.
  std::size_t mark = tmux.PaneOutput().size();
  tmux.Resize(80, 10);
  ASSERT_NE(tmux.WaitForOutput("\x1b[4;10r", mark), npos);
  tmux.SendKeys("Enter");
  ExpectPause(tmux, Slice(lines, 11, 6), kEnterToContinue, 9);
  ExpectBanner(tmux.Capture());

  // Up to 25 rows: the full screen's 18 lines, the prompt on row 24 at the latest.
  mark = tmux.PaneOutput().size();
  tmux.Resize(80, 25);
  ASSERT_NE(tmux.WaitForOutput("\x1b[4;24r", mark), npos);
  tmux.SendKeys("Enter");
  const std::vector<std::string> page = Slice(lines, 17, 18);
  EXPECT_TRUE(WaitUntil([&] {
    const int bottom = tmux.Cursor().second;
    return bottom >= 21 && bottom <= 23 && PageAbovePrompt(tmux, page, kEnterToContinue, bottom);
  })) << ::testing::PrintToString(tmux.Capture());
  ExpectBanner(tmux.Capture());
  tmux.SendKeys("C-c");
  ASSERT_TRUE(tmux.WaitForRow(kConfirmRow));
  tmux.SendKeys("Tab");
  ASSERT_TRUE(WaitUntil([&] { return !tmux.File("status").empty(); }));
  EXPECT_EQ(tmux.File("status"), "0\n");
}

// From the start of a session without a data file to the listing of the folder "files".
void StartDirectory(Tmux& tmux) {
  ASSERT_TRUE(tmux.WaitForRow("INPUT FROM FILE (n,Y)?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("INPUT FILE NAME?"));
  tmux.Type("none.dat");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("DIRECTORY (N,y)?"));
  tmux.Type("y");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("?"));
  tmux.Type("files/");
  tmux.SendKeys("Enter");
}

// The row above the first page of the directory: the heading, or its last row where a long
// name of the scratch folder wraps it.
bool HeadingAboveFirstEntries(Tmux& tmux) {
  const std::vector<std::string> rows = tmux.Capture();
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i] != DirectoryLines().front()) continue;
    const std::string& above = rows[i - 1];
    return above.size() >= 3 && above.substr(above.size() - 3) == "*.*";
  }
  return false;
}

TEST(SmallTerminal, TheDirectoryListingPausesBeforeAnyLineScrollsAway) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux(80, 15, Session(""));
  ASSERT_TRUE(tmux.started());
  MakeFiles(tmux.dir());
  testing::WriteFile(tmux.dir() + "/ready", "");
  StartDirectory(tmux);
  // Below the heading ten lines of five entries; then eleven lines a page.
  const std::vector<std::string> lines = DirectoryLines();
  ExpectPause(tmux, Slice(lines, 0, 10), kReturnToContinue, 14);
  EXPECT_TRUE(HeadingAboveFirstEntries(tmux)) << ::testing::PrintToString(tmux.Capture());
  ExpectBanner(tmux.Capture());
  tmux.SendKeys("Enter");
  ExpectPause(tmux, Slice(lines, 10, 11), kReturnToContinue, 14);
  ExpectBanner(tmux.Capture());
  tmux.SendKeys("Enter");
  // The last four lines, the counts and the mask prompt again.
  ASSERT_TRUE(tmux.WaitForRowAt(14, "?"));
  const std::vector<std::string> rows = tmux.Capture();
  bool rest_shown = false;
  for (std::size_t i = 0; i + 4 < rows.size(); ++i)
    if (Slice(rows, i, 4) == Slice(lines, 21, 4) && rows[i + 4].rfind(" 120 files, 2 directories", 0) == 0)
      rest_shown = true;
  EXPECT_TRUE(rest_shown) << ::testing::PrintToString(rows);
  tmux.Type("0");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("AGAIN (from beginning) (n,Y)?"));
  tmux.Type("n");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(WaitUntil([&] { return !tmux.File("status").empty(); }));
  EXPECT_EQ(tmux.File("status"), "0\n");
}

std::string Read(const std::string& path) { return testing::FileBytes(path).value_or(""); }

TEST(SmallTerminal, ASessionRecordedThereRepeatsItselfFromTheRecord) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux(80, 15, Session("/rrec.sh"));
  ASSERT_TRUE(tmux.started());
  const std::string dir = tmux.dir();
  MakeFiles(dir);
  testing::WriteFile(dir + "/data.dat", DataFile());
  testing::WriteFile(dir + "/ready", "");
  // The directory's two pauses, something typed at each.
  StartDirectory(tmux);
  const std::vector<std::string> entries = DirectoryLines();
  ExpectPause(tmux, Slice(entries, 0, 10), kReturnToContinue, 14);
  tmux.Type("a");
  tmux.SendKeys("Enter");
  ExpectPause(tmux, Slice(entries, 10, 11), kReturnToContinue, 14);
  tmux.Type("b");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRowAt(14, "?"));
  tmux.Type("0");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("AGAIN (from beginning) (n,Y)?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("INPUT FROM FILE (n,Y)?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("INPUT FILE NAME?"));
  tmux.Type("data.dat");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("OUTPUT FILE NAME?"));
  tmux.Type("out.dat");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("DISPLAY OBSERVATIONS (N,y)?"));
  tmux.Type("y");
  tmux.SendKeys("Enter");
  // The listing's eleven pauses, and the save.
  const std::vector<std::string> lines = ListingLines();
  for (std::size_t first = 0; first + 11 <= lines.size(); first += 11) {
    ExpectPause(tmux, Slice(lines, first, 11), kEnterToContinue, 14);
    tmux.SendKeys("Enter");
  }
  ASSERT_TRUE(tmux.WaitForRowAt(14, "SELECT TRANSFORMATION OR ACTION?")) << tmux.Row(14);
  tmux.Type("save");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("AGAIN (from the beginning of the program) (N,y)?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(WaitUntil([&] { return !tmux.File("status").empty(); })) << ::testing::PrintToString(tmux.Capture());
  EXPECT_EQ(tmux.File("status"), "0\n");

  // The record holds the pauses of a full screen, where its replay pauses: one after the 80th
  // entry of the directory, six in the listing of 122 lines (after every 18th).
  const std::string script = Read(dir + "/rec.sh");
  const std::string keys = "\nnone.dat\ny\nfiles/\n\n0\n\n\ndata.dat\n\nout.dat\ny\n\n\n\n\n\n\nsave\n\n";
  EXPECT_EQ(testing::RecordedKeys(script), keys) << script;
  const std::string saved = Read(dir + "/out.dat");
  ASSERT_NE(saved, "");
  ASSERT_EQ(std::rename((dir + "/out.dat").c_str(), (dir + "/first.dat").c_str()), 0);
  const testing::ProcessRun replay = testing::RunProgram(dir + "/rec.sh", dir, {}, "");
  EXPECT_EQ(replay.exit_code, 2) << "none.dat is refused again, now in a script: " << replay.output;
  EXPECT_EQ(Read(dir + "/out.dat"), saved);
  EXPECT_EQ(replay.output.find("NO VARIABLE"), npos) << replay.output;
  EXPECT_NE(replay.output.find("SELECT TRANSFORMATION OR ACTION? save\n"), npos) << replay.output;
}

}  // namespace
}  // namespace morvalix::e2e
