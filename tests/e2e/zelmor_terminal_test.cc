// zelmor on a real terminal inside tmux: a data file full of escape sequences steers nothing, and
// the overwrite question takes the whole typed line, leaving nothing of it for the shell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pane_script.h"
#include "support/tmux.h"

namespace {

using morvalix::testing::HaveTmux;
using morvalix::testing::InScratchFolder;
using morvalix::testing::Tmux;

TEST(ZelmorInTmux, ADataFileCannotSteerTheTerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // Names that set the title, hide the cursor, write the clipboard and change the colour, the
  // same in 8-bit form, and a row of them that is no number.
  const std::string body =
      "tmux set-option -g set-clipboard on\n"
      "printf '\\033]0;PWNED\\007X \\033[?25lY \\033]52;c;cHduZWQ=\\007Z \\033[31mW \\302\\2352;PWNED\\007V\\n"
      "1 2 3 4 5\\n\\033]2;PWNED\\007\\033[?25l\\033[41m\\n' > steer.dat\n"
      "tmux display-message -p '#{pane_title}' > title.before\n"
      "\"$Z\" steer.dat\n"
      "echo \"EXIT $?\"\n"
      "tmux display-message -p '#{pane_title}' > title.after\n"
      "tmux display-message -p '#{cursor_flag}' > cursor\n"
      "tmux list-buffers > buffers\n"
      "echo DONE\n"
      "sleep 600\n";
  Tmux tmux(100, 25, InScratchFolder(body));
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.WaitForRow("DONE")) << tmux.PaneOutput();
  EXPECT_TRUE(tmux.WaitForRow("EXIT 1"));
  EXPECT_EQ(tmux.File("title.after"), tmux.File("title.before"));
  EXPECT_EQ(tmux.File("cursor"), "1\n");
  EXPECT_EQ(tmux.File("buffers"), "");
  for (const std::string& row : tmux.Capture(true)) EXPECT_EQ(row.find('\x1b'), std::string::npos) << row;
  // What the data held is shown as text.
  const auto name = [](const std::string& shown) {
    return " " + shown + std::string(shown.size() < 17 ? 17 - shown.size() : 0, ' ') + " ";
  };
  EXPECT_TRUE(tmux.WaitForRow(name("\\x1b]0;PWNED\\x07X") + name("\\x1b[?25lY") + name("\\x1b]52;c;cHduZWQ=\\x07Z") +
                              name("\\x1b[31mW") + "&"))
      << tmux.PaneOutput();
  EXPECT_TRUE(tmux.WaitForRow(" \\xc2\\x9d2;PWNED\\x07V"));
  EXPECT_TRUE(tmux.WaitForRow("* Line 003 Not a number   :'\\x1b]2;PWNED\\x07\\x1b[?25l\\x1b[41m'"));
}

TEST(ZelmorInTmux, TheOverwriteAnswerIsTheWholeTypedLine) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct AnswerCase {
    std::string typed;
    std::string exit_row;
    std::string out;
  };
  const std::vector<AnswerCase> cases = {
      {"nope", "EXIT 1", "keep\n"},
      {"yes please", "EXIT 0", " X                 \n 1.000000000000000 \n"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string body =
        "printf 'X\\n1\\n' > in.dat\n"
        "printf 'keep\\n' > out.dat\n"
        "\"$Z\" in.dat out.dat\n"
        "echo \"EXIT $?\"\n"
        "read line\n"
        "echo \"SHELL GOT [$line]\"\n"
        "sleep 600\n";
    Tmux tmux(80, 25, InScratchFolder(body));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.WaitForRow("Output file 'out.dat' already exist, owerwrite it? (Y,n)")) << tmux.PaneOutput();
    tmux.Type(c.typed);
    tmux.SendKeys("Enter");
    EXPECT_TRUE(tmux.WaitForRow(c.exit_row)) << tmux.PaneOutput();
    tmux.Type("next");
    tmux.SendKeys("Enter");
    EXPECT_TRUE(tmux.WaitForRow("SHELL GOT [next]")) << tmux.PaneOutput();
    EXPECT_EQ(tmux.File("out.dat"), c.out);
  }
}

}  // namespace
