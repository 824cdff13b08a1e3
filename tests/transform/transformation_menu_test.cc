#include "transform/transformation_menu.h"

#include <gtest/gtest.h>

#include "dataio/variable_lookup.h"
#include "dialogs/screen_colours.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeConsole;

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
  std::string recall, last_answer, real_recall;
};

TEST(SelectTransformation, WholeWordsInAnyCase) {
  const struct {
    const char* typing;
    const char* command;
    int refusals;
  } cases[] = {
      {"logae\n", "LOGAE", 0}, {"LogAe\n", "LOGAE", 0},   {"save\n", "SAVE", 0}, {"break\n", "BREAK", 0},
      {"LOG\nlagld\n", "LAGLD", 1}, {"LOGAE \n LOGAE\nDefla\n", "DEFLA", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typing);
    Menu m(c.typing);
    const auto command = SelectTransformation(m.io, m.recall, m.ws);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(*command, c.command);
    EXPECT_EQ(m.console.beeps, c.refusals);
  }
  Menu m("LOGAE \nx\n");
  EXPECT_FALSE(SelectTransformation(m.io, m.recall, m.ws).has_value());
  const auto rows = m.console.Rows();
  EXPECT_EQ(rows[0], "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD");
  EXPECT_EQ(rows[1], "SAVE  BREAK");
  EXPECT_EQ(rows[3], "UNKNOWN TRANSFORMATION OR ACTION LOGAE");
  EXPECT_EQ(rows[4], "SELECT TRANSFORMATION OR ACTION? x") << "the menu is not written again";
  EXPECT_EQ(m.console.TextInColour(MenuColour), "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD \nSAVE  BREAK\n");
}

TEST(SelectTransformation, HelpListsTheVariablesAndTheMenuAgain) {
  Menu m("?\n<Up>\nsave\n");
  EXPECT_EQ(*SelectTransformation(m.io, m.recall, m.ws), "SAVE");
  const auto rows = m.console.Rows();
  ASSERT_GE(rows.size(), 18u);
  EXPECT_EQ(rows[3], "Select from the list above the transformation you wish to perform.");
  EXPECT_EQ(rows[14], "Line editing: Keys BackSpace, Del, CrLf, CrRg, PgUp, Home, End, and Esc.");
  EXPECT_EQ(rows[15], "        PRICE     QUANTITY        INDEX");
  EXPECT_EQ(rows[16], "LOGAE LOGAR POWER ROOTS SCALE MULTI DEFLA DIFFE LAGLD");
  EXPECT_EQ(m.console.beeps, 2) << "\"?\" is not kept for CursorUp; the empty answer is refused";
}

TEST(EnterParameters, EachCommandAsksItsOwnQuestion) {
  {
    Menu m("1\n-1\n0\n-2\n");
    const auto p = EnterParameters(m.io, "ROOTS", m.ws, m.last_answer, m.real_recall);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->IntegerParameter, -2);
    EXPECT_EQ(m.console.beeps, 3);
    EXPECT_EQ(m.console.Rows()[1], "INVALID ROOT");
  }
  {
    Menu m("1000000.5\n1000000\n");
    const auto p = EnterParameters(m.io, "SCALE", m.ws, m.last_answer, m.real_recall);
    EXPECT_EQ(p->ScaleFactor, 1000000.0);
    EXPECT_EQ(p->IntegerParameter, -1);
    EXPECT_EQ(m.console.Rows()[0], "SCALING FACTOR (-1000000.0 TO 1000000.0)? 1000000.5");
  }
  {
    Menu m("n\nend\n?\nindex\n");
    const auto p = EnterParameters(m.io, "MULTI", m.ws, m.last_answer, m.real_recall);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(m.ws.OperandColumn.value(2), 32.0) << "the second variable's column";
    const auto rows = m.console.Rows();
    EXPECT_EQ(rows[0], "MULTIPLICATION BY WHICH VARIABLE? n");
    EXPECT_EQ(rows[1], "VARIABLE N NOT FOUND");
    EXPECT_EQ(rows[3], "VARIABLE END NOT FOUND");
    EXPECT_EQ(rows[5], "Select from the list above the variable which will be used for multiplying.");
    EXPECT_EQ(m.console.beeps, 2);
  }
  {
    Menu m("");
    const auto p = EnterParameters(m.io, "DIFFE", m.ws, m.last_answer, m.real_recall);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->IntegerParameter, -1);
    EXPECT_EQ(m.ws.OperandColumn.value(3), 13.0) << "variable 1 by default";
    EXPECT_EQ(m.console.Text(), "");
  }
  {
    Menu m("DEFLATION\n");
    EXPECT_FALSE(EnterParameters(m.io, "LAGLD", m.ws, m.last_answer, m.real_recall).has_value());
    EXPECT_EQ(m.console.Rows()[0], "LAG (-24 TO 24)? DEFLATION");
  }
}

TEST(VariableLimitReached, OnlyAtTwentyFiveVariables) {
  FakeConsole console;
  EXPECT_FALSE(VariableLimitReached(console, 24));
  EXPECT_EQ(console.Text(), "");
  EXPECT_TRUE(VariableLimitReached(console, 25));
  EXPECT_EQ(console.Text(),
            "THE DATA CONTAINS THE MAXIMUM OF 25 VARIABLES\n\nNO FURTHER TRANSFORMATION POSSIBLE, SELECT SAVE OR BREAK\n");
  EXPECT_EQ(console.beeps, 1);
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typing);
    Menu m(c.typing);
    const auto choice = LookUpVariable(m.io, "LOGAE TRANSFORMATION ON WHICH VARIABLE? ", m.ws, m.last_answer);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->index, c.index);
    EXPECT_FALSE(choice->help);
    if (c.message != nullptr) {
      EXPECT_EQ(m.console.Rows()[1], c.message);
      EXPECT_EQ(m.console.beeps, 1);
    }
  }
  Menu m("?\n");
  m.last_answer = "prices.dat";
  const auto choice = LookUpVariable(m.io, "Q? ", m.ws, m.last_answer);
  EXPECT_TRUE(choice->help);
  EXPECT_EQ(m.last_answer, "prices.dat") << "\"?\" leaves the recall text";
  Menu k("price  \n");
  LookUpVariable(k.io, "Q? ", k.ws, k.last_answer);
  EXPECT_EQ(k.last_answer, "price  ") << "kept as typed";
}

}  // namespace
}  // namespace morvalix
