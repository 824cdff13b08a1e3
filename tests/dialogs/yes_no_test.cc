/*
 * Checks the yes-or-no questions and the help texts shown on the way. AskYesNo takes scripted keys
 * from a fake console and repeats the question until it gets a single Y or N in either case, or an
 * empty line for the default; a ? shows help, and a confirmed abort gives no answer. The prompt
 * shows the default in upper case. The last test writes the help texts straight to a console and
 * compares frames, rows and colours.
 */
#include "dialogs/yes_no.h"

#include <gtest/gtest.h>

#include "dialogs/help_texts.h"
#include "dialogs/screen_colours.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeConsole;

using Asking = testing::Dialog;

// The full reminder, shown when the default is Y or N. With another default, such as X, the part
// about Enter is left out.
const std::string kReminder = "Type N or Y or ? or just press Enter (for the Upper-case choice)";

TEST(AskYesNo, AnswersAndDefaults) {
  const struct {
    const char* typing;
    char default_letter;
    bool yes;
  } cases[] = {
      {"<Enter>", 'Y', true},   {"<Enter>", 'N', false}, {"y<Enter>", 'N', true},
      {"n<Enter>", 'Y', false}, {"Y<Enter>", 'N', true}, {"<Enter>", 'y', true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typing) + " default " + c.default_letter);
    Asking a(c.typing);
    const auto yes = AskYesNo(a.io, "AGAIN (from beginning)", c.default_letter);
    ASSERT_TRUE(yes.has_value());
    EXPECT_EQ(*yes, c.yes);
    EXPECT_EQ(a.console.beeps, 0);
  }
}

TEST(AskYesNo, RefusedAnswersAskAgain) {
  for (const char* answer : {"YES", "no", " Y", "Y ", "??"}) {
    SCOPED_TRACE(answer);
    Asking a(std::string(answer) + "<Enter><Enter>");
    const auto yes = AskYesNo(a.io, "OVERWRITE", 'N');
    ASSERT_TRUE(yes.has_value());
    EXPECT_FALSE(*yes);
    EXPECT_EQ(a.console.beeps, 1);
    std::string first = "OVERWRITE (N,y)? " + std::string(answer);
    first.erase(first.find_last_not_of(' ') + 1);  // the screen shows no trailing blanks
    EXPECT_EQ(a.console.Text(), first + "\n" + kReminder + "\nOVERWRITE (N,y)?\n");
  }
  Asking other("x<Enter>y<Enter>");
  // With X as default neither letter is put in upper case, since Enter has no choice to stand for.
  EXPECT_TRUE(*AskYesNo(other.io, "Q", 'X'));
  EXPECT_EQ(other.console.Text(), "Q (n,y)? x\nType N or Y or ?\nQ (n,y)? y\n");
}

TEST(AskYesNo, QuestionMarkIsSelfExplanatory) {
  Asking a("?<Enter><Enter>");
  EXPECT_FALSE(*AskYesNo(a.io, "OVERWRITE", 'N'));
  EXPECT_EQ(a.console.TextInColour(HelpColour), "The item is self-explanatory.\n");
  EXPECT_EQ(a.console.foreground, TextColour);
}

TEST(AskYesNo, RecallHoldsTheLastLineOfTheCall) {
  // After YES is refused, CursorUp brings it back and two deletions leave Y. The beeps are the
  // first CursorUp and the refusal.
  Asking a("<Up>YES<Enter><Up><BS><BS><Enter>");
  EXPECT_TRUE(*AskYesNo(a.io, "Q", 'N'));
  EXPECT_EQ(a.console.beeps, 2) << "the first CursorUp has nothing to bring back";
}

TEST(AskYesNo, CancelledAbortAsksTheSameQuestion) {
  // The x cancels the abort and is used up by that; taken as an answer it would be refused. Rows 1
  // and 2 hold the abort messages, so the question returns in row 3, and Enter gives the default
  // Y.
  Asking a("ab<CtrlC>x<Enter>");
  EXPECT_TRUE(*AskYesNo(a.io, "Q", 'Y'));
  EXPECT_EQ(a.console.Rows()[3], "Q (n,Y)?") << "asked again with an empty line";
  Asking b("<CtrlC><Tab>");
  EXPECT_FALSE(AskYesNo(b.io, "Q", 'Y').has_value());
}

TEST(AskYesNoWithHelp, QuestionMarkShowsTheHelpAndAsksAgain) {
  // The help given by the caller takes the place of the self-explanatory line that plain AskYesNo
  // shows.
  Asking a("?<Enter>n<Enter>");
  const auto answer = AskYesNoWithHelp(a.io, "INPUT FROM FILE", 'Y', HelpLines({"the help"}));
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(*answer);
  EXPECT_EQ(a.console.Text(), "INPUT FROM FILE (n,Y)? ?\nthe help\nINPUT FROM FILE (n,Y)? n\n");
  EXPECT_EQ(a.console.TextInColour(HelpColour), "the help\n");
  EXPECT_EQ(a.console.beeps, 0) << "a help request is no refusal";
  EXPECT_EQ(a.io.Refusals, 0);
}

TEST(HelpTexts, ShownInHelpColourThenBackToText) {
  FakeConsole console;
  HelpNotice(console, StandardMode);
  // The text has 41 characters and a blank at either side, which makes the 43 of the lines above
  // and below it.
  EXPECT_EQ(console.TextInColour(HelpColour), "\xc9" + std::string(43, '\xcd') +
                                                  "\xbb\n\xba Enter ? for information on any item below \xba\n\xc8" +
                                                  std::string(43, '\xcd') + "\xbc\n");
  EXPECT_EQ(console.foreground, TextColour);
  FakeConsole obs;
  HelpObservationEntry(obs, StandardMode);
  const auto rows = obs.Rows();
  ASSERT_EQ(rows.size(), 15u);
  // The corners must stand over the bars of the next row: the words before the first bar take 22
  // columns, and the text between the bars, with its blanks, takes 11.
  EXPECT_EQ(rows[10], std::string(22, ' ') + "\xda" + std::string(11, '\xc4') + "\xbf");
  EXPECT_EQ(rows[11], "To start the analysis \xb3 write END \xb3 after entering your last observation.");
  FakeConsole input;
  HelpInputSource(input);
  // Rows also counts the empty row where the cursor stands after the last line.
  EXPECT_EQ(input.Rows().size(), 16u) << "fifteen lines";
}

}  // namespace
}  // namespace morvalix
