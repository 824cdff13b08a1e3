#include "converter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelmor {
namespace {

// The written forms of the values and names that the cases use, each 19 characters.
const std::string k1 = " 1.000000000000000 ";
const std::string k2 = " 2.000000000000000 ";
const std::string k3 = " 3.000000000000000 ";
const std::string k10 = " 10.00000000000000 ";
std::string Name(const std::string& name) { return " " + name + std::string(17 - name.size(), ' ') + " "; }
const std::string kX = Name("X");

struct Case {
  std::string name;
  std::string source;
  std::string output;
  std::string messages;
  Outcome outcome;
};

void ExpectConversion(const Case& c) {
  SCOPED_TRACE(c.name);
  const TextConversion result = ConvertText(c.source);
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(result.messages, c.messages);
  EXPECT_EQ(result.outcome, c.outcome);
}

const std::string kWholeFile =
    "! sample data\n"
    "X Y Z\n"
    "1.5E2 -2.5e-3 3\n"
    "4E0 .5 6E1 7 8 &\n"
    "9\n";
const std::string kWholeFileOutput =
    "\n"
    " X                  Y                  Z                 \n"
    " 150.0000000000000 -0.002500000000000  3.000000000000000 \n"
    " 4.000000000000000  0.500000000000000  60.00000000000000  7.000000000000000 &\n"
    " 8.000000000000000  9.000000000000000 \n";

TEST(Convert, WholeFileExample) {
  ExpectConversion({"LF", kWholeFile, kWholeFileOutput, "", Outcome::kComplete});
  ExpectConversion({"CR LF and Ctrl+Z",
                    "! sample data\r\nX Y Z\r\n1.5E2 -2.5e-3 3\r\n4E0 .5 6E1 7 8 &\r\n9\r\n\x1a"
                    "1 2 3\r\n",
                    kWholeFileOutput, "", Outcome::kComplete});
}

TEST(Convert, LineNumberAndTheFirstLine) {
  const Case cases[] = {
      {"comments in the first column keep the names on line 1", "!a\n!b\nX\n1\n", "\n\n" + kX + "\n" + k1 + "\n", "",
       Outcome::kComplete},
      {"an empty first line puts the names on line 2", "\nX\n", "\n", "\n* Line 002 Not a number   :'X'\n",
       Outcome::kNotANumber},
      {"an indented comment counts a line", "  !a\nX\n", "\n", "\n* Line 002 Not a number   :'X'\n",
       Outcome::kNotANumber},
      {"CR LF empty lines count once", "\r\n\r\n\nX\r\n", "\n", "\n* Line 002 Not a number   :'X'\n",
       Outcome::kNotANumber},
      {"a line 1 of numbers is rewritten", "1 E1\n", k1 + k10 + "\n", "", Outcome::kComplete},
      {"a number among names on line 1 is a name", "X E1\n", Name("X") + Name("E1") + "\n", "", Outcome::kComplete},
      {"continued names stay on line 1", "X &\nY\n", Name("X") + Name("Y") + "\n", "", Outcome::kComplete},
      {"a comment behind values counts a line", "X !n\nY\n", Name("X") + "\n", "\n* Line 002 Not a number   :'Y'\n",
       Outcome::kNotANumber},
      {"blank lines between count apart", "X\n \nY\n", Name("X") + "\n\n", "\n* Line 003 Not a number   :'Y'\n",
       Outcome::kNotANumber},
      {"a first-column comment after line 1 counts nothing", "X\n1\n!c\n!c\nY\n", Name("X") + "\n" + k1 + "\n\n\n",
       "\n* Line 003 Not a number   :'Y'\n", Outcome::kNotANumber},
      {"a long name is written whole", "ABCDEFGHIJKLMNOPQRSTU 1\n", " ABCDEFGHIJKLMNOPQRSTU " + Name("1") + "\n", "",
       Outcome::kComplete},
      {"a name of 17 characters fills its columns", "ABCDEFGHIJKLMNOPQ\n", " ABCDEFGHIJKLMNOPQ \n", "",
       Outcome::kComplete},
  };
  for (const Case& c : cases) ExpectConversion(c);
}

// On line 1 one item that is no number makes every item of the line a name, so that a name that
// reads as a number stays a name; a line 1 of values alone is rewritten.
TEST(Convert, TheFirstLineIsNamesWhenAnyItemIsNoNumber) {
  const std::string k150 = " 150.0000000000000 ";
  const std::string k25 = " 25.00000000000000 ";
  const Case cases[] = {
      {"names only", "PRICE QTY\n1 2\n", Name("PRICE") + Name("QTY") + "\n" + k1 + k2 + "\n", "", Outcome::kComplete},
      {"names that read as numbers among letters", "E12 PRICE e5 1E3 D3\n1 2 3 1 2\n",
       Name("E12") + Name("PRICE") + Name("e5") + Name("1E3") + "&\n" + Name("D3") + "\n" + k1 + k2 + k3 + k1 + "&\n" +
           k2 + "\n",
       "", Outcome::kComplete},
      {"the name last on the line decides", "E12 E5 1E3 X\n", Name("E12") + Name("E5") + Name("1E3") + Name("X") + "\n",
       "", Outcome::kComplete},
      {"a value too large among names is a name", "1E33 E17 X\n", Name("1E33") + Name("E17") + Name("X") + "\n", "",
       Outcome::kComplete},
      {"numbers only", "1.5E2 E1 3\n1\n", k150 + k10 + k3 + "\n" + k1 + "\n", "", Outcome::kComplete},
      {"numbers with a missing value", "1 # 2.5E1\n", k1 + Name("#") + k25 + "\n", "", Outcome::kComplete},
      {"numbers and a value too large", "1 2 1E17\n", k1 + k2, "\n* Line 001 Value too large:1.E17\n",
       Outcome::kValueTooLarge},
      {"a name on the continued part of the line", "E12 1E3 &\n! names go on\nX\n2E0\n",
       Name("E12") + Name("1E3") + Name("X") + "\n" + k2 + "\n", "", Outcome::kComplete},
      {"numbers continued", "1E1 &\n2\n3\n", k10 + k2 + "\n" + k3 + "\n", "", Outcome::kComplete},
      {"after comment rows", "! title\n! units\nE12 X\n1E1 2\n",
       "\n\n" + Name("E12") + Name("X") + "\n" + k10 + k2 + "\n", "", Outcome::kComplete},
      {"a comment behind the names ends the line", "E1 X ! names\nE1 2\n",
       Name("E1") + Name("X") + "\n" + k10 + k2 + "\n", "", Outcome::kComplete},
      {"numbers without a line end", "E1 2", k10 + k2, "", Outcome::kComplete},
      {"a second line of names is no number", "E1 2\nE1 X\n", k10 + k2 + "\n" + k10,
       "\n* Line 002 Not a number   :'X'\n", Outcome::kNotANumber},
  };
  for (const Case& c : cases) ExpectConversion(c);
}

// Items of line 1 are held until the line is known to be names or values; more than the longest
// item is no names line, and the line goes on as values.
TEST(Convert, AFirstLineHeldPastTheLongestItemGoesOnAsValues) {
  // Six bytes are held; the seventh value is one too many.
  const TextConversion result = ConvertText("1 2 3 1 2 3 1 X\n", 1 << 20, {4096, 4096, 6});
  EXPECT_EQ(result.output, k1 + k2 + k3 + k1 + "&\n" + k2 + k3 + k1 + Name("X") + "\n");
  EXPECT_EQ(result.messages, "");
  EXPECT_EQ(result.outcome, Outcome::kComplete);
}

TEST(Convert, TheFirstLineConvertsAlikeHoweverItsBytesArrive) {
  const std::vector<std::string> sources = {
      "!c\r\nE12 1E3 &\r\n! go on\r\nX\r\n1\r\n",
      "1E1 2 &\n\n3 # 1E17\n",
      "1.5E2 -2.5e-3 3 E5 6E1\n7\n",
  };
  for (std::size_t s = 0; s < sources.size(); ++s) {
    const TextConversion whole = ConvertText(sources[s]);
    for (std::size_t chunk : {1, 2, 3, 7}) {
      for (std::size_t input : {1, 2, 5, 16}) {
        SCOPED_TRACE("source " + std::to_string(s) + " chunk " + std::to_string(chunk) + " input " +
                     std::to_string(input));
        const TextConversion split = ConvertText(sources[s], chunk, {input, 1});
        EXPECT_EQ(split.output, whole.output);
        EXPECT_EQ(split.messages, whole.messages);
        EXPECT_EQ(split.outcome, whole.outcome);
      }
    }
  }
}

// The values that lose digits to their 18 characters are counted, with the line of the first; the
// output stays as it is.
TEST(Convert, CountsTheValuesThatLoseDigits) {
  struct LossCase {
    std::string name;
    std::string source;
    std::string output;
    std::uint64_t values;
    std::uint64_t first_line;
  };
  const std::string cut = " 0.103537093710324 ";
  const LossCase cases[] = {
      {"no loss", "X\n0.5 1.5E2\n", kX + "\n 0.500000000000000  150.0000000000000 \n", 0, 0},
      {"one loss", "X\n1\n0.10353709371032427\n", kX + "\n" + k1 + "\n" + cut + "\n", 1, 3},
      {"many losses, the first on a later line", "X\n1 &\n2\n\n3 0.10353709371032427 1E-16\n1.5E-1777\n",
       kX + "\n" + k1 + k2 + "\n" + k3 + cut + " 0.000000000000000 \n 0.000000000000000 \n", 3, 3},
      {"zeros only are cut", "X\n0.5000000000000000000 1.000000000000000000000E2 12345678901234567.000\n",
       kX + "\n 0.500000000000000  100.0000000000000  12345678901234567 \n", 0, 0},
      {"an integer part of 17 digits with a fraction", "X\n12345678901234567.5\n", kX + "\n 12345678901234567 \n", 1,
       2},
      {"on a first line of numbers", "1 0.10353709371032427\n", k1 + cut + "\n", 1, 1},
      {"taken apart in full", "X\n1." + std::string(40, '0') + "1\n", kX + "\n" + k1 + "\n", 1, 2},
      {"before a message", "X\n0.10353709371032427 Y\n", kX + "\n" + cut, 1, 2},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TextConversion result = ConvertText(c.source);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.loss.values, c.values);
    EXPECT_EQ(result.loss.first_line, c.first_line);
  }
}

TEST(Convert, LinesItemsAndContinuation) {
  const Case cases[] = {
      {"ten values make lines of four, four and two", "X\n1 2 3 1 2 3 1 2 3 1\n",
       Name("X") + "\n" + k1 + k2 + k3 + k1 + "&\n" + k2 + k3 + k1 + k2 + "&\n" + k3 + k1 + "\n", "",
       Outcome::kComplete},
      {"continued rows join into one output line", "X\n1 2 &\n3 \\\n1 *\n2\n",
       Name("X") + "\n" + k1 + k2 + k3 + k1 + "&\n" + k2 + "\n", "", Outcome::kComplete},
      {"everything behind a continuation mark is dropped", "X\n1 & 2\n3\n", Name("X") + "\n" + k1 + k3 + "\n", "",
       Outcome::kComplete},
      {"a mark right behind a value ends it and continues the line", "X\n1&\n2\n", Name("X") + "\n" + k1 + k2 + "\n",
       "", Outcome::kComplete},
      {"a comma separates items", "X\n1,2\n", Name("X") + "\n" + k1 + k2 + "\n", "", Outcome::kComplete},
      {"a run of empty lines becomes one line end", "X\n\n\n\n1\n", Name("X") + "\n" + k1 + "\n", "",
       Outcome::kComplete},
      {"a comment behind values becomes the line end", "X\n1 2 ! two values\n3\n",
       Name("X") + "\n" + k1 + k2 + "\n" + k3 + "\n", "", Outcome::kComplete},
      {"a title comment becomes an empty line", "! title\n", "\n", "", Outcome::kComplete},
      {"blanks and tabs at the end", "X\n1\n \t \t", Name("X") + "\n" + k1 + "\n", "", Outcome::kComplete},
      {"no line end at the end", "X\n1\t2 \t", Name("X") + "\n" + k1 + k2, "", Outcome::kComplete},
      {"tabs separate items", "X\n1\t\t2\n", Name("X") + "\n" + k1 + k2 + "\n", "", Outcome::kComplete},
      {"a comment without a line end still ends the line", "X\n1 !c", Name("X") + "\n" + k1 + "\n", "",
       Outcome::kComplete},
      {"an empty source", "", "", "", Outcome::kComplete},
  };
  for (const Case& c : cases) ExpectConversion(c);
}

TEST(Convert, LineEndsAndEndOfText) {
  const Case cases[] = {
      {"CR LF ends a line", "X\r\n1\r\n2\r\n", Name("X") + "\n" + k1 + "\n" + k2 + "\n", "", Outcome::kComplete},
      {"a CR without LF belongs to the item", "X\n1\r2\n", Name("X") + "\n", "\n* Line 002 Not a number   :'1\\x0d2'\n",
       Outcome::kNotANumber},
      {"a CR at the end of the source ends the line as trailing blanks do", "X\n1\r", Name("X") + "\n" + k1, "",
       Outcome::kComplete},
      {"a CR before a blank and more items belongs to the item", "X\n1\r 2\n", Name("X") + "\n",
       "\n* Line 002 Not a number   :'1\\x0d'\n", Outcome::kNotANumber},
      {"Ctrl+Z ends the source inside an item",
       "X\n12\x1a"
       "3 4\n",
       Name("X") + "\n" + " 12.00000000000000 ", "", Outcome::kComplete},
      {"Ctrl+Z ends a comment", "X !c\x1a\nY", Name("X") + "\n", "", Outcome::kComplete},
      {"Ctrl+Z at the start", "\x1aX", "", "", Outcome::kComplete},
  };
  for (const Case& c : cases) ExpectConversion(c);
}

TEST(Convert, MessagesEndTheConversionAndKeepTheOutput) {
  const Case cases[] = {
      {"exponent above 32", "X\n1 2\n3 1.5E33 1\n", Name("X") + "\n" + k1 + k2 + "\n" + k3,
       "\n* Line 003 Value too large:1.5E33\n", Outcome::kValueTooLarge},
      {"exponent text with its sign", "X\n-1E+0040\n", Name("X") + "\n", "\n* Line 002 Value too large:1.E+0040\n",
       Outcome::kValueTooLarge},
      {"exponent above 32 even on line 1 and before junk", "1 E33x\n", k1, "\n* Line 001 Value too large:.E33\n",
       Outcome::kValueTooLarge},
      {"too large behind a value on its line", "X\n1 2.5E17 3\n", kX + "\n" + k1,
       "\n* Line 002 Value too large:2.5E17\n", Outcome::kValueTooLarge},
      {"too many digits behind a value on its line", "X\n1 123456789012345678\n", kX + "\n" + k1,
       "\n* Line 002 Value too large:123456789012345678.E\n", Outcome::kValueTooLarge},
      {"more than 17 integer digits", "X\n1E17\n", Name("X") + "\n", "\n* Line 002 Value too large:1.E17\n",
       Outcome::kValueTooLarge},
      {"leading zeros count as integer digits", "X\n0.0001E20\n", Name("X") + "\n",
       "\n* Line 002 Value too large:0.0001E20\n", Outcome::kValueTooLarge},
      {"E alone becomes 1 in the message", "X\nE20\n", Name("X") + "\n", "\n* Line 002 Value too large:1.E20\n",
       Outcome::kValueTooLarge},
      {"no exponent mark", "X\n123456789012345678.9\n", Name("X") + "\n",
       "\n* Line 002 Value too large:123456789012345678.9E\n", Outcome::kValueTooLarge},
      {"exponent text too long for 16 bits", "X\n1E99999999999999999999\n", Name("X") + "\n",
       "\n* Line 002 Value too large:1.E99999999999999999999\n", Outcome::kValueTooLarge},
      {"nothing after the message is read", "X\n5E\n1E99\n", Name("X") + "\n", "\n* Line 002 Not a number   :'5E'\n",
       Outcome::kNotANumber},
  };
  for (const Case& c : cases) ExpectConversion(c);
}

TEST(Convert, LineNumbersHaveAtLeastThreeDigits) {
  struct NumberCase {
    int lines_before;
    std::string line;
  };
  for (const NumberCase& c : {NumberCase{6, "007"}, NumberCase{98, "099"}, NumberCase{1233, "1234"}}) {
    SCOPED_TRACE(c.line);
    std::string source = "X\n";
    for (int i = 1; i < c.lines_before; ++i) source += "1\n";
    const TextConversion result = ConvertText(source + "Y\n");
    EXPECT_EQ(result.messages, "\n* Line " + c.line + " Not a number   :'Y'\n");
  }
}

// A 16-bit line number would come back to 1 here and take the word for a name.
TEST(Convert, LineNumberDoesNotWrapInLongFiles) {
  std::string source = "X\n";
  for (int i = 0; i < 65535; ++i) source += "1\n";
  const TextConversion result = ConvertText(source + "Y\n");
  EXPECT_EQ(result.outcome, Outcome::kNotANumber);
  EXPECT_EQ(result.messages, "\n* Line 65537 Not a number   :'Y'\n");
}

TEST(Convert, LongCommentsAndRemaindersAreDroppedWhole) {
  const std::string tail(300, 'x');
  const Case cases[] = {
      {"first-column comment", "!" + tail + " Y\nX\n", "\n" + kX + "\n", "", Outcome::kComplete},
      {"comment behind a value", "X\n1 !" + tail + " Y\n2\n", Name("X") + "\n" + k1 + "\n" + k2 + "\n", "",
       Outcome::kComplete},
      {"continuation remainder", "X\n1 &" + tail + " Y\n2\n", Name("X") + "\n" + k1 + k2 + "\n", "",
       Outcome::kComplete},
      {"a long item is taken whole", "X\n" + tail + "\n", Name("X") + "\n",
       "\n* Line 002 Not a number   :'" + tail + "'\n", Outcome::kNotANumber},
      {"a long name is taken whole", tail + "\n", " " + tail + " \n", "", Outcome::kComplete},
  };
  for (const Case& c : cases) ExpectConversion(c);
}

// Every source converts alike however its bytes arrive and however small the buffers are.
TEST(Convert, BufferBoundariesChangeNothing) {
  const std::string long_item(700, '5');
  const std::vector<std::string> sources = {
      kWholeFile,
      "! sample data\r\nX Y Z\r\n1.5E2 -2.5e-3 3\r\n4E0 .5 6E1 7 8 &\r\n9\r\n\x1a"
      "1\r\n",
      "X\r\n\r\n\r\n1\r2 3\r\n\r",
      "X\n1 !" + long_item + "\n2 &" + long_item + "\n3\n!" + long_item + "\n4\n",
      "X\n" + long_item + ".5E-690 " + long_item + "\n",
      long_item + "x\n1\n",
      "A B C D E F G H I\n1 2 3 4 5 6 7 8 9 1.5E2\n-\n.\n+\nEND\n",
      "\xef\xbb\xbf!c\r\nA,B&\r\nC\r\n1,#,3&\r\n4 # 6 \x0c\r\n7\x01!c\n8\x01 9\n",
      "X\n1 2 &\n \x0c end 1\n2\n",
      "X\n" + std::string(300, '\x01') + "\n1\x01\x01" + long_item + "\n",
  };
  for (std::size_t s = 0; s < sources.size(); ++s) {
    const TextConversion whole = ConvertText(sources[s]);
    for (std::size_t chunk : {1, 2, 3, 7, 64}) {
      for (std::size_t input : {1, 2, 5, 16}) {
        SCOPED_TRACE("source " + std::to_string(s) + " chunk " + std::to_string(chunk) + " input " +
                     std::to_string(input));
        const TextConversion split = ConvertText(sources[s], chunk, {input, 1});
        EXPECT_EQ(split.output, whole.output);
        EXPECT_EQ(split.messages, whole.messages);
        EXPECT_EQ(split.outcome, whole.outcome);
      }
    }
  }
}

class FailingSink final : public ByteSink {
 public:
  bool Write(std::string_view) override { return false; }
};

class StringSource final : public ByteSource {
 public:
  StringSource(std::string text, bool fail_at_end) : text_(std::move(text)), fail_at_end_(fail_at_end) {}
  ReadResult Read(char* into, std::size_t capacity) override {
    if (text_.empty()) return {0, fail_at_end_};
    const std::size_t count = text_.copy(into, capacity);
    text_.erase(0, count);
    return {count, false};
  }

 private:
  std::string text_;
  bool fail_at_end_;
};

class CollectingSink final : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

TEST(Convert, FailuresAreReportedNeverAsSuccess) {
  {
    SCOPED_TRACE("output refuses");
    StringSource source(kWholeFile, false);
    FailingSink output;
    CollectingSink messages;
    EXPECT_EQ(Convert(source, output, messages), Outcome::kOutputFailed);
  }
  {
    SCOPED_TRACE("output refuses before a message");
    StringSource source("X\nY\n", false);
    FailingSink output;
    CollectingSink messages;
    EXPECT_EQ(Convert(source, output, messages), Outcome::kOutputFailed);
  }
  {
    SCOPED_TRACE("message sink refuses");
    StringSource source("X\nY\n", false);
    CollectingSink output;
    FailingSink messages;
    EXPECT_EQ(Convert(source, output, messages), Outcome::kMessageFailed);
  }
  {
    SCOPED_TRACE("source fails");
    StringSource source("X\n1 2", true);
    CollectingSink output;
    CollectingSink messages;
    EXPECT_EQ(Convert(source, output, messages), Outcome::kSourceFailed);
    EXPECT_EQ(messages.text, "");
  }
}

}  // namespace
}  // namespace zelmor
