// The screen of the built morvalix: from a keystroke script on standard input plain text with a
// clean end, and on a real terminal inside tmux the banner rows, the notice box, the colours, and
// the terminal as it was found once the program has ended.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pane_script.h"
#include "support/process_run.h"
#include "support/tmux.h"

namespace {

using morvalix::testing::BannerLines;
using morvalix::testing::BetweenSettings;
using morvalix::testing::ExpectBanner;
using morvalix::testing::HaveTmux;
using morvalix::testing::kConfirmRow;
using morvalix::testing::kScrollAfterEnter;
using morvalix::testing::Tmux;

using Outcome = morvalix::testing::ProcessRun;

// Runs morvalix in the source folder with `arguments` and `input` on its standard input.
Outcome RunMorvalix(const std::vector<std::string>& arguments, const std::string& input) {
  return morvalix::testing::RunProgram(MORVALIX_BINARY, SOURCE_DIR, arguments, input);
}

TEST(MorvalixEndToEnd, ScriptOnStandardInputGivesPlainTextAndACleanEnd) {
  const Outcome run = RunMorvalix({"/c15", "/iexamples/prices.dat"}, "y\r\n\r\nn\n");
  EXPECT_EQ(run.exit_code, 1) << "the script ends before the program does";
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
  const std::string start = BannerLines() + "HEAP AVAILABLE: ";
  EXPECT_EQ(run.output.substr(0, start.size()), start);
  EXPECT_NE(run.output.find(", REQUIRED: 85474\n"
                            "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x90"),
            std::string::npos);
  EXPECT_NE(run.output.find("\xe2\x95\x91 Enter ? for information on any item below \xe2\x95\x91\n"),
            std::string::npos);
  // The last line is the closing line.
  const std::size_t last = run.output.rfind('\n', run.output.size() - 2);
  ASSERT_NE(last, std::string::npos);
  const std::string closing = run.output.substr(last + 1);
  EXPECT_EQ(closing.substr(0, 7), " DATE: ");
  EXPECT_NE(closing.find("   ELAPSED: 00:00:"), std::string::npos) << closing;
  EXPECT_EQ(closing.back(), '\n');
}

const std::string kBox = "\xe2\x95\x94" + [] {
  std::string line;
  for (int i = 0; i < 43; ++i) line += "\xe2\x95\x90";
  return line;
}() + "\xe2\x95\x97";

// The run of the program between two records of the terminal's settings, then a marker.
const std::string kNormalRun = BetweenSettings("\"$M\" /iexamples/prices.dat\n", kScrollAfterEnter);

void ExpectLayout(std::vector<std::string> rows) {
  ASSERT_GE(rows.size(), 8u);
  ExpectBanner(rows);
  EXPECT_EQ(rows[3].substr(0, 16), "HEAP AVAILABLE: ");
  EXPECT_NE(rows[3].find(", REQUIRED: 85474"), std::string::npos);
  EXPECT_EQ(rows[4], kBox);
  EXPECT_EQ(rows[5], "\xe2\x95\x91 Enter ? for information on any item below \xe2\x95\x91");
  EXPECT_EQ(rows[7], "INPUT FROM FILE (n,Y)?");
  EXPECT_EQ(rows[8], "You requested program abort");
  EXPECT_EQ(rows[9], kConfirmRow);
  EXPECT_EQ(rows[10].substr(0, 7), " DATE: ");
  EXPECT_EQ(rows[11], "FINISHED");
}

TEST(MorvalixInTmux, LayoutColoursAndTheTerminalAsFoundAfterwards) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (const int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    Tmux tmux(80, rows, kNormalRun);
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.WaitForRow("INPUT FROM FILE (n,Y)?"));
    tmux.SendKeys("C-c");
    ASSERT_TRUE(tmux.WaitForRow(kConfirmRow));
    tmux.SendKeys("Tab");
    ASSERT_TRUE(tmux.WaitForRow("FINISHED"));
    ExpectLayout(tmux.Capture());

    const std::vector<std::string> coloured = tmux.Capture(true);
    EXPECT_EQ(coloured[0].substr(0, 5), "\x1b[93m") << "yellow text";
    EXPECT_EQ(coloured[4].substr(0, 5), "\x1b[96m") << "the notice box in light cyan";

    EXPECT_FALSE(tmux.File("before").empty());
    EXPECT_EQ(tmux.File("after"), tmux.File("before")) << "stty -g changed";

    // With the whole screen scrolling again, the banner scrolls away with the shell's lines:
    // 60 numbers, SCROLLED and the cursor's empty row fill the pane from the bottom.
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitForRow("SCROLLED"));
    const std::vector<std::string> after = tmux.Capture();
    EXPECT_EQ(after.front(), std::to_string(63 - rows));
  }
}

}  // namespace
