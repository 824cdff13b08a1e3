/*
 * Checks how typed numbers are read and asked for. ParseIntegerText is tried alone for its limits;
 * the Enter functions are driven by scripted keys through a fake console, whose text, beeps and
 * colours show how a refused line leads to a message and a new question. The recall behind
 * CursorUp has two lifetimes: for integers it lasts for one asking, while for reals the caller
 * holds it in real_recall and passes it from question to question.
 */
#include "dialogs/numeric_entry.h"

#include <gtest/gtest.h>

#include "dialogs/screen_colours.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

struct Asking : testing::Dialog {
  explicit Asking(std::string_view typing) : Dialog(typing) {}
  std::string real_recall;
};

TEST(ParseIntegerText, AcceptsSixteenBitWholeNumbers) {
  // Leading zeros count towards the length of the text but not towards the value. Thirty-eight
  // characters without a sign pass and 39 do not; with a minus sign 37 pass and 38 do not.
  const struct {
    std::string text;
    int value;
  } accepted[] = {{"+7", 7},
                  {"-0", 0},
                  {"0005", 5},
                  {"32767", 32767},
                  {"-32768", -32768},
                  {std::string(37, '0') + "5", 5},
                  {"-" + std::string(35, '0') + "5", -5}};
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.text);
    const auto v = ParseIntegerText(c.text);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, c.value);
  }
  // A text is refused whole instead of being read up to the first bad character, so 1.0, 1e3 and a
  // 5 with a blank after it give no value.
  const std::string refused[] = {"32768",
                                 "-32769",
                                 "1.0",
                                 "1e3",
                                 "5 ",
                                 "+",
                                 "-",
                                 "",
                                 "1-",
                                 "++1",
                                 std::string(38, '0') + "5",
                                 "-" + std::string(36, '0') + "5"};
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseIntegerText(text).has_value());
  }
}

TEST(ParseIntegerText, WhereTheCapacityIsMemoryThirtyTwoBitWholeNumbers) {
  EXPECT_EQ(ParseIntegerText("32768", Capacity::Memory), 32768);
  EXPECT_EQ(ParseIntegerText("2147483647", Capacity::Memory), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
  // written as one int literal.
  EXPECT_EQ(ParseIntegerText("-2147483648", Capacity::Memory), -2147483647 - 1);
  EXPECT_FALSE(ParseIntegerText("2147483648", Capacity::Memory).has_value());
  EXPECT_FALSE(ParseIntegerText("-2147483649", Capacity::Memory).has_value());
}

TEST(EnterIntegerInRange, BoundsAndErrors) {
  // The value 5 is a good integer outside the bounds and gets the bound line, x gets the error
  // line, and ? gets help without a beep. The answer -4 shows that the lower bound itself is
  // allowed.
  Asking a("5<Enter>x<Enter>?<Enter>-4<Enter>");
  const auto v = EnterIntegerInRange(a.io, "RAISE TO POWER (-4 TO 4)? ", -4, 4);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, -4);
  EXPECT_EQ(a.console.Text(),
            "RAISE TO POWER (-4 TO 4)? 5\nMINIMUM -4 MAXIMUM 4\n"
            "RAISE TO POWER (-4 TO 4)? x\nERROR IN INTEGER VALUE\n"
            "RAISE TO POWER (-4 TO 4)? ?\nEnter an integer value\n"
            "RAISE TO POWER (-4 TO 4)? -4\n");
  EXPECT_EQ(a.console.beeps, 2);
  EXPECT_EQ(a.console.TextInColour(HelpColour), "Enter an integer value\n");
}

TEST(EnterIntegerInRange, RecallOnlyWithinOneAsking) {
  // After the bound line the question is asked anew, so CursorUp has nothing to bring back;
  // after an error in the value it brings back the refused line.
  Asking a("99<Enter><Up>1x<Enter><Up><BS><Enter>");
  EXPECT_EQ(*EnterIntegerInRange(a.io, "LAG (-24 TO 24)? ", -24, 24), 1);
  EXPECT_EQ(a.console.beeps, 3) << "bound line, CursorUp with no recall, the error";
}

TEST(EnterInteger, AnAbortRequestLeavesNothingToRecall) {
  // The empty line of the abort request becomes the recall, so CursorUp beeps after the cancel.
  Asking a("7x<Enter><CtrlC>n<Up>7<Enter>");
  EXPECT_EQ(EnterInteger(a.io, "LAG? "), 7);
  EXPECT_EQ(a.console.beeps, 2) << "the error, and CursorUp with no recall";
}

TEST(EnterRealInRange, BoundsInFixedPointAndTheRunWideRecall) {
  // The form 1E6 is refused as an error although its value lies within the bounds. CursorUp brings
  // it back, and two deletions leave 1.
  Asking a("1000000.5<Enter>1E6<Enter><Up><BS><BS><Enter>");
  const auto x =
      EnterRealInRange(a.io, a.real_recall, "SCALING FACTOR (-1000000.0 TO 1000000.0)? ", -1000000.0, 1000000.0);
  ASSERT_TRUE(x.has_value());
  EXPECT_EQ(*x, 1.0);
  const auto rows = a.console.Rows();
  EXPECT_EQ(rows[1], "MINIMUM -1000000.000 MAXIMUM 1000000.000");
  EXPECT_EQ(rows[3], "ERROR IN REAL VALUE");
  EXPECT_EQ(a.real_recall, "1");
  // The keys are added to the same console and real_recall is handed on, so CursorUp at a new
  // question brings back the 1 accepted before.
  a.console.Type("<Up><Enter>");
  EXPECT_EQ(*EnterReal(a.io, a.real_recall, "FACTOR? "), 1.0) << "the recall outlives the question";
  a.console.Type("?<Enter>-1000000<Enter>");
  EXPECT_EQ(*EnterRealInRange(a.io, a.real_recall, "F? ", -1000000.0, 1000000.0), -1000000.0);
  EXPECT_EQ(a.real_recall, "-1000000") << "\"?\" is not stored";
  EXPECT_NE(a.console.Text().find("F? ?\nEnter a (real) value\n"), std::string::npos);
}

TEST(EnterInteger, EndsWithTheProgram) {
  Asking a("<CtrlC><Tab>");
  EXPECT_FALSE(EnterInteger(a.io, "BASE (2 TO 100)? ").has_value());
  // The typing runs out without an Enter, so 12 is not taken as an answer and the result is empty,
  // as after a confirmed abort.
  Asking b("12");
  EXPECT_FALSE(EnterReal(b.io, b.real_recall, "F? ").has_value());
}

}  // namespace
}  // namespace morvalix
