/*
 * Types keystrokes into the transformation dialogs and compares what they return, the rows and
 * colours they write and the beeps they give. Each test builds a Menu with the whole typing as one
 * string, then hands its io, its workspace and its recall texts to the dialog under test. Where
 * the typing ends without an accepted answer, the dialog returns no value, and the tests use this
 * to look at the screen after a refusal. Most row numbers are fixed, so a line added to a menu, a
 * help text or a message moves the rows expected after it.
 */
#include "transform/transformation_menu.h"

#include <gtest/gtest.h>

#include "dataio/variable_lookup.h"
#include "dialogs/numeric_entry.h"
#include "dialogs/screen_colours.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeConsole;

// A dialog over a small data set of three variables with three observations. Each value is ten
// times its variable plus its observation, so a number read back tells where it came from: 32 is
// observation 2 of INDEX.
struct Menu : testing::Dialog {
  explicit Menu(std::string_view typing) : Dialog(typing) {
    ws.NumberOfVariables = 3;
    ws.NumberOfObservations = 3;
    ws.name(1) = "PRICE";
    ws.name(2) = "QUANTITY";
    ws.name(3) = "INDEX";
    for (int v = 1; v <= 3; ++v)
      for (int i = 1; i <= 3; ++i) ws.value(v, i) = v * 10 + i;
  }
  Workspace ws;
  // Separate texts for CursorUp: recall goes to the command question, last_answer to the questions
  // for a variable, and both last_answer and real_recall to EnterParameters.
  std::string recall, last_answer, real_recall;
  Column operand;  // the column of the second variable, as EnterParameters fills it
};

// The menu of `m` in the extended mode.
Menu& Extended(Menu& m) {
  // Changes m itself and returns the same object, so a call can switch the mode inside its
  // argument list while the other arguments still name m directly.
  m.io.mode = ExtendedMode;
  return m;
}

TEST(SelectTransformation, WholeWordsInAnyCase) {
  const struct {
    const char* typing;
    Command command;
    int refusals;
  } cases[] = {
      {"logae\n", Command::Logae, 0},      {"LogAe\n", Command::Logae, 0},
      {"save\n", Command::Save, 0},        {"break\n", Command::Break, 0},
      {"LOG\nlagld\n", Command::Lagld, 1}, {"LOGAE \n LOGAE\nDefla\n", Command::Defla, 2},
  };
  // The whole word must match, in upper or lower case. LOG is refused as a mere beginning, and a
  // blank before or after LOGAE makes it unknown, so the last row gives two beeps before Defla is
  // taken.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typing);
    Menu m(c.typing);
    const auto command = SelectTransformation(m.io, m.recall, m.ws);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(*command, c.command);
    EXPECT_EQ(m.console.beeps, c.refusals);
  }
  // No known word follows here, so the call ends without a command and leaves the menu, the
  // refusal and the second question on the screen.
  Menu m("LOGAE \nx\n");
  EXPECT_FALSE(SelectTransformation(m.io, m.recall, m.ws).has_value());
  // Rows 0 and 1 are the menu and row 2 is the first question, so the refusal stands in row 3.
  const auto rows = m.console.Rows();
  EXPECT_EQ(rows[0], "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD");
  EXPECT_EQ(rows[1], "SAVE  BREAK");
  EXPECT_EQ(rows[3], "UNKNOWN TRANSFORMATION OR ACTION LOGAE");
  EXPECT_EQ(rows[4], "SELECT TRANSFORMATION OR ACTION? x") << "the menu is not written again";
  // The coloured text keeps the blank after LAGLD that the rows above are compared without, so the
  // two forms of the menu differ by that blank.
  EXPECT_EQ(m.console.TextInColour(MenuColour),
            "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD \nSAVE  BREAK\n");
}

TEST(SelectTransformation, HelpListsTheVariablesAndTheMenuAgain) {
  Menu m("?\n<Up>\nsave\n");
  EXPECT_EQ(*SelectTransformation(m.io, m.recall, m.ws), Command::Save);
  const auto rows = m.console.Rows();
  // Asserted before the indexing below, since reading a vector past its end is undefined.
  ASSERT_GE(rows.size(), 18u);
  // The question with "?" is row 2, the help fills the twelve rows 3 to 14, and the names and the
  // menu follow before the question is asked again.
  EXPECT_EQ(rows[3], "Select from the list above the transformation you wish to perform.");
  EXPECT_EQ(rows[14], "Line editing: Keys BackSpace, Del, CrLf, CrRg, PgUp, Home, End, and Esc.");
  EXPECT_EQ(rows[15], "        PRICE     QUANTITY        INDEX");
  EXPECT_EQ(rows[16], "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD");
  EXPECT_EQ(m.console.beeps, 2) << "\"?\" is not kept for CursorUp; the empty answer is refused";
}

TEST(SelectTransformation, TheExtendedMenu) {
  const struct {
    const char* typing;
    Command command;
  } cases[] = {
      {"ldiff\n", Command::Ldiff}, {"PChng\n", Command::Pchng}, {"SDIFF\n", Command::Sdiff},
      {"rebas\n", Command::Rebas}, {"movav\n", Command::Movav}, {"undo\n", Command::Undo},
      {"Logae\n", Command::Logae}, {"break\n", Command::Break},
  };
  // The words of the standard menu, such as Logae and break, stay valid beside the new ones.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typing);
    Menu m(c.typing);
    EXPECT_EQ(SelectTransformation(Extended(m).io, m.recall, m.ws), c.command);
    EXPECT_EQ(m.console.beeps, 0);
  }
  Menu m("UNDO \nx\n");
  EXPECT_FALSE(SelectTransformation(Extended(m).io, m.recall, m.ws).has_value());
  const auto rows = m.console.Rows();
  // The extended menu takes three rows instead of two, which puts the question in row 3 and the
  // refusal in row 4.
  EXPECT_EQ(rows[0], "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD");
  EXPECT_EQ(rows[1], "LDIFF PCHNG SDIFF REBAS MOVAV");
  EXPECT_EQ(rows[2], "SAVE  BREAK  UNDO");
  EXPECT_EQ(rows[4], "UNKNOWN TRANSFORMATION OR ACTION UNDO");
  EXPECT_EQ(
      m.console.TextInColour(MenuColour),
      "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD \nLDIFF PCHNG SDIFF REBAS MOVAV \nSAVE  BREAK  UNDO\n");
}

TEST(SelectTransformation, TheExtendedWordsAreUnknownOtherwise) {
  // These six words exist only in the extended mode. The refusal repeats the word as it was typed,
  // in its own case, and save then ends the dialog.
  for (const char* word : {"ldiff", "PCHNG", "sdiff", "rebas", "movav", "undo"}) {
    SCOPED_TRACE(word);
    Menu m(std::string(word) + "\nsave\n");
    EXPECT_EQ(SelectTransformation(m.io, m.recall, m.ws), Command::Save);
    EXPECT_EQ(m.console.Rows()[3], "UNKNOWN TRANSFORMATION OR ACTION " + std::string(word));
    EXPECT_EQ(m.console.beeps, 1);
  }
}

TEST(SelectTransformation, TheExtendedHelpNamesTheNewWords) {
  Menu m("?\nundo\n");
  EXPECT_EQ(SelectTransformation(Extended(m).io, m.recall, m.ws), Command::Undo);
  const auto rows = m.console.Rows();
  // Rows 0 to 2 are the menu and row 3 the question, so the help is the nineteen rows 4 to 22. A
  // help line more or less must change this range and the rows checked below it.
  const std::vector<std::string> help(rows.begin() + 4, rows.begin() + 23);
  EXPECT_EQ(help.front(), "Select from the list above the transformation you wish to perform.");
  EXPECT_EQ(help[1], "Alternatively choose an action (save, break or undo). Save is for saving your");
  EXPECT_EQ(help[12], "LDIFF is ln(x(i))-ln(x(i-k)),      i.e. the log-difference at lag k.");
  EXPECT_EQ(help[16], "MOVAV is the mean of k terms,      i.e. a centred moving average around x(i).");
  EXPECT_EQ(help.back(), "Line editing: Keys BackSpace, Del, CrLf, CrRg, PgUp, Home, End, and Esc.");
  std::string help_text;
  for (const std::string& line : help) {
    EXPECT_LE(line.size(), 79u) << line;
    help_text += line + "\n";
  }
  // The lines joined again must equal all text written in HelpColour, so no help can stand outside
  // the range taken above.
  EXPECT_EQ(m.console.TextInColour(HelpColour), help_text);
  EXPECT_EQ(rows[23], "        PRICE     QUANTITY        INDEX");
  EXPECT_EQ(rows[24], "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD");
  EXPECT_EQ(rows[25], "LDIFF PCHNG SDIFF REBAS MOVAV");
}

TEST(EnterParameters, TheSeriesQuestions) {
  const struct {
    Command command;
    const char* typing;
    std::int16_t parameter;
    std::vector<std::string> rows;
  } cases[] = {
      {Command::Ldiff,
       "0\n25\n4\n",
       4,
       {"LAG (1 TO 24)? 0", "MINIMUM 1 MAXIMUM 24", "LAG (1 TO 24)? 25", "MINIMUM 1 MAXIMUM 24", "LAG (1 TO 24)? 4"}},
      {Command::Pchng, "12\n", 12, {"LAG (1 TO 24)? 12"}},
      {Command::Sdiff, "four\n1\n", 1, {"LAG (1 TO 24)? four", "ERROR IN INTEGER VALUE", "LAG (1 TO 24)? 1"}},
      {Command::Rebas,
       "4\n3\n",
       3,
       {"BASE OBSERVATION (1 TO 3)? 4", "MINIMUM 1 MAXIMUM 3", "BASE OBSERVATION (1 TO 3)? 3"}},
      {Command::Movav,
       "1\n26\n25\n",
       25,
       {"TERMS (2 TO 25)? 1", "MINIMUM 2 MAXIMUM 25", "TERMS (2 TO 25)? 26", "MINIMUM 2 MAXIMUM 25",
        "TERMS (2 TO 25)? 25"}},
  };
  // The lag runs to 24 and the terms to 25 although the data set has three observations; only the
  // base observation takes its upper bound from the data, here 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typing);
    Menu m(c.typing);
    const auto p = EnterParameters(m.io, c.command, m.ws, m.operand, m.last_answer, m.real_recall);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->TransformationCommand, c.command);
    EXPECT_EQ(p->IntegerParameter, c.parameter);
    std::vector<std::string> expected = c.rows;
    // The line end after the accepted answer leaves one empty row at the bottom.
    expected.push_back("");
    EXPECT_EQ(m.console.Rows(), expected);
    // Each refusal writes a question and a message and the accepted answer only a question, so
    // five rows halve to 2 beeps and a single row to 0.
    EXPECT_EQ(m.console.beeps, static_cast<int>(c.rows.size() / 2));
  }
}

// Where the capacity is memory, the lags, terms and bases reach as far as the data set, past
// 24, 25 and the 16-bit integers of the standard mode.
TEST(EnterParameters, TheRangesFollowALargeDataSetInTheExtendedMode) {
  const struct {
    Command command;
    const char* typing;
    // An int, because 39999 and 40000 lie above 32767, the highest std::int16_t.
    int parameter;
    std::vector<std::string> rows;
  } cases[] = {
      {Command::Lagld, "-40000\n-39999\n", -39999,
       {"LAG (-39999 TO 39999)? -40000", "MINIMUM -39999 MAXIMUM 39999", "LAG (-39999 TO 39999)? -39999"}},
      {Command::Pchng, "0\n39999\n", 39999,
       {"LAG (1 TO 39999)? 0", "MINIMUM 1 MAXIMUM 39999", "LAG (1 TO 39999)? 39999"}},
      {Command::Rebas, "40001\n40000\n", 40000,
       {"BASE OBSERVATION (1 TO 40000)? 40001", "MINIMUM 1 MAXIMUM 40000", "BASE OBSERVATION (1 TO 40000)? 40000"}},
      {Command::Movav, "40001\n2147483648\n365\n", 365,
       {"TERMS (2 TO 40000)? 40001", "MINIMUM 2 MAXIMUM 40000", "TERMS (2 TO 40000)? 2147483648",
        "ERROR IN INTEGER VALUE", "TERMS (2 TO 40000)? 365"}},
  };
  // 2147483648 is one more than the highest 32-bit integer, so it is refused as no integer at all,
  // while 40001 is read and then fails the range.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typing);
    Menu m(c.typing);
    m.io.mode = ExtendedMode;
    // Only the count is raised. The bounds follow from it: 39999, one less than the count, for the
    // lags, and 40000 for the base and the terms.
    m.ws.NumberOfObservations = 40000;
    const auto p = EnterParameters(m.io, c.command, m.ws, m.operand, m.last_answer, m.real_recall);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->IntegerParameter, c.parameter);
    std::vector<std::string> expected = c.rows;
    expected.push_back("");
    EXPECT_EQ(m.console.Rows(), expected);
  }
}

// Apart from "?", a series question answers as the integer questions do, CursorUp and Ctrl+C
// included.
TEST(EnterParameters, TheSeriesQuestionsEditAsTheIntegerQuestions) {
  // No expected value is written here: the plain integer question gets the same typing and serves
  // as the model. Each typing has to end in an accepted answer in both dialogs.
  for (const char* typing : {"30\n<Up>7\n", "abc\n<Up><BS><BS><BS>7\n", "<CtrlC>x7\n", "<CtrlC>x<Up>7\n", "+07\n"}) {
    SCOPED_TRACE(typing);
    Menu series(typing);
    const auto p =
        EnterParameters(series.io, Command::Sdiff, series.ws, series.operand, series.last_answer, series.real_recall);
    Menu integer(typing);
    const auto v = EnterIntegerInRange(integer.io, "LAG (1 TO 24)? ", 1, 24);
    ASSERT_TRUE(p.has_value());
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(p->IntegerParameter, *v);
    EXPECT_EQ(series.console.Text(), integer.console.Text());
    // Compares the row of each beep as well as their number, so a beep given at another moment
    // fails too.
    EXPECT_EQ(series.console.beep_rows, integer.console.beep_rows);
  }
}

TEST(EnterParameters, EachSeriesQuestionHasItsHelp) {
  const struct {
    Command command;
    const char* prompt;
    const char* first_help_line;
    std::size_t help_lines;
  } cases[] = {
      {Command::Ldiff, "LAG (1 TO 24)? ",
       "Enter an integer value from 1 to 24, the lag k.", 4},
      {Command::Rebas, "BASE OBSERVATION (1 TO 3)? ",
       "Enter an integer value, the number of the base observation b at which the", 3},
      {Command::Movav, "TERMS (2 TO 25)? ",
       "Enter an integer value from 2 to 25, the number of terms k of the average.", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    // The recalled "?" has to be deleted before the 3, an answer that lies in all three ranges.
    Menu m("?\n<Up><BS>3\n");
    const auto p = EnterParameters(m.io, c.command, m.ws, m.operand, m.last_answer, m.real_recall);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->IntegerParameter, 3) << "CursorUp brings back the \"?\"";
    const auto rows = m.console.Rows();
    // Three rows besides the help: the question with "?", the question with 3 and the empty row at
    // the end.
    ASSERT_EQ(rows.size(), c.help_lines + 3);
    EXPECT_EQ(rows[0], std::string(c.prompt) + "?");
    EXPECT_EQ(rows[1], c.first_help_line);
    EXPECT_EQ(rows[c.help_lines + 1], std::string(c.prompt) + "3");
    std::string help;
    for (std::size_t i = 1; i <= c.help_lines; ++i) {
      EXPECT_LE(rows[i].size(), 79u);
      help += rows[i] + "\n";
    }
    EXPECT_EQ(m.console.TextInColour(HelpColour), help);
    EXPECT_EQ(m.console.beeps, 0);
  }
}

TEST(EnterParameters, EachCommandAsksItsOwnQuestion) {
  {
    // ROOTS takes neither 1, -1 nor 0, which gives the three beeps, and then accepts -2.
    Menu m("1\n-1\n0\n-2\n");
    const auto p = EnterParameters(m.io, Command::Roots, m.ws, m.operand, m.last_answer, m.real_recall);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->TransformationCommand, Command::Roots);
    EXPECT_EQ(p->IntegerParameter, -2);
    EXPECT_EQ(m.console.beeps, 3);
    EXPECT_EQ(m.console.Rows()[1], "INVALID ROOT");
  }
  {
    // The upper bound itself is accepted, half a unit more is not. IntegerParameter stays at -1
    // because SCALE reads only the factor.
    Menu m("1000000.5\n1000000\n");
    const auto p = EnterParameters(m.io, Command::Scale, m.ws, m.operand, m.last_answer, m.real_recall);
    EXPECT_EQ(p->ScaleFactor, 1000000.0);
    EXPECT_EQ(p->IntegerParameter, -1);
    EXPECT_EQ(m.console.Rows()[0], "SCALING FACTOR (-1000000.0 TO 1000000.0)? 1000000.5");
  }
  {
    // LookUpVariable gives n and end results of their own, but this question has no use for them
    // and refuses both as unknown names. The "?" costs no beep, which leaves two.
    Menu m("n\nend\n?\nindex\n");
    const auto p = EnterParameters(m.io, Command::Multi, m.ws, m.operand, m.last_answer, m.real_recall);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(m.operand.value(2), 32.0) << "the second variable's column";
    EXPECT_EQ(p->OperandVariable, 3);
    const auto rows = m.console.Rows();
    EXPECT_EQ(rows[0], "MULTIPLICATION BY WHICH VARIABLE? n");
    EXPECT_EQ(rows[1], "VARIABLE N NOT FOUND");
    EXPECT_EQ(rows[3], "VARIABLE END NOT FOUND");
    EXPECT_EQ(rows[5], "Select from the list above the variable which will be used for multiplying.");
    EXPECT_EQ(m.console.beeps, 2);
  }
  {
    // DIFFE asks nothing, so empty typing is enough and the screen stays empty.
    Menu m("");
    const auto p = EnterParameters(m.io, Command::Diffe, m.ws, m.operand, m.last_answer, m.real_recall);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->IntegerParameter, -1);
    EXPECT_EQ(m.operand.value(3), 13.0) << "variable 1 by default";
    EXPECT_EQ(p->OperandVariable, 1);
    EXPECT_EQ(m.console.Text(), "");
  }
  {
    // The answer is no integer and nothing follows it, so no parameters come back.
    Menu m("DEFLATION\n");
    EXPECT_FALSE(EnterParameters(m.io, Command::Lagld, m.ws, m.operand, m.last_answer, m.real_recall).has_value());
    EXPECT_EQ(m.console.Rows()[0], "LAG (-24 TO 24)? DEFLATION");
  }
}

TEST(SelectSourceVariable, TheQuestionNamesTheCommand) {
  Menu m("n\n?\nquantity\n");
  // The result is the number of the variable, counted from 1, so quantity gives 2.
  EXPECT_EQ(SelectSourceVariable(m.io, Command::Defla, m.ws, m.last_answer), 2);
  const auto rows = m.console.Rows();
  ASSERT_GE(rows.size(), 8u);
  EXPECT_EQ(rows[0], "DEFLA TRANSFORMATION ON WHICH VARIABLE? n");
  EXPECT_EQ(rows[1], "VARIABLE N NOT FOUND");
  EXPECT_EQ(rows[3], "Select from the list above the variable you want to transform.");
  EXPECT_EQ(rows[7], "DEFLA TRANSFORMATION ON WHICH VARIABLE? quantity");
  EXPECT_EQ(m.console.beeps, 1);
}

TEST(VariableLimitReached, OnlyAtTwentyFiveVariablesInTheStandardMode) {
  Menu m("");
  // A gauge with nothing available: with 24 variables the answer is still no, so memory plays no
  // part in the standard mode.
  testing::FakeMemoryGauge memory(0);
  m.ws.NumberOfVariables = 24;
  EXPECT_FALSE(VariableLimitReached(m.io, m.ws, memory));
  EXPECT_EQ(m.console.Text(), "");
  m.ws.NumberOfVariables = 25;
  EXPECT_TRUE(VariableLimitReached(m.io, m.ws, memory));
  EXPECT_EQ(
      m.console.Text(),
      "THE DATA CONTAINS THE MAXIMUM OF 25 VARIABLES\n\nNO FURTHER TRANSFORMATION POSSIBLE, SELECT SAVE OR BREAK\n");
  EXPECT_EQ(m.console.beeps, 1);
}

TEST(VariableLimitReached, OnlyWhenMemoryRunsOutInTheExtendedMode) {
  Menu m("");
  m.io.mode = ExtendedMode;
  m.ws.HoldVariables(2000);
  // Far beyond 25 variables, yet not refused while 1 GiB is available.
  m.ws.NumberOfVariables = 2000;
  m.ws.NumberOfObservations = 1000000;
  testing::FakeMemoryGauge plenty(std::int64_t{1} << 30);
  EXPECT_FALSE(VariableLimitReached(m.io, m.ws, plenty));
  EXPECT_EQ(m.console.Text(), "");
  // A column of a million observations and its working copy: 2 x (8,000,000 + 125,008) bytes.
  testing::FakeMemoryGauge short_of(3 << 20);
  // The new variable needs 16,250,016 bytes and only 3,145,728 are there.
  EXPECT_TRUE(VariableLimitReached(m.io, m.ws, short_of));
  EXPECT_EQ(m.console.Text(),
            "NOT ENOUGH MEMORY FOR A NEW VARIABLE OF 1000000 OBSERVATIONS: NEEDS 16 MB, 3 MB AVAILABLE\n\n"
            "NO FURTHER TRANSFORMATION POSSIBLE, SELECT SAVE OR BREAK\n");
  EXPECT_EQ(m.console.beeps, 1);
}

TEST(LookUpVariable, NamesNAndEnd) {
  const struct {
    const char* typing;
    int index;
    const char* message;
  } cases[] = {
      {"price\n", 1, nullptr},
      {"Quantity   \n", 2, nullptr},
      {"n\n", AnsweredN, nullptr},
      {"end\n", AnsweredEnd, nullptr},
      {" PRICE\nindex\n", 3, "VARIABLE  PRICE NOT FOUND"},
      {"\nindex\n", 3, "NO VARIABLE"},
      {"PRICEPRICEPRICE\nprice\n", 1, "VARIABLE PRICEPRICEPRICE NOT FOUND"},
  };
  // Blanks after a name are ignored but a blank before it is not, unlike the command question,
  // which refuses both. AnsweredN and AnsweredEnd take the place of a variable number, and the
  // caller decides what they mean.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typing);
    Menu m(c.typing);
    const auto choice =
        LookUpVariable(m.io, "LOGAE TRANSFORMATION ON WHICH VARIABLE? ", m.ws, m.last_answer, HelpLines({"help"}));
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->index, c.index);
    // A null message marks typing accepted at once; otherwise the refusal is in row 1, under the
    // first question.
    if (c.message != nullptr) {
      EXPECT_EQ(m.console.Rows()[1], c.message);
      EXPECT_EQ(m.console.beeps, 1);
    }
  }
  Menu m("?\nindex\n");
  m.last_answer = "prices.dat";
  const auto choice = LookUpVariable(m.io, "Q? ", m.ws, m.last_answer, HelpLines({"the help"}));
  EXPECT_EQ(choice->index, 3);
  EXPECT_EQ(m.console.Rows()[1], "the help") << "\"?\" shows the help and asks again";
  EXPECT_EQ(m.last_answer, "index") << "\"?\" left the recall text as it was";
  // The blanks ignored in the comparison still stay in the recall text.
  Menu k("price  \n");
  (void)LookUpVariable(k.io, "Q? ", k.ws, k.last_answer, HelpLines({"the help"}));
  EXPECT_EQ(k.last_answer, "price  ") << "kept as typed";
}

}  // namespace
}  // namespace morvalix
