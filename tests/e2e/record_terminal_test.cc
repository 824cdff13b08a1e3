// A session on a real terminal (tmux) with /r: what was edited with the terminal's keys is
// recorded as the answers finally accepted, and the record, run as a keystroke script, repeats
// the session.

#include <gtest/gtest.h>

#include <string>

#include "support/file_bytes.h"
#include "support/pane_script.h"
#include "support/process_run.h"
#include "support/record_keys.h"
#include "support/tmux.h"

namespace {

using morvalix::testing::HaveTmux;
using morvalix::testing::InScratchFolderOnceReady;
using morvalix::testing::kConfirmRow;
using morvalix::testing::Tmux;
using morvalix::testing::WaitUntil;
using morvalix::testing::WithStatus;

// Waits in the scratch folder for the data file, then runs the program there with a name to
// edit ready typed.
const std::string kSession = InScratchFolderOnceReady(WithStatus("\"$M\" /iprices.dax /rrec.sh"));

std::string Read(const std::string& path) { return morvalix::testing::FileBytes(path).value_or(""); }

TEST(RecordOnATerminal, TheAnswersAsEditedRepeatTheSession) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux(80, 25, kSession);
  ASSERT_TRUE(tmux.started());
  const std::string dir = tmux.dir();
  morvalix::testing::WriteFile(dir + "/prices.dat", "PRICE QUANT\r\n10 5\r\n20 4\r\n40 2\r\n");
  morvalix::testing::WriteFile(dir + "/ready", "");
  ASSERT_TRUE(tmux.WaitForRow("INPUT FROM FILE (n,Y)?"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("INPUT FILE NAME? prices.dax"));
  tmux.SendKeys("End BSpace");
  tmux.Type("t");
  tmux.SendKeys("Enter Enter");
  tmux.Type("out.dat");
  tmux.SendKeys("Enter");
  tmux.Type("?");
  tmux.SendKeys("Enter Enter");
  tmux.Type("logae");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForRow("LOGAE TRANSFORMATION ON WHICH VARIABLE?"));
  // The confirmation discards keys typed ahead: the cancelling key waits for it.
  tmux.SendKeys("C-c");
  ASSERT_TRUE(tmux.WaitForRow(kConfirmRow));
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitForRow("LOGAE TRANSFORMATION ON WHICH VARIABLE?"));
  tmux.Type("PRICEX");
  tmux.SendKeys("BSpace Enter");
  tmux.Type("lnp");
  tmux.SendKeys("Enter Enter");
  tmux.Type("save");
  tmux.SendKeys("Enter Enter");
  ASSERT_TRUE(WaitUntil([&] { return !tmux.File("status").empty(); })) << testing::PrintToString(tmux.Capture());
  EXPECT_EQ(tmux.File("status"), "0\n");

  const std::string script = Read(dir + "/rec.sh");
  EXPECT_NE(script.find("\nset -- '/iprices.dax' '/u" + dir + "/rec.sh'\n"), std::string::npos) << script;
  EXPECT_EQ(morvalix::testing::RecordedKeys(script), "\n\x1bprices.dat\n\nout.dat\n\nlogae\nPRICE\nlnp\n\nsave\n\n");
  const std::string saved = Read(dir + "/out.dat");
  ASSERT_NE(saved, "");
  // Replayed where the session's out.dat still is: the record sets it aside first.
  const morvalix::testing::ProcessRun replay = morvalix::testing::RunProgram(dir + "/rec.sh", dir, {}, "");
  EXPECT_EQ(replay.exit_code, 0) << replay.output;
  EXPECT_EQ(Read(dir + "/out.dat"), saved);
  EXPECT_EQ(Read(dir + "/out.dat.~1~"), saved);
}

}  // namespace
