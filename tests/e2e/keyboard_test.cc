// The keyboard of a terminal, in tmux, where the screen is not the program's own: its standard
// output piped on, or TERM=dumb. The keys are still read in raw mode: nothing is echoed twice and
// Ctrl+C asks whether to abort. And on the terminal console, a wait for a FIFO's writer is left
// with Ctrl+C and the abort question, as at any question.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/tmux.h"

namespace morvalix::e2e {
namespace {

constexpr const char* kConfirmLine = "Press TAB to confirm, any other key to cancel";

// The rows of the pane from the first that is `first` on, as many as `count`; fewer when the pane
// has fewer.
std::vector<std::string> RowsFrom(Tmux& tmux, const std::string& first, std::size_t count) {
  const std::vector<std::string> rows = tmux.Capture();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] != first) continue;
    const auto end = rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), i + count));
    return std::vector<std::string>(rows.begin() + static_cast<std::ptrdiff_t>(i), end);
  }
  return {};
}

// How many rows of the pane are `row`.
std::size_t RowsThatAre(Tmux& tmux, const std::string& row) {
  const std::vector<std::string> rows = tmux.Capture();
  return static_cast<std::size_t>(std::count(rows.begin(), rows.end(), row));
}

TEST(KeyboardInTmux, KeysComeFromTheTerminalInRawModeWhateverTheScreenIs) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const struct {
    const char* name;
    const char* run;
  } cases[] = {
      {"standard output piped", "{ \"$M\"; echo $? > \"$D/status\"; } | cat\n"},
      {"TERM=dumb", "TERM=dumb \"$M\"; echo $? > \"$D/status\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tmux tmux(80, 25,
              std::string("stty -g > \"$D/before\"\n") + c.run + "stty -g > \"$D/after\"\necho FINISHED\nsleep 600\n");
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.WaitForRow("INPUT FROM FILE (n,Y)?"));
    // One answer, shown once: the terminal echoes nothing of its own.
    tmux.Type("n");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitForRow("VARIABLES>"));
    EXPECT_EQ(RowsFrom(tmux, "INPUT FROM FILE (n,Y)? n", 2),
              (std::vector<std::string>{"INPUT FROM FILE (n,Y)? n", "VARIABLES>"}));
    // Ctrl+C is a key, not a signal: the abort question, then a cancel, then a confirmation.
    tmux.SendKeys("C-c");
    ASSERT_TRUE(tmux.WaitForRow(kConfirmLine));
    tmux.Type("x");
    ASSERT_TRUE(WaitUntil([&] { return RowsThatAre(tmux, "VARIABLES>") == 2; }));
    EXPECT_EQ(RowsFrom(tmux, kConfirmLine, 2), (std::vector<std::string>{kConfirmLine, "VARIABLES>"}));
    tmux.SendKeys("C-c");
    ASSERT_TRUE(WaitUntil([&] { return RowsThatAre(tmux, kConfirmLine) == 2; }));
    tmux.SendKeys("Tab");
    ASSERT_TRUE(tmux.WaitForRow("FINISHED"));
    EXPECT_EQ(tmux.File("status"), "0\n");
    EXPECT_FALSE(tmux.File("before").empty());
    EXPECT_EQ(tmux.File("after"), tmux.File("before")) << "stty -g changed";
  }
}

TEST(KeyboardInTmux, AWaitForAFifosWriterIsLeftWithCtrlC) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const char* const script =
      "cd \"$D\" && mkfifo in.pip\n"
      "stty -g > before\n"
      "\"$M\" /iin.pip\n"
      "echo $? > status\n"
      "stty -g > after\n"
      "echo FINISHED\n"
      "sleep 600\n";
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled, then the writer comes");
    Tmux tmux(80, 25, script);
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.WaitForRow("INPUT FROM FILE (n,Y)?"));
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitForRow("INPUT FILE NAME? in.pip"));
    tmux.SendKeys("Enter");
    // The program waits for a writer now; Ctrl+C reaches it all the same.
    tmux.SendKeys("C-c");
    ASSERT_TRUE(tmux.WaitForRow(kConfirmLine));
    if (confirm) {
      tmux.SendKeys("Tab");
      ASSERT_TRUE(tmux.WaitForRow("FINISHED"));
      EXPECT_EQ(tmux.File("status"), "0\n");
      EXPECT_EQ(tmux.File("after"), tmux.File("before")) << "stty -g changed";
      continue;
    }
    tmux.Type("x");
    // The wait goes on until the writer comes; then the data is read.
    const std::string fifo = tmux.dir() + "/in.pip";
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << "the program has the FIFO open for reading";
    const std::string data = "A B\n1 2\n3 4\n5 6\n";
    ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(fd);
    ASSERT_TRUE(tmux.WaitForRow("VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?"));
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitForRow("OUTPUT FILE NAME?"));
    tmux.SendKeys("C-c");
    tmux.SendKeys("Tab");
    ASSERT_TRUE(tmux.WaitForRow("FINISHED"));
    EXPECT_EQ(tmux.File("status"), "0\n");
  }
}

}  // namespace
}  // namespace morvalix::e2e
