// The keyboard of a terminal, in tmux, where the screen is not the program's own: its standard
// output piped on, or TERM=dumb. The keys are still read in raw mode: nothing is echoed twice and
// Ctrl+C asks whether to abort. And on the terminal console, a wait for a FIFO's writer is left
// with Ctrl+C and the abort question, as at any question.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pane_script.h"
#include "support/tmux.h"

namespace morvalix::e2e {
namespace {

using testing::BetweenSettings;
using testing::HaveTmux;
using testing::InScratchFolder;
using testing::kConfirmRow;
using testing::Tmux;
using testing::WaitUntil;
using testing::WithStatus;

TEST(KeyboardInTmux, KeysComeFromTheTerminalInRawModeWhateverTheScreenIs) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const struct {
    const char* name;
    std::string run;
  } cases[] = {
      {"standard output piped", "{\n" + WithStatus("\"$M\"") + "} | cat\n"},
      {"TERM=dumb", WithStatus("TERM=dumb \"$M\"")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tmux tmux(80, 25, BetweenSettings(c.run));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.WaitForRow("INPUT FROM FILE (n,Y)?"));
    // One answer, shown once: the terminal echoes nothing of its own.
    tmux.Type("n");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitForRow("VARIABLES>"));
    EXPECT_EQ(tmux.RowsFrom("INPUT FROM FILE (n,Y)? n", 2),
              (std::vector<std::string>{"INPUT FROM FILE (n,Y)? n", "VARIABLES>"}));
    // Ctrl+C is a key, not a signal: the abort question, then a cancel, then a confirmation.
    tmux.SendKeys("C-c");
    ASSERT_TRUE(tmux.WaitForRow(kConfirmRow));
    tmux.Type("x");
    ASSERT_TRUE(WaitUntil([&] { return tmux.RowsThatAre("VARIABLES>") == 2; }));
    EXPECT_EQ(tmux.RowsFrom(kConfirmRow, 2), (std::vector<std::string>{kConfirmRow, "VARIABLES>"}));
    tmux.SendKeys("C-c");
    ASSERT_TRUE(WaitUntil([&] { return tmux.RowsThatAre(kConfirmRow) == 2; }));
    tmux.SendKeys("Tab");
    ASSERT_TRUE(tmux.WaitForRow("FINISHED"));
    EXPECT_EQ(tmux.File("status"), "0\n");
    EXPECT_FALSE(tmux.File("before").empty());
    EXPECT_EQ(tmux.File("after"), tmux.File("before")) << "stty -g changed";
  }
}

TEST(KeyboardInTmux, AWaitForAFifosWriterIsLeftWithCtrlC) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string script = InScratchFolder("mkfifo in.pip\n" + BetweenSettings(WithStatus("\"$M\" /iin.pip")));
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
    ASSERT_TRUE(tmux.WaitForRow(kConfirmRow));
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
