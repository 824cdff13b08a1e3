// The window of the terminal console: how many rows output scrolls in, from the screen's height,
// and where the cursor goes when a resize changes it.

#include "platform/terminal_console.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/fake_terminal.h"

namespace morvalix {
namespace {

using testing::FakeTerminal;

constexpr TerminalConsoleOptions kUtf8{true, false};

TEST(TerminalConsole, TheWindowsRowsFollowTheScreensHeight) {
  // Rows 4 to 24, or to the last row; four rows or fewer leave no window: the whole screen scrolls.
  const std::vector<std::pair<int, int>> cases = {{50, 21}, {25, 21}, {24, 21}, {23, 20}, {15, 12},
                                                  {6, 3},   {5, 2},   {4, 4},   {2, 2},   {1, 1}};
  for (const auto& [rows, window] : cases) {
    SCOPED_TRACE(rows);
    FakeTerminal terminal;
    terminal.rows = rows;
    TerminalConsole console(terminal, kUtf8);
    EXPECT_EQ(console.WindowRows(), window) << "before the layout";
    console.StartScreen("A\nB\nC");
    EXPECT_EQ(console.WindowRows(), window);
  }
}

TEST(TerminalConsole, TheWindowsRowsChangeWithAResizeOnceTheKeysAreRead) {
  FakeTerminal terminal;
  TerminalConsole console(terminal, kUtf8);
  console.StartScreen("A\nB\nC");
  terminal.SendResize(15);
  terminal.Send("x");
  EXPECT_EQ(console.WindowRows(), 21);
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_EQ(console.WindowRows(), 12);
  terminal.SendResize(40);
  EXPECT_FALSE(console.TakeInterrupt());
  EXPECT_EQ(console.WindowRows(), 21) << "a look at the keys serves a resize as well";
}

TEST(TerminalConsole, AResizeThatMakesRoomBelowTheWindowPutsTheRowBeingEditedBackOnItsRow) {
  // A terminal that grows may pull rows down from its history, the cursor with them, even below
  // the window, where nothing would scroll: the row being edited is drawn again where the
  // output has left it, on the last row of the window that it has filled (row 15 of 15), and
  // everything below it erased. A shrink before it moved that row up to the new last row.
  FakeTerminal terminal;
  terminal.rows = 20;
  TerminalConsole console(terminal, kUtf8);
  console.SetColours(14, 0);
  console.StartScreen("A\nB\nC");
  for (int i = 0; i < 30; ++i) console.Write("line\n");
  console.Write("PROMPT? ab");
  console.GoToColumn(10);
  terminal.SendResize(15);
  terminal.Send("x");
  EXPECT_EQ(console.ReadKey(), 'x');
  (void)terminal.TakeWritten();
  terminal.SendResize(30);
  terminal.Send("y");
  EXPECT_EQ(console.ReadKey(), 'y');
  EXPECT_EQ(terminal.TakeWritten(),
            "\x1b[93;40m"
            "\x1b[4;24r"
            "\x1b[1;1H\x1b[2KA\x1b[2;1H\x1b[2KB\x1b[3;1H\x1b[2KC"
            "\x1b[93;40m"
            "\x1b[15;1H\x1b[J"    // the row the output reached, everything below erased
            "PROMPT? ab\x1b[10G"  // the row being edited, the cursor where it was
            "\x1b[0 q"
            "\x1b[?25h");
  EXPECT_EQ(console.WindowRows(), 21);
}

}  // namespace
}  // namespace morvalix
