// What only a real terminal shows, in tmux: the line editor's keys, cursor shapes and beeps, the
// signals from outside, a stop and a resize, the scrolling window under the banner, and the
// colours of a help text.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/file_bytes.h"
#include "support/pane_script.h"
#include "support/process_run.h"
#include "support/tmux.h"

namespace morvalix::e2e {
namespace {

using testing::BetweenSettings;
using testing::ExpectBanner;
using testing::HaveTmux;
using testing::InScratchFolderOnceReady;
using testing::kBannerRows;
using testing::kConfirmRow;
using testing::kScrollAfterEnter;
using testing::Tmux;
using testing::WaitUntil;
using testing::WithStatus;

constexpr std::size_t npos = std::string::npos;

// The program at a prompt, its process id in D/pid and its exit status in D/status; the
// terminal's settings before and after; then, after an Enter, 60 lines that scroll.
const std::string kRun = BetweenSettings(
    "(\n" + WithStatus("sh -c 'echo $$ > \"$1/pid\"; exec \"$2\" /iexamples/prices.dat' sh \"$D\" \"$M\"") + ")\n",
    kScrollAfterEnter);

// The program's process id, once the script has written it.
pid_t ProgramId(const Tmux& tmux) {
  pid_t pid = 0;
  WaitUntil([&] {
    pid = static_cast<pid_t>(std::atol(tmux.File("pid").c_str()));
    return pid > 0;
  });
  return pid;
}

// The process state letter from /proc (R, S, T, ...).
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close != npos && close + 2 < line.size() ? line[close + 2] : '?';
}

// The settings of a terminal as `stty -g` gives them.
std::string SttyOf(const std::string& tty) {
  testing::Launch stty;
  stty.program = "stty";
  stty.arguments = {"-g", "-F", tty};
  stty.errors_apart = true;
  return testing::RunProcess(stty).output;
}

// The beeps (BEL bytes) written into the pane so far.
long Bells(const Tmux& tmux) {
  const std::string out = tmux.PaneOutput();
  return static_cast<long>(std::count(out.begin(), out.end(), '\a'));
}

// The undo of the cursor shape and of the window, last made first: the terminal's own cursor
// shape, then the whole screen scrolling (the cursor kept where it is).
const std::string kShapeAndRegionUndo =
    "\x1b[0 q"
    "\x1b"
    "7"
    "\x1b[r"
    "\x1b"
    "8";

// The undo of every mode change in the output from `from` on, before the shell's FINISHED:
// cursor shape and scroll region, attributes off, a visible cursor.
void ExpectRestoreBytes(Tmux& tmux, std::size_t from) {
  ASSERT_NE(from, npos);
  const std::size_t finished = tmux.WaitForOutput("FINISHED", from);
  ASSERT_NE(finished, npos);
  const std::string restore = tmux.PaneOutput().substr(from, finished - from);
  EXPECT_NE(restore.find(kShapeAndRegionUndo), npos) << "cursor shape and scroll region";
  EXPECT_NE(restore.find("\x1b[0m"), npos) << "attributes off";
  EXPECT_NE(restore.find("\x1b[?25h"), npos) << "a visible cursor";
}

// After the program has ended: the settings as found, the restore bytes after `from`, and the
// whole screen scrolling again, so that the shell's 60 lines push the banner away.
void ExpectTerminalAsFound(Tmux& tmux, std::size_t from) {
  EXPECT_FALSE(tmux.File("before").empty());
  EXPECT_EQ(tmux.File("after"), tmux.File("before")) << "stty -g changed";
  ExpectRestoreBytes(tmux, from);
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("SCROLLED"));
  // 60 numbers, SCROLLED and the cursor's empty row fill the 25 rows from the bottom.
  EXPECT_EQ(tmux.Row(0), "38");
}

TEST(TerminalInTmux, LineEditorKeysCursorShapesAndBeeps) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux(80, 25, kRun);
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.WaitForRowAt(7, "INPUT FROM FILE (n,Y)?"));

  // Tab and PgUp are not served: a beep each, and the row stays as it was.
  const long bells = Bells(tmux);
  tmux.SendKeys("Tab");
  tmux.SendKeys("PPage");
  EXPECT_TRUE(WaitUntil([&] { return Bells(tmux) == bells + 2; })) << Bells(tmux) - bells;
  EXPECT_EQ(tmux.Row(7), "INPUT FROM FILE (n,Y)?");
  tmux.SendKeys("Enter");

  const std::string prompt = "INPUT FILE NAME? ";
  ASSERT_TRUE(tmux.WaitForRowAt(8, prompt + "examples/prices.dat"));
  EXPECT_EQ(tmux.Cursor(), std::make_pair(17, 8)) << "on the first character of the ready-typed name";

  struct Step {
    const char* keys;  // in tmux's notation, or typed literally when `typed`
    bool typed;
    const char* entry;
    int column;  // the cursor's column afterwards, counted from 0
  };
  const std::vector<Step> steps = {
      {"End", false, "examples/prices.dat", 36},     {"X", true, "examples/prices.datX", 37},
      {"Home", false, "examples/prices.datX", 17},   {"ab", true, "abexamples/prices.datX", 19},
      {"End", false, "abexamples/prices.datX", 39},  {"Left", false, "abexamples/prices.datX", 38},
      {"Left", false, "abexamples/prices.datX", 37}, {"BSpace", false, "abexamples/prices.dtX", 36},
      {"DC", false, "abexamples/prices.dX", 36},     {"Right", false, "abexamples/prices.dX", 37},
      {"Y", true, "abexamples/prices.dXY", 38},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    if (step.typed) {
      tmux.Type(step.keys);
    } else {
      tmux.SendKeys(step.keys);
    }
    ASSERT_TRUE(tmux.WaitForRowAt(8, prompt + step.entry)) << tmux.Row(8);
    ASSERT_TRUE(tmux.WaitForCursorColumn(step.column)) << tmux.Cursor().first;
  }

  // Insert: overwrite mode with the underline cursor, then insert mode with the block again.
  std::size_t mark = tmux.PaneOutput().size();
  tmux.SendKeys("IC");
  EXPECT_NE(tmux.WaitForOutput("\x1b[4 q", mark), npos) << "no steady underline";
  tmux.SendKeys("Home");
  tmux.Type("Z");
  ASSERT_TRUE(tmux.WaitForRowAt(8, prompt + "Zbexamples/prices.dXY")) << tmux.Row(8);
  mark = tmux.PaneOutput().size();
  tmux.SendKeys("IC");
  EXPECT_NE(tmux.WaitForOutput("\x1b[2 q", mark), npos) << "no steady block";
  tmux.Type("W");
  ASSERT_TRUE(tmux.WaitForRowAt(8, prompt + "ZWbexamples/prices.dXY")) << tmux.Row(8);

  // Esc erases the entry; CursorUp brings the edited text back.
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitForRowAt(8, "INPUT FILE NAME?")) << tmux.Row(8);
  ASSERT_TRUE(tmux.WaitForCursorColumn(17));
  tmux.SendKeys("Up");
  ASSERT_TRUE(tmux.WaitForRowAt(8, prompt + "ZWbexamples/prices.dXY")) << tmux.Row(8);
  ASSERT_TRUE(tmux.WaitForCursorColumn(39));

  // 45 more characters: 40 fill the entry up to column 79, the other 5 beep.
  const long before_full = Bells(tmux);
  tmux.Type("0123456789012345678901234567890123456789abcde");
  const std::string full = prompt + "ZWbexamples/prices.dXY" + "0123456789012345678901234567890123456789";
  ASSERT_EQ(full.size(), 79u);
  ASSERT_TRUE(tmux.WaitForRowAt(8, full)) << tmux.Row(8);
  EXPECT_TRUE(WaitUntil([&] { return Bells(tmux) == before_full + 5; })) << Bells(tmux) - before_full;
  EXPECT_EQ(tmux.Row(9), "") << "the entry wrapped";
  EXPECT_TRUE(tmux.WaitForCursorColumn(79));

  // Ctrl+C, then F1: cancelled, the same question again, and F1's second code is not typed.
  tmux.SendKeys("C-c");
  ASSERT_TRUE(tmux.WaitForRowAt(10, kConfirmRow));
  EXPECT_EQ(tmux.Row(9), "You requested program abort");
  tmux.SendKeys("F1");
  ASSERT_TRUE(tmux.WaitForRowAt(11, "INPUT FILE NAME?")) << tmux.Row(11);
  tmux.Type("q");
  ASSERT_TRUE(tmux.WaitForRowAt(11, prompt + "q")) << tmux.Row(11);

  // Ctrl+C, then Tab: the closing line, and the terminal as it was found.
  tmux.SendKeys("C-c");
  ASSERT_TRUE(tmux.WaitForRowAt(13, kConfirmRow));
  tmux.SendKeys("Tab");
  ASSERT_TRUE(tmux.WaitForRowAt(15, "FINISHED")) << tmux.Row(15);
  EXPECT_EQ(tmux.Row(14).substr(0, 7), " DATE: ");
  EXPECT_NE(tmux.Row(14).find("   ELAPSED: "), npos) << tmux.Row(14);
  EXPECT_EQ(tmux.File("status"), "0\n");
  ExpectTerminalAsFound(tmux, tmux.WaitForOutput(" DATE: ", mark));
}

TEST(TerminalInTmux, SignalsFromOutsideRestoreTheTerminalAndEndTheProgram) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::pair<int, const char*>> signals = {
      {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}, {SIGQUIT, "SIGQUIT"}};
  for (const auto& [signal_number, name] : signals) {
    SCOPED_TRACE(name);
    Tmux tmux(80, 25, kRun);
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.WaitForRowAt(7, "INPUT FROM FILE (n,Y)?"));
    // Half an answer in overwrite mode: a started row and a changed cursor shape to undo.
    std::size_t mark = tmux.PaneOutput().size();
    tmux.SendKeys("IC");
    ASSERT_NE(tmux.WaitForOutput("\x1b[4 q", mark), npos);
    tmux.Type("n");
    ASSERT_TRUE(tmux.WaitForRowAt(7, "INPUT FROM FILE (n,Y)? n"));

    const pid_t pid = ProgramId(tmux);
    ASSERT_GT(pid, 0);
    mark = tmux.PaneOutput().size();
    ASSERT_EQ(kill(pid, signal_number), 0);
    ASSERT_TRUE(tmux.WaitForRow("FINISHED"));
    EXPECT_EQ(tmux.File("status"), std::to_string(128 + signal_number) + "\n");
    // The started row was ended: the shell's lines (its report of the signal, FINISHED) follow
    // on rows of their own.
    EXPECT_EQ(tmux.Row(7), "INPUT FROM FILE (n,Y)? n");
    ExpectTerminalAsFound(tmux, mark);
  }
}

TEST(TerminalInTmux, ResizeStopAndContinue) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux(80, 25, kRun);
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.WaitForRowAt(7, "INPUT FROM FILE (n,Y)?"));
  const std::string tty = tmux.PaneTty();
  const std::string raw = SttyOf(tty);
  ASSERT_FALSE(raw.empty());

  // A resize makes the terminal forget the scroll region: the window is set again and the
  // banner rewritten, each time.
  for (const auto& [columns, rows] : {std::pair{100, 30}, std::pair{80, 25}}) {
    SCOPED_TRACE(columns);
    const std::size_t mark = tmux.PaneOutput().size();
    tmux.Resize(columns, rows);
    const std::size_t region = tmux.WaitForOutput("\x1b[4;24r", mark);
    ASSERT_NE(region, npos);
    EXPECT_NE(tmux.WaitForOutput(kBannerRows[2], region), npos);
  }
  // Two help texts overflow the window: it scrolls under the banner, which stays.
  for (int i = 0; i < 2; ++i) {
    tmux.Type("?");
    tmux.SendKeys("Enter");
  }
  ASSERT_TRUE(WaitUntil([&] {
    return tmux.Row(7) == "INPUT FROM FILE (n,Y)? ?" && tmux.Row(23) == "INPUT FROM FILE (n,Y)?";
  })) << tmux.Row(7)
      << "|" << tmux.Row(23);
  std::vector<std::string> screen = tmux.Capture();
  ExpectBanner(screen);
  EXPECT_EQ(screen.size() > 24 ? screen[24] : "", "") << "row 25 is not used";
  for (const std::string& row : screen) EXPECT_EQ(row.find("HEAP AVAILABLE"), npos) << "not scrolled";

  // SIGTSTP: the terminal as it was found while the program is stopped.
  const pid_t pid = ProgramId(tmux);
  ASSERT_GT(pid, 0);
  std::size_t mark = tmux.PaneOutput().size();
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(WaitUntil([&] { return ProcessState(pid) == 'T'; })) << ProcessState(pid);
  EXPECT_EQ(SttyOf(tty), tmux.File("before"));
  EXPECT_NE(tmux.WaitForOutput(kShapeAndRegionUndo, mark), npos) << "cursor shape and scroll region";
  // Meanwhile the shell writes its lines, which scroll the whole screen: the cursor ends on
  // row 25, below the program's window.
  {
    const int fd = open(tty.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(fd, 0);
    std::string lines;
    for (int i = 1; i <= 30; ++i) lines += "shell line " + std::to_string(i) + "\n";
    ASSERT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    close(fd);
  }
  ASSERT_TRUE(tmux.WaitForRowAt(23, "shell line 30"));

  // SIGCONT: raw mode again, the banner and an empty window with the question on its first row.
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  ASSERT_TRUE(tmux.WaitForRowAt(3, "INPUT FROM FILE (n,Y)?")) << tmux.Row(3);
  EXPECT_TRUE(WaitUntil([&] { return SttyOf(tty) == raw; }));
  ExpectBanner(tmux.Capture());
  // The question is usable: the answer is taken, and the next question comes under it.
  tmux.Type("y");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRowAt(4, "INPUT FILE NAME? examples/prices.dat")) << tmux.Row(4);
  screen = tmux.Capture();
  ASSERT_EQ(screen.size(), 25u);
  ExpectBanner(screen);
  EXPECT_EQ(screen[3], "INPUT FROM FILE (n,Y)? y");
  for (std::size_t i = 5; i < screen.size(); ++i) EXPECT_EQ(screen[i], "") << "row " << i + 1;

  tmux.SendKeys("C-c");
  ASSERT_TRUE(tmux.WaitForRow(kConfirmRow));
  tmux.SendKeys("Tab");
  ASSERT_TRUE(tmux.WaitForRow("FINISHED"));
  EXPECT_EQ(tmux.File("status"), "0\n");
  ExpectTerminalAsFound(tmux, tmux.WaitForOutput(" DATE: ", mark));
}

// The foreground colour (SGR number, 39 for the terminal's own) of each row of a capture with
// escapes, taken at its first character, and the row's text.
std::vector<std::pair<int, std::string>> ColouredRows(const std::vector<std::string>& captured) {
  std::vector<std::pair<int, std::string>> rows;
  int colour = 39;
  for (const std::string& line : captured) {
    std::string text;
    int first = -1;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t end = line.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZ`abcdefghijklmnopqrstuvwxyz{|}~", i + 2);
        if (end == npos) break;
        if (line[end] == 'm') {
          std::vector<int> parameters;
          std::string number;
          for (std::size_t j = i + 2; j <= end; ++j) {
            if (line[j] == ';' || j == end) {
              parameters.push_back(number.empty() ? 0 : std::stoi(number));
              number.clear();
            } else {
              number += line[j];
            }
          }
          for (std::size_t k = 0; k < parameters.size(); ++k) {
            const int p = parameters[k];
            if (p == 0 || p == 39) colour = 39;
            if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) colour = p;
            if ((p == 38 || p == 48) && k + 1 < parameters.size()) k += parameters[k + 1] == 5 ? 2 : 4;
          }
        }
        i = end + 1;
        continue;
      }
      if (first < 0) first = colour;
      text += line[i++];
    }
    rows.emplace_back(first < 0 ? colour : first, text);
  }
  return rows;
}

TEST(TerminalInTmux, LongOutputScrollsUnderTheBannerAgainClearsTheWindowHelpInLightCyan) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux(80, 25, kRun);
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.WaitForRowAt(7, "INPUT FROM FILE (n,Y)?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("INPUT FILE NAME? examples/prices.dat"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("OUTPUT FILE NAME?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("DISPLAY OBSERVATIONS (N,y)?"));
  tmux.Type("y");
  tmux.SendKeys("Enter");

  // Each screenful of the listing fills rows 4 to 24; the banner stays and row 25 is unused.
  for (const char* last : {"OBSERVATION 8", "OBSERVATION 17"}) {
    SCOPED_TRACE(last);
    ASSERT_TRUE(WaitUntil([&] { return tmux.Row(21) == last && tmux.Row(23) == "ENTER TO CONTINUE:"; }))
        << tmux.Row(21) << "|" << tmux.Row(23);
    const std::vector<std::string> screen = tmux.Capture();
    ExpectBanner(screen);
    EXPECT_EQ(screen.size() > 24 ? screen[24] : "", "");
    for (const std::string& row : screen) EXPECT_EQ(row.find("INPUT FILE NAME?"), npos) << "not scrolled";
    tmux.SendKeys("Enter");
  }
  ASSERT_TRUE(tmux.WaitForRowAt(23, "SELECT TRANSFORMATION OR ACTION?")) << tmux.Row(23);
  ExpectBanner(tmux.Capture());

  tmux.Type("break");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRowAt(23, "AGAIN (from the beginning of the program) (N,y)?")) << tmux.Row(23);
  EXPECT_EQ(tmux.Row(22), "BREAK: NO NEW DATA SAVED");
  tmux.Type("y");
  tmux.SendKeys("Enter");
  // The window is cleared and the questions start again on its first row, under the banner.
  ASSERT_TRUE(tmux.WaitForRowAt(3, "INPUT FROM FILE (n,Y)?")) << tmux.Row(3);
  std::vector<std::string> screen = tmux.Capture();
  ExpectBanner(screen);
  for (std::size_t i = 4; i < screen.size(); ++i) EXPECT_EQ(screen[i], "") << "row " << i + 1;

  // A help text in light cyan, and the question yellow again after it.
  tmux.Type("?");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRowAt(19, "INPUT FROM FILE (n,Y)?")) << tmux.Row(19);
  const std::vector<std::pair<int, std::string>> rows = ColouredRows(tmux.Capture(true));
  ASSERT_GE(rows.size(), 20u);
  EXPECT_EQ(rows[0].first, 93) << "the banner";
  EXPECT_EQ(rows[3], std::make_pair(93, std::string("INPUT FROM FILE (n,Y)? ?")));
  EXPECT_EQ(rows[4].second, "Input can be given from the keyboard, or can be read from a file.");
  EXPECT_EQ(rows[18].second, "be selected.");
  for (std::size_t i = 4; i <= 18; ++i) EXPECT_EQ(rows[i].first, 96) << "help row " << i + 1;
  EXPECT_EQ(rows[19], std::make_pair(93, std::string("INPUT FROM FILE (n,Y)?")));

  tmux.SendKeys("C-c");
  ASSERT_TRUE(tmux.WaitForRow(kConfirmRow));
  tmux.SendKeys("Tab");
  ASSERT_TRUE(tmux.WaitForRow("FINISHED"));
  EXPECT_EQ(tmux.File("status"), "0\n");
}

// Under /x: a file name longer than its line scrolls within it, and Tab completes names, UTF-8
// ones too.
TEST(TerminalInTmux, UnderXALongNameScrollsWithinItsLineAndTabCompletes) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string folder = "subfolder łódź";
  const std::string long_name = "start-" + std::string(186, 'a') + "-end.dat";  // 200 characters
  Tmux tmux(80, 25, InScratchFolderOnceReady("\"$M\" /x\n"));
  ASSERT_TRUE(tmux.started());
  const std::string dir = tmux.dir() + "/" + folder;
  ASSERT_TRUE(std::filesystem::create_directory(dir));
  testing::WriteFile(dir + "/dane 2024.dat", "X\n1\n2\n3\n");
  testing::WriteFile(dir + "/dane 2025.dat", "X\n1\n2\n3\n");
  testing::WriteFile(tmux.dir() + "/ready", "");
  ASSERT_TRUE(tmux.WaitForRowAt(7, "INPUT FROM FILE (n,Y)?"));
  tmux.SendKeys("Enter");
  const std::string prompt = "INPUT FILE NAME? ";
  ASSERT_TRUE(tmux.WaitForRowAt(8, "INPUT FILE NAME?"));

  // While it is typed the name's end is in view, the cursor on the field's last column.
  tmux.Type(long_name);
  ASSERT_TRUE(tmux.WaitForRowAt(8, prompt + long_name.substr(long_name.size() - 61))) << tmux.Row(8);
  EXPECT_TRUE(tmux.WaitForCursorColumn(78)) << tmux.Cursor().first;
  // Home shows its start behind the prompt; End its end again.
  tmux.SendKeys("Home");
  ASSERT_TRUE(tmux.WaitForRowAt(8, prompt + long_name.substr(0, 62))) << tmux.Row(8);
  EXPECT_TRUE(tmux.WaitForCursorColumn(17)) << tmux.Cursor().first;
  tmux.SendKeys("End");
  ASSERT_TRUE(tmux.WaitForRowAt(8, prompt + long_name.substr(long_name.size() - 61))) << tmux.Row(8);
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitForRowAt(8, "INPUT FILE NAME?"));

  // Tab: the folder, then the start its two files share; a second Tab lists them below.
  tmux.Type("sub");
  tmux.SendKeys("Tab");
  ASSERT_TRUE(tmux.WaitForRowAt(8, prompt + folder + "/")) << tmux.Row(8);
  EXPECT_TRUE(tmux.WaitForCursorColumn(static_cast<int>(prompt.size()) + 15)) << "columns, not bytes";
  tmux.SendKeys("Tab");
  ASSERT_TRUE(tmux.WaitForRowAt(8, prompt + folder + "/dane 202")) << tmux.Row(8);
  tmux.SendKeys("Tab");
  ASSERT_TRUE(tmux.WaitForRowAt(9, "dane 2024.dat  dane 2025.dat")) << tmux.Row(9);
  ASSERT_TRUE(tmux.WaitForRowAt(10, prompt + folder + "/dane 202")) << tmux.Row(10);
  tmux.Type("4.dat");
  tmux.SendKeys("Enter");
  EXPECT_TRUE(tmux.WaitForRowAt(11, "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?")) << tmux.Row(11);
}

}  // namespace
}  // namespace morvalix::e2e
