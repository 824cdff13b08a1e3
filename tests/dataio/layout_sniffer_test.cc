/*
 * Runs short text samples through the layout sniffer and compares its findings with expected ones.
 * In the first test a sample passes through SniffLayout and then DescribeLayout, so separator and
 * decimal comma are checked together as one phrase. The second test calls SniffTextColumns with a
 * comma layout built by hand, so a wrong guess of the separator cannot disturb its result.
 */
#include "dataio/layout_sniffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvalix {
namespace {

TEST(LayoutSnifferTest, SeparatorFromTheSample) {
  struct Case {
    const char* name;
    std::string head;
    const char* layout;
  };
  const std::vector<Case> cases = {
      {"comma", "a,b,c\n1,2,3\n4,5,6\n", "COMMA SEPARATED"},
      {"quoted commas", "\"a,x\",b\n\"1,2\",3\n", "COMMA SEPARATED"},
      {"tab before comma", "a\tb,c\n1\t2,3\n", "TAB SEPARATED"},
      {"semicolon", "a;b\n1;2\n", "SEMICOLON SEPARATED"},
      {"decimal comma outweighs the comma", "a;b\n3,14;2,72\n1,5;0,25\n", "SEMICOLON SEPARATED, DECIMAL COMMA"},
      {"comma with text holding semicolons", "a,b\nx;y,1\nz;w,2\n", "COMMA SEPARATED"},
      {"pipe", "a|b\n1|2\n", "| SEPARATED"},
      {"blanks", "X Y\n1 2\n3 4\n", "BLANK SEPARATED"},
      {"own format with commas and a mark", "X1,X2 X3\n1,2 &\n3\n", "BLANK SEPARATED"},
      {"own format with END", "X,Y\n1,2\nEND\n", "BLANK SEPARATED"},
      {"own format with blanks beside commas", "X1,X2 X3\n1,2 3\n4,5 6\n", "BLANK SEPARATED"},
      {"own format with commas behind", "X1,X2,\n1,2,\n4,5,\n", "BLANK SEPARATED"},
      {"own format with commas in front", ",X1,X2\n,1,2\n", "BLANK SEPARATED"},
      {"a pandas index is no comma in front", ",a,b\n0,1,2\n1,3,4\n", "COMMA SEPARATED"},
      {"missing values between commas", "a,b,c\n1,,3\n4,5,\n", "COMMA SEPARATED"},
      {"text with blanks", "name,x\nAda Lovelace,1\nAlan Turing,2\n", "COMMA SEPARATED"},
      {"a name with a blank over numbers", "a b,c\n1,2\n3,4\n", "COMMA SEPARATED"},
      {"own format continued", "X1,X2 X3 &\nX4\n1,2 3 &\n4\n", "BLANK SEPARATED"},
      {"one field a line", "x\n1\n2\n", "BLANK SEPARATED"},
      {"a ragged row is the file's fault", "a,b\n1,2\n3\n", "COMMA SEPARATED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DescribeLayout(SniffLayout(c.head)), c.layout);
  }
}

TEST(LayoutSnifferTest, TextColumnsFromTheSample) {
  TableLayout comma;
  comma.separator = Separator::Comma;
  const std::string text = "1,North,NA,2024-01-31\n2,South,3.5,2024-02-29\n";
  // One text field is enough to make a column text, but NA is not: the third column holds NA and
  // 3.5 and stays numeric, while the dates of the fourth make it text.
  EXPECT_EQ(SniffTextColumns(text, 0, text.size(), 4, comma), (std::vector<bool>{false, true, false, true}));
  // A record of the wrong count says nothing of the kinds.
  const std::string ragged = "1,2\nx\n";
  // The "x" stands in a record of one field where two are expected, so it must not turn the first
  // column into text.
  EXPECT_EQ(SniffTextColumns(ragged, 0, ragged.size(), 2, comma), (std::vector<bool>{false, false}));
  // The jumps reach records far from the start: the fifth lands at line 2274.
  std::string long_text;
  // Each line takes 4 bytes, so the only "x" lies at byte 9200 of 20000, 26 lines after the
  // landing place named above.
  for (int i = 0; i < 5000; ++i) long_text += i == 2300 ? "x,1\n" : "1,1\n";
  EXPECT_EQ(SniffTextColumns(long_text, 0, long_text.size(), 2, comma), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace morvalix
