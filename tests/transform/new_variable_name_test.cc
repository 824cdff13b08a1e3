#include "transform/new_variable_name.h"

#include <gtest/gtest.h>

#include "dialogs/screen_colours.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeConsole;

// Two variables, PRICE and QUANT, and the column of a third already computed.
struct Naming : testing::Dialog {
  explicit Naming(std::string_view typing) : Dialog(typing) {
    ws.NumberOfVariables = 3;
    ws.name(1) = "PRICE";
    ws.name(2) = "QUANT";
    ws.name(3) = "STALE";  // what the slot held before: never compared with
  }
  // True when the program goes on after the question.
  bool Ask() {
    io.mode = extended ? ExtendedMode : StandardMode;
    return NameNewVariable(io, "NAME FOR THE NEW VARIABLE? ", 2, ws, recall) == Flow::Continue;
  }
  // Everything written, blanks at the ends of rows included.
  std::string Written() const {
    std::string text;
    for (const auto& w : console.writes) text += w.text;
    return text;
  }

  Workspace ws;
  std::string recall;
  bool extended = false;
};

TEST(NameNewVariable, AnUnderscoreIsALetterOfANameInTheExtendedModeOnly) {
  Naming standard("ln_x\nlnx\n");
  ASSERT_TRUE(standard.Ask());
  EXPECT_EQ(standard.ws.name(3), "LNX");
  EXPECT_NE(standard.Written().find("ILLEGAL CHARACTER _"), std::string::npos);

  Naming extended("ln_x\n");
  extended.extended = true;
  ASSERT_TRUE(extended.Ask());
  EXPECT_EQ(extended.ws.name(3), "ln_x") << "as typed";
  EXPECT_EQ(extended.console.beeps, 0);
}

TEST(NameNewVariable, EachRuleRefusesWithItsMessageABeepAndTheQuestionAgain) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"abcdefghijk", "NAME EXCEEDS 10 CHARACTERS"},
      {"abcdefghij k", "NAME EXCEEDS 10 CHARACTERS"},
      {"end", "Name END is reserved"},
      {"N", "Name N is reserved"},
      {"Loppu", "Name LOPPU is reserved"},
      {"residual2", "Name RESIDUAL2 is reserved"},
      {"regressedx", "Name REGRESSEDX is reserved"},
      {"price", "DUPLICATE NAME PRICE"},
      {"Quant  ", "DUPLICATE NAME QUANT"},
      {"", "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED"},
      {"   ", "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED"},
      {"1992", "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED"},
      {"ln x", "ILLEGAL CHARACTER  "},
      {"ln,x", "ILLEGAL CHARACTER ,"},
      {" lnx", "ILLEGAL CHARACTER  "},
      {"ln-x", "ILLEGAL CHARACTER -"},
      {"ln.x", "ILLEGAL CHARACTER ."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.typed + "\"");
    Naming n(std::string(c.typed) + "\nlnx\n");
    ASSERT_TRUE(n.Ask());
    EXPECT_EQ(n.ws.name(3), "LNX");
    const auto rows = n.console.Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].substr(0, 26), "NAME FOR THE NEW VARIABLE?");
    // Compared with its blanks: the message for a blank ends in one.
    EXPECT_NE(n.Written().find(std::string(c.message) + "\n"), std::string::npos) << n.Written();
    EXPECT_EQ(rows[1], std::string(c.message).substr(0, std::string(c.message).find_last_not_of(' ') + 1));
    EXPECT_EQ(rows[2], "NAME FOR THE NEW VARIABLE? lnx");
    ASSERT_EQ(n.console.beeps, 1);
    EXPECT_EQ(n.console.beep_rows[0], 2) << "the beep follows the message";
    EXPECT_EQ(n.recall, "lnx");
  }
}

TEST(NameNewVariable, AcceptedNamesAreStoredInUpperCase) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"lnx", "LNX"},     {"lnx   ", "LNX"},      {"abcdefghij", "ABCDEFGHIJ"}, {"abcdefghij  ", "ABCDEFGHIJ"},
      {"x1992", "X1992"}, {"1992x", "1992X"},     {"stale", "STALE"},  // the slot's old name belongs to no variable
      {"ENDE", "ENDE"},   {"residua", "RESIDUA"}, {"\x84r", "\x8eR"},  // a lower-case a-umlaut becomes the capital
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Naming n(std::string(c.typed) + "\n");
    ASSERT_TRUE(n.Ask());
    EXPECT_EQ(n.ws.name(3), c.stored);
    EXPECT_EQ(n.console.beeps, 0);
    EXPECT_EQ(n.recall, c.typed) << "the answer as typed is recalled";
    EXPECT_EQ(n.ws.name(1), "PRICE");
    EXPECT_EQ(n.ws.name(2), "QUANT");
  }
}

TEST(NameNewVariable, QuestionMarkShowsTheHelpAndAsksAgain) {
  Naming n("?\n<Up>\n");
  n.recall = "before";
  ASSERT_TRUE(n.Ask());
  EXPECT_EQ(n.ws.name(3), "BEFORE") << "the help request is no answer: the recall text stays";
  EXPECT_EQ(n.console.Rows()[0], "NAME FOR THE NEW VARIABLE? ?");
  EXPECT_EQ(n.console.Rows()[1], "A transformation will leave the values of the original variable unchanged.");
  EXPECT_EQ(n.console.Rows()[5], "NAME FOR THE NEW VARIABLE? before");

  // "?" with a blank after it is an answer like any other, and no name.
  Naming blank("? \nq\n");
  ASSERT_TRUE(blank.Ask());
  EXPECT_EQ(blank.console.Rows()[1], "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED");
  EXPECT_EQ(blank.ws.name(3), "Q");

  FakeConsole help;
  HelpNewVariableName(help);
  EXPECT_EQ(help.TextInColour(HelpColour),
            "A transformation will leave the values of the original variable unchanged.\n"
            "The transformed values are assigned to a new variable. Give the new,\n"
            "transformed variable a new, unique name. The program will check that the new\n"
            "name is acceptable\n");
  EXPECT_EQ(help.foreground, TextColour);
}

TEST(NameNewVariable, TheRecallTextAndTheAbortRequest) {
  // CursorUp brings back the refused answer as typed, to be corrected.
  Naming n("ln x\n<Up><Left><BS>\n");
  ASSERT_TRUE(n.Ask());
  EXPECT_EQ(n.ws.name(3), "LNX");
  EXPECT_EQ(n.recall, "lnx");

  // Ctrl+C, a cancel, and the same question again; Ctrl+C and Tab end the program.
  Naming cancelled("<CtrlC>x<Enter>lnx\n");
  ASSERT_TRUE(cancelled.Ask());
  EXPECT_EQ(cancelled.ws.name(3), "LNX");
  Naming confirmed("<CtrlC><Tab>");
  EXPECT_FALSE(confirmed.Ask());
  EXPECT_EQ(confirmed.ws.name(3), "STALE");
  Naming ended("");
  EXPECT_FALSE(ended.Ask());
}

}  // namespace
}  // namespace morvalix
