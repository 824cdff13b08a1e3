/*
 * Checks a text converter by exact result: data rows of names, numbers and missing values go in,
 * and rows of 19-character columns, at most four to a line, come out. Table cases pass a source
 * string through ConvertText and compare the output, the messages and the outcome; one test
 * compares the counts of values that lost digits instead. Refusing sinks, a failing source and an
 * endless source are given to Convert directly, since a plain string cannot produce those
 * conditions. Further tests convert the same source in small pieces with tiny buffers and demand
 * the result of the run in one piece. The expected texts are joined from shared column constants,
 * so a change of column width touches nearly every case.
 */
#include "converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmor {
namespace {

using namespace std::string_literals;

// The written forms of the values and names that the cases use, each 19 characters.
const std::string k1 = " 1.000000000000000 ";
const std::string k2 = " 2.000000000000000 ";
const std::string k3 = " 3.000000000000000 ";
// The 17 columns between the blanks hold digits and point together, so one more integer digit
// costs one decimal: 1 keeps 15 decimals, 10 keeps 14, 150 keeps 13. The leading blank is the
// sign's place, which a minus fills, as with -0.0025 in kWholeFileOutput.
const std::string k10 = " 10.00000000000000 ";
// Takes at most 17 bytes. The subtraction is unsigned, so a longer name would wrap to a huge count
// and the string constructor would throw; cases with longer names therefore spell out a blank, the
// name and a blank by hand. The length is counted in bytes, not in visible letters.
std::string Name(const std::string& name) { return " " + name + std::string(17 - name.size(), ' ') + " "; }
// Objects at namespace scope in one file are initialised in the order of their definitions, so
// this has to stay above kXRow, which is built from it.
const std::string kX = Name("X");

// Filled by position in the tables, so the order of the fields matters: four of them are strings,
// and swapping two would still compile. The name serves the failure trace alone. An empty messages
// field demands that no message was written.
struct Case {
  std::string name;
  std::string source;
  std::string output;
  std::string messages;
  Outcome outcome;
};

// Uses EXPECT and not ASSERT, so a wrong output still lets the messages and the outcome be
// compared, and the cases after it still run. The trace puts the case's name into each failure,
// which would otherwise point to these shared lines.
void ExpectConversion(const Case& c) {
  SCOPED_TRACE(c.name);
  const TextConversion result = ConvertText(c.source);
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(result.messages, c.messages);
  EXPECT_EQ(result.outcome, c.outcome);
}

// Its fourth row has five values and a continuation mark, so with the 9 of the next row six values
// form one logical row. The output breaks that row after the fourth value, 7, with its own & and
// puts 8 and 9 on the next line; the source's own break after 8 disappears.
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

// The second source is the first with CR LF line ends and a Ctrl+Z, behind which a further row
// must have no effect, so both share one expected output. Its literal is cut after \x1a because a
// hex escape takes in every hex digit that follows, and the 1 would become part of it.
TEST(Convert, WholeFileExample) {
  ExpectConversion({"LF", kWholeFile, kWholeFileOutput, "", Outcome::Complete});
  ExpectConversion({"CR LF and Ctrl+Z",
                    "! sample data\r\nX Y Z\r\n1.5E2 -2.5e-3 3\r\n4E0 .5 6E1 7 8 &\r\n9\r\n\x1a"
                    "1 2 3\r\n",
                    kWholeFileOutput, "", Outcome::Complete});
}

TEST(Convert, LineNumberAndTheFirstLine) {
  const Case cases[] = {
      {"comments in the first column keep the names on line 1", "!a\n!b\nX\n1\n", "\n\n" + kX + "\n" + k1 + "\n", "",
       Outcome::Complete},
      {"an empty first line puts the names on line 2", "\nX\n", "\n", "\n* Line 002 Not a number   :'X'\n",
       Outcome::NotANumber},
      {"an indented comment counts a line", "  !a\nX\n", "\n", "\n* Line 002 Not a number   :'X'\n",
       Outcome::NotANumber},
      {"CR LF empty lines count once", "\r\n\r\n\nX\r\n", "\n", "\n* Line 002 Not a number   :'X'\n",
       Outcome::NotANumber},
      {"a line 1 of numbers is rewritten", "1 E1\n", k1 + k10 + "\n", "", Outcome::Complete},
      {"a number among names on line 1 is a name", "X E1\n", Name("X") + Name("E1") + "\n", "", Outcome::Complete},
      {"continued names stay on line 1", "X &\nY\n", Name("X") + Name("Y") + "\n", "", Outcome::Complete},
      {"a comment behind values counts a line", "X !n\nY\n", Name("X") + "\n", "\n* Line 002 Not a number   :'Y'\n",
       Outcome::NotANumber},
      {"blank lines between count apart", "X\n \nY\n", Name("X") + "\n\n", "\n* Line 003 Not a number   :'Y'\n",
       Outcome::NotANumber},
      {"a first-column comment after line 1 counts nothing", "X\n1\n!c\n!c\nY\n", Name("X") + "\n" + k1 + "\n\n\n",
       "\n* Line 003 Not a number   :'Y'\n", Outcome::NotANumber},
      {"a long name is written whole", "ABCDEFGHIJKLMNOPQRSTU 1\n", " ABCDEFGHIJKLMNOPQRSTU " + Name("1") + "\n", "",
       Outcome::Complete},
      {"a name of 17 characters fills its columns", "ABCDEFGHIJKLMNOPQ\n", " ABCDEFGHIJKLMNOPQ \n", "",
       Outcome::Complete},
  };
  for (const Case& c : cases) ExpectConversion(c);
}

// On line 1 one item that is no number makes every item of the line a name, so that a name that
// reads as a number stays a name; a line 1 of values alone is rewritten.
TEST(Convert, TheFirstLineIsNamesWhenAnyItemIsNoNumber) {
  const std::string k150 = " 150.0000000000000 ";
  const std::string k25 = " 25.00000000000000 ";
  // The same item can end differently by its neighbours: 1E17 beside 1 and 2 is a value and stops
  // the conversion as too large, while E17 beside X is copied as a name. A # does not turn the
  // line into names, so "1 # 2.5E1" is still rewritten as numbers. Continued rows belong to the
  // line, so an X on the row after the & still makes E12 and 1E3 names.
  const Case cases[] = {
      {"names only", "PRICE QTY\n1 2\n", Name("PRICE") + Name("QTY") + "\n" + k1 + k2 + "\n", "", Outcome::Complete},
      {"names that read as numbers among letters", "E12 PRICE e5 1E3 D3\n1 2 3 1 2\n",
       Name("E12") + Name("PRICE") + Name("e5") + Name("1E3") + "&\n" + Name("D3") + "\n" + k1 + k2 + k3 + k1 + "&\n" +
           k2 + "\n",
       "", Outcome::Complete},
      {"the name last on the line decides", "E12 E5 1E3 X\n", Name("E12") + Name("E5") + Name("1E3") + Name("X") + "\n",
       "", Outcome::Complete},
      {"a value too large among names is a name", "1E33 E17 X\n", Name("1E33") + Name("E17") + Name("X") + "\n", "",
       Outcome::Complete},
      {"numbers only", "1.5E2 E1 3\n1\n", k150 + k10 + k3 + "\n" + k1 + "\n", "", Outcome::Complete},
      {"numbers with a missing value", "1 # 2.5E1\n", k1 + Name("#") + k25 + "\n", "", Outcome::Complete},
      {"numbers and a value too large", "1 2 1E17\n", k1 + k2, "\n* Line 001 Value too large:1.E17\n",
       Outcome::ValueTooLarge},
      {"a name on the continued part of the line", "E12 1E3 &\n! names go on\nX\n2E0\n",
       Name("E12") + Name("1E3") + Name("X") + "\n" + k2 + "\n", "", Outcome::Complete},
      {"numbers continued", "1E1 &\n2\n3\n", k10 + k2 + "\n" + k3 + "\n", "", Outcome::Complete},
      {"after comment rows", "! title\n! units\nE12 X\n1E1 2\n",
       "\n\n" + Name("E12") + Name("X") + "\n" + k10 + k2 + "\n", "", Outcome::Complete},
      {"a comment behind the names ends the line", "E1 X ! names\nE1 2\n",
       Name("E1") + Name("X") + "\n" + k10 + k2 + "\n", "", Outcome::Complete},
      {"numbers without a line end", "E1 2", k10 + k2, "", Outcome::Complete},
      {"a second line of names is no number", "E1 2\nE1 X\n", k10 + k2 + "\n" + k10,
       "\n* Line 002 Not a number   :'X'\n", Outcome::NotANumber},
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
  EXPECT_EQ(result.outcome, Outcome::Complete);
}

TEST(Convert, TheFirstLineConvertsAlikeHoweverItsBytesArrive) {
  // The sources cover the ways the first line can be settled: by a name that comes after a comment
  // row inside the continued line, by a value too large with a # before it, and by five plain
  // numbers that overflow one output line.
  const std::vector<std::string> sources = {
      "!c\r\nE12 1E3 &\r\n! go on\r\nX\r\n1\r\n",
      "1E1 2 &\n\n3 # 1E17\n",
      "1.5E2 -2.5e-3 3 E5 6E1\n7\n",
  };
  for (std::size_t s = 0; s < sources.size(); ++s) {
    const TextConversion whole = ConvertText(sources[s]);
    // Chunk is the size of the pieces the source arrives in, and input the first of the buffer
    // sizes. A size of 1 parts each CR from its LF and each exponent from its digits, so state
    // must survive from one read to the next.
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
  // Here first_line is 0 when no value loses digits, which cannot be mistaken for a real line
  // since lines count from 1. The messages and the outcome are not compared in this test, although
  // the last case ends at a word that is no number.
  struct LossCase {
    std::string name;
    std::string source;
    std::string output;
    std::uint64_t values;
    std::uint64_t first_line;
  };
  // The written form of 0.10353709371032427: after "0." there is room for 15 decimals, so the
  // final digits 27 are gone.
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

// The limit of four counts items of the joined row, not of the source row: "1 2 &", "3 \\" and "1
// *" fill one output line and the following 2 opens the next. A source that stops without a line
// end gets none in the output, but a comment at the very end still closes its row with one.
TEST(Convert, LinesItemsAndContinuation) {
  const Case cases[] = {
      {"ten values make lines of four, four and two", "X\n1 2 3 1 2 3 1 2 3 1\n",
       Name("X") + "\n" + k1 + k2 + k3 + k1 + "&\n" + k2 + k3 + k1 + k2 + "&\n" + k3 + k1 + "\n", "",
       Outcome::Complete},
      {"continued rows join into one output line", "X\n1 2 &\n3 \\\n1 *\n2\n",
       Name("X") + "\n" + k1 + k2 + k3 + k1 + "&\n" + k2 + "\n", "", Outcome::Complete},
      {"everything behind a continuation mark is dropped", "X\n1 & 2\n3\n", Name("X") + "\n" + k1 + k3 + "\n", "",
       Outcome::Complete},
      {"a mark right behind a value ends it and continues the line", "X\n1&\n2\n", Name("X") + "\n" + k1 + k2 + "\n",
       "", Outcome::Complete},
      {"a comma separates items", "X\n1,2\n", Name("X") + "\n" + k1 + k2 + "\n", "", Outcome::Complete},
      {"a run of empty lines becomes one line end", "X\n\n\n\n1\n", Name("X") + "\n" + k1 + "\n", "",
       Outcome::Complete},
      {"a comment behind values becomes the line end", "X\n1 2 ! two values\n3\n",
       Name("X") + "\n" + k1 + k2 + "\n" + k3 + "\n", "", Outcome::Complete},
      {"a title comment becomes an empty line", "! title\n", "\n", "", Outcome::Complete},
      {"blanks and tabs at the end", "X\n1\n \t \t", Name("X") + "\n" + k1 + "\n", "", Outcome::Complete},
      {"no line end at the end", "X\n1\t2 \t", Name("X") + "\n" + k1 + k2, "", Outcome::Complete},
      {"tabs separate items", "X\n1\t\t2\n", Name("X") + "\n" + k1 + k2 + "\n", "", Outcome::Complete},
      {"a comment without a line end still ends the line", "X\n1 !c", Name("X") + "\n" + k1 + "\n", "",
       Outcome::Complete},
      {"an empty source", "", "", "", Outcome::Complete},
  };
  for (const Case& c : cases) ExpectConversion(c);
}

// A CR cannot be judged when it is met: before LF it is part of the line end, at the end of the
// source it is dropped, and before anything else it belongs to the item and shows as \x0d in the
// message. Ctrl+Z in the middle of "12" and "34" leaves 12 as a complete value, with no line end
// behind it.
TEST(Convert, LineEndsAndEndOfText) {
  const Case cases[] = {
      {"CR LF ends a line", "X\r\n1\r\n2\r\n", Name("X") + "\n" + k1 + "\n" + k2 + "\n", "", Outcome::Complete},
      {"a CR without LF belongs to the item", "X\n1\r2\n", Name("X") + "\n", "\n* Line 002 Not a number   :'1\\x0d2'\n",
       Outcome::NotANumber},
      {"a CR at the end of the source ends the line as trailing blanks do", "X\n1\r", Name("X") + "\n" + k1, "",
       Outcome::Complete},
      {"a CR before a blank and more items belongs to the item", "X\n1\r 2\n", Name("X") + "\n",
       "\n* Line 002 Not a number   :'1\\x0d'\n", Outcome::NotANumber},
      {"Ctrl+Z ends the source inside an item",
       "X\n12\x1a"
       "3 4\n",
       Name("X") + "\n" + " 12.00000000000000 ", "", Outcome::Complete},
      {"Ctrl+Z ends a comment", "X !c\x1a\nY", Name("X") + "\n", "", Outcome::Complete},
      {"Ctrl+Z at the start", "\x1aX", "", "", Outcome::Complete},
  };
  for (const Case& c : cases) ExpectConversion(c);
}

// A message starts with its own line end and goes to a separate text, so the output simply stops
// after the last item written, without a line end if the row was unfinished.
TEST(Convert, MessagesEndTheConversionAndKeepTheOutput) {
  // A value is too large with an exponent above 32 or with more than 17 integer digits once the
  // exponent is applied. 1E17 has 18 digits and fails. Leading zeros count too: 0.0001E20 is worth
  // 1E16, which has 17 digits, but moving the point 20 places behind the leading 0 gives 21. The
  // number is quoted without its minus sign and with a point put in, so -1E+0040 reads 1.E+0040.
  const Case cases[] = {
      {"exponent above 32", "X\n1 2\n3 1.5E33 1\n", Name("X") + "\n" + k1 + k2 + "\n" + k3,
       "\n* Line 003 Value too large:1.5E33\n", Outcome::ValueTooLarge},
      {"exponent text with its sign", "X\n-1E+0040\n", Name("X") + "\n", "\n* Line 002 Value too large:1.E+0040\n",
       Outcome::ValueTooLarge},
      {"exponent above 32 even on line 1 and before junk", "1 E33x\n", k1, "\n* Line 001 Value too large:.E33\n",
       Outcome::ValueTooLarge},
      {"too large behind a value on its line", "X\n1 2.5E17 3\n", kX + "\n" + k1,
       "\n* Line 002 Value too large:2.5E17\n", Outcome::ValueTooLarge},
      {"too many digits behind a value on its line", "X\n1 123456789012345678\n", kX + "\n" + k1,
       "\n* Line 002 Value too large:123456789012345678.E\n", Outcome::ValueTooLarge},
      {"more than 17 integer digits", "X\n1E17\n", Name("X") + "\n", "\n* Line 002 Value too large:1.E17\n",
       Outcome::ValueTooLarge},
      {"leading zeros count as integer digits", "X\n0.0001E20\n", Name("X") + "\n",
       "\n* Line 002 Value too large:0.0001E20\n", Outcome::ValueTooLarge},
      {"E alone becomes 1 in the message", "X\nE20\n", Name("X") + "\n", "\n* Line 002 Value too large:1.E20\n",
       Outcome::ValueTooLarge},
      {"no exponent mark", "X\n123456789012345678.9\n", Name("X") + "\n",
       "\n* Line 002 Value too large:123456789012345678.9E\n", Outcome::ValueTooLarge},
      {"exponent text too long for 16 bits", "X\n1E99999999999999999999\n", Name("X") + "\n",
       "\n* Line 002 Value too large:1.E99999999999999999999\n", Outcome::ValueTooLarge},
      {"nothing after the message is read", "X\n5E\n1E99\n", Name("X") + "\n", "\n* Line 002 Not a number   :'5E'\n",
       Outcome::NotANumber},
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
  EXPECT_EQ(result.outcome, Outcome::NotANumber);
  EXPECT_EQ(result.messages, "\n* Line 65537 Not a number   :'Y'\n");
}

TEST(Convert, LongCommentsAndRemaindersAreDroppedWhole) {
  // At 300 characters this is far past the 17 columns of a name, so the expected name is built by
  // hand and not with Name. The " Y" placed behind it in the comments and remainders would surface
  // as an item of its own if only part of the text were dropped.
  const std::string tail(300, 'x');
  const Case cases[] = {
      {"first-column comment", "!" + tail + " Y\nX\n", "\n" + kX + "\n", "", Outcome::Complete},
      {"comment behind a value", "X\n1 !" + tail + " Y\n2\n", Name("X") + "\n" + k1 + "\n" + k2 + "\n", "",
       Outcome::Complete},
      {"continuation remainder", "X\n1 &" + tail + " Y\n2\n", Name("X") + "\n" + k1 + k2 + "\n", "",
       Outcome::Complete},
      {"a long item is taken whole", "X\n" + tail + "\n", Name("X") + "\n",
       "\n* Line 002 Not a number   :'" + tail + "'\n", Outcome::NotANumber},
      {"a long name is taken whole", tail + "\n", " " + tail + " \n", "", Outcome::Complete},
  };
  for (const Case& c : cases) ExpectConversion(c);
}

// Every source converts alike however its bytes arrive and however small the buffers are.
TEST(Convert, BufferBoundariesChangeNothing) {
  // Longer than any chunk or input size used below, so comments, remainders and numbers of this
  // length have to cross many reads. With E-690 its 700 integer digits shrink to 10 and pass the
  // limit of 17, while the bare 700 digits after it are too large.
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
    // The run in one piece is the yardstick, so this test proves agreement and not correctness;
    // the expected texts are checked by the table cases. Twenty combinations of chunk and input
    // size are tried for each source.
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

// Refuses from the first write on. It can stand in for the output or for the messages, which lets
// a test tell the two failure outcomes apart.
class FailingSink final : public ByteSink {
 public:
  bool Write(std::string_view) override { return false; }
};

// Hands out its text piece by piece and removes what it has delivered, so an object serves one
// conversion. Once the text is empty, each further read returns no bytes, and the flag then tells
// a failed source from a plain end.
class StringSource final : public ByteSource {
 public:
  StringSource(std::string text, bool fail_at_end) : text_(std::move(text)), fail_at_end_(fail_at_end) {}
  ReadResult Read(char* into, std::size_t capacity) override {
    // The failure is reported with a count of 0, after the whole text was delivered, so the
    // converter has already taken in good bytes when the source breaks.
    if (text_.empty()) return {0, fail_at_end_};
    const std::size_t count = text_.copy(into, capacity);
    text_.erase(0, count);
    return {count, false};
  }

 private:
  std::string text_;
  bool fail_at_end_;
};

// Keeps what it is given in a public string, which the test reads after the conversion. It accepts
// every write.
class CollectingSink final : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

// A failure of a source or sink takes precedence over what the text itself would yield: "X\nY\n"
// would end as NotANumber, but gives OutputFailed or MessageFailed when a sink refuses. A failing
// source writes no message; the outcome alone reports it. Every block builds its own objects,
// because a source is used up by one run.
TEST(Convert, FailuresAreReportedNeverAsSuccess) {
  {
    SCOPED_TRACE("output refuses");
    StringSource source(kWholeFile, false);
    FailingSink output;
    CollectingSink messages;
    EXPECT_EQ(Convert(source, output, messages), Outcome::OutputFailed);
  }
  {
    SCOPED_TRACE("output refuses before a message");
    StringSource source("X\nY\n", false);
    FailingSink output;
    CollectingSink messages;
    EXPECT_EQ(Convert(source, output, messages), Outcome::OutputFailed);
  }
  {
    SCOPED_TRACE("message sink refuses");
    StringSource source("X\nY\n", false);
    CollectingSink output;
    FailingSink messages;
    EXPECT_EQ(Convert(source, output, messages), Outcome::MessageFailed);
  }
  {
    SCOPED_TRACE("source fails");
    StringSource source("X\n1 2", true);
    CollectingSink output;
    CollectingSink messages;
    EXPECT_EQ(Convert(source, output, messages), Outcome::SourceFailed);
    EXPECT_EQ(messages.text, "");
  }
}

// The parts of the data-file format that the converter reads as morvalix reads them: missing
// values, the END row, commas, marks right behind an item, a byte-order mark, control characters
// at the end of a row, comment and empty rows inside a continued row; and the limits that keep
// its memory bounded.

// The names row "X" with its line end, and a missing value, as written.
const std::string kXRow = kX + "\n";
// Padded like a name, with the # at the left of its columns wherever it stood in the source. It
// fills one of the four places on an output line as a value does.
const std::string kMissingItem = Name("#");

// Takes a whole table, so a test can pass its cases as one braced list; the comparisons are those
// of ExpectConversion.
void ExpectConversions(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextConversion result = ConvertText(c.source);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.messages, c.messages);
    EXPECT_EQ(result.outcome, c.outcome);
  }
}

// The # must stand alone as an item: "#5" is neither a missing value nor a number and ends the
// conversion.
TEST(DataFormat, MissingValuesAreWrittenLikeNames) {
  ExpectConversions({
      {"on any line", "X Y\n1 #\n# 2\n",
       Name("X") + Name("Y") + "\n" + k1 + kMissingItem + "\n" + kMissingItem + k2 + "\n", "", Outcome::Complete},
      {"with the continuation rule", "A\n1 2 # 1 #\n",
       Name("A") + "\n" + k1 + k2 + kMissingItem + k1 + "&\n" + kMissingItem + "\n", "", Outcome::Complete},
      {"right-aligned as a save writes it", "X\r\n           #\r\n", kXRow + kMissingItem + "\n", "",
       Outcome::Complete},
      {"a mark with more behind it is no number", "X\n#5\n", kXRow, "\n* Line 002 Not a number   :'#5'\n",
       Outcome::NotANumber},
  });
}

TEST(DataFormat, TheEndRowEndsTheData) {
  const std::string ended = kXRow + k1 + "\nEND\n";
  ExpectConversions({
      {"END", "X\n1\nEND\n2\n", ended, "", Outcome::EndOfData},
      {"lower case", "X\n1\nend\n", ended, "", Outcome::EndOfData},
      {"LOPPU in mixed case", "X\n1\nLoppu\n", ended, "", Outcome::EndOfData},
      {"a first word that begins with END", "X\n1\n   ENDING here\n", ended, "", Outcome::EndOfData},
      {"behind a tab, with CR LF", "X\r\n1\r\n\tEND\r\n", ended, "", Outcome::EndOfData},
      {"without a line end", "X\n1\nEND", ended, "", Outcome::EndOfData},
      {"nothing behind it is read", "X\n1\nEND 1E99\n1E99 x\n", ended, "", Outcome::EndOfData},
      {"behind control characters", "X\n1\n\x0c END\n", ended, "", Outcome::EndOfData},
      {"a continued row stays unfinished", "X\n1 2 &\nEND\n", kXRow + k1 + k2 + "&\nEND\n", "", Outcome::EndOfData},
      {"END on the first line is a name", "END X\n1 2\n", Name("END") + Name("X") + "\n" + k1 + k2 + "\n", "",
       Outcome::Complete},
      {"END behind a value is no number", "X\n1 END\n", kXRow + k1, "\n* Line 002 Not a number   :'END'\n",
       Outcome::NotANumber},
      {"EN is no end", "X\n1\nEN\n", kXRow + k1 + "\n", "\n* Line 003 Not a number   :'EN'\n", Outcome::NotANumber},
  });
}

// Commas separate and carry no value of their own: ",," between 2 and 3 yields no missing value,
// and commas at the ends of a row add nothing. A mark directly behind an item must end it without
// becoming part of it, also after an exponent, as in 1.5E2&.
TEST(DataFormat, CommasAndMarksEndItems) {
  ExpectConversions({
      {"commas between values", "X\n1,2,,3\n", kXRow + k1 + k2 + k3 + "\n", "", Outcome::Complete},
      {"commas around values", ",1, 2 ,\n", k1 + k2 + "\n", "", Outcome::Complete},
      {"commas between names", "X,Y\n", Name("X") + Name("Y") + "\n", "", Outcome::Complete},
      {"& right behind a value", "X\n1&\n2\n", kXRow + k1 + k2 + "\n", "", Outcome::Complete},
      {"& right behind a name", "X&\nY\n", Name("X") + Name("Y") + "\n", "", Outcome::Complete},
      {"* and the backslash right behind a value", "X\n1*\n2\\\n3\n", kXRow + k1 + k2 + k3 + "\n", "",
       Outcome::Complete},
      {"a comment right behind a value counts a line", "X\n1!c\nY\n", kXRow + k1 + "\n",
       "\n* Line 003 Not a number   :'Y'\n", Outcome::NotANumber},
      {"a number with an exponent right before a mark", "X\n1.5E2&\n-2.5e-3,3\n",
       kXRow + " 150.0000000000000 -0.002500000000000 " + k3 + "\n", "", Outcome::Complete},
  });
}

TEST(DataFormat, CommentAndEmptyRowsInsideAContinuedRowAreSkipped) {
  ExpectConversions({
      {"a comment row in the first column", "X\n1 &\n! note\n2\n", kXRow + k1 + k2 + "\n", "", Outcome::Complete},
      {"an indented comment row", "X\n1 &\n  ! note\n2\n", kXRow + k1 + k2 + "\n", "", Outcome::Complete},
      {"empty and blank rows", "X\n1 &\n\n  \n\n2\n", kXRow + k1 + k2 + "\n", "", Outcome::Complete},
      {"continued names", "X &\n! note\nY\n", Name("X") + Name("Y") + "\n", "", Outcome::Complete},
      {"a comment behind the last value ends the row", "X\n1 &\n2 ! note\n3\n", kXRow + k1 + k2 + "\n" + k3 + "\n", "",
       Outcome::Complete},
      {"the line numbers count as before", "X\n1 &\n  ! note\n\nY\n", kXRow + k1, "\n* Line 004 Not a number   :'Y'\n",
       Outcome::NotANumber},
  });
}

// The three bytes must be complete and stand at the very start. With just the first two present
// they are ordinary bytes and become part of the name, so nothing may be discarded before the
// third byte is known.
TEST(DataFormat, AByteOrderMarkAtTheStartIsSkipped) {
  ExpectConversions({
      {"before the names", "\xef\xbb\xbfX\r\n1\r\n", kXRow + k1 + "\n", "", Outcome::Complete},
      {"before a comment in the first column", "\xef\xbb\xbf!c\nX\n", "\n" + kXRow, "", Outcome::Complete},
      {"elsewhere it is part of an item",
       "X\n\xef\xbb\xbf"
       "1\n",
       kXRow,
       "\n* Line 002 Not a number   :'\xef\xbb\xbf"
       "1'\n",
       Outcome::NotANumber},
      {"a cut mark is part of an item", "\xef\xbbX\n", Name("\xef\xbbX") + "\n", "", Outcome::Complete},
  });
}

// Whether such a character is dropped depends on what follows: with nothing but blanks or more of
// them before the row's end, a comment or a mark, it goes; with a further item behind it, it stays
// part of its item. The s suffix on the first source keeps its \x00, since a plain literal would
// end there as a string and lose the last line end.
TEST(DataFormat, ControlCharactersAtTheEndOfARowAreDropped) {
  ExpectConversions({
      {"before the line end", "X\x0c\r\n1\x01\x02 \t\x0b\n2\x00\n"s, kXRow + k1 + "\n" + k2 + "\n", "",
       Outcome::Complete},
      {"before the end of the source", "X\n1 \x1b", kXRow + k1, "", Outcome::Complete},
      {"before a comment", "X\n1\x01!c\n", kXRow + k1 + "\n", "", Outcome::Complete},
      {"before a continuation mark", "X\n1\x01 &\n2\n", kXRow + k1 + k2 + "\n", "", Outcome::Complete},
      {"a row of them alone", "X\n\x0c\n1\n", kXRow + "\n" + k1 + "\n", "", Outcome::Complete},
      {"inside an item they belong to it",
       "X\n1\x1b"
       "2\n",
       kXRow, "\n* Line 002 Not a number   :'1\\x1b2'\n", Outcome::NotANumber},
      {"before a further item they belong to the item", "X\n1\x01 2\n", kXRow,
       "\n* Line 002 Not a number   :'1\\x01'\n", Outcome::NotANumber},
      {"at the start of a row before a value", "X\n\x01 1\n", kXRow, "\n* Line 002 Not a number   :'\\x01'\n",
       Outcome::NotANumber},
  });
}

// The bytes are written as \x and two hex digits. UTF-8 is looked at as a character and not byte
// by byte: c2 9b encodes a control and is shown as two escapes, while c3 85 encodes a letter and
// passes unchanged, though 85 alone lies in the control range.
TEST(DataFormat, MessagesShowControlCharactersVisibly) {
  ExpectConversions({
      {"title and bell", "X\n\x1b]0;title\x07x\n", kXRow, "\n* Line 002 Not a number   :'\\x1b]0;title\\x07x'\n",
       Outcome::NotANumber},
      {"DEL and a C1 byte",
       "X\n\x7f\x9b"
       "2J\n",
       kXRow, "\n* Line 002 Not a number   :'\\x7f\\x9b2J'\n", Outcome::NotANumber},
      {"a C1 control in UTF-8",
       "X\n\xc2\x9b"
       "2J\n",
       kXRow, "\n* Line 002 Not a number   :'\\xc2\\x9b2J'\n", Outcome::NotANumber},
      {"UTF-8 letters stay", "X\n\xc3\x85r\n", kXRow, "\n* Line 002 Not a number   :'\xc3\x85r'\n",
       Outcome::NotANumber},
  });
}

// A name as written: a blank, `shown` filled with blanks to 17 columns, and a blank.
std::string Padded(const std::string& shown) { return " " + shown + std::string(17 - shown.size(), ' ') + " "; }

TEST(DataFormat, NamesOnATerminalShowControlCharactersVisibly) {
  const std::string source =
      "\x1b[2J \xc2\x9d"
      "0;t\x07X 1\n";
  // The padding follows the shown form: the first name has 4 bytes but takes 7 characters as
  // \x1b[2J, so 10 blanks fill it up to 17. The empty braces leave the buffer sizes and the item
  // limit at their defaults.
  const TextConversion visible = ConvertText(source, 1 << 20, {}, NameDisplay::Visible);
  EXPECT_EQ(visible.output, Padded("\\x1b[2J") + Padded("\\xc2\\x9d0;t\\x07X") + Padded("1") + "\n");
  // Written to a file, the names are copied as they are, and take as many columns as they have bytes.
  const TextConversion as_read = ConvertText(source);
  EXPECT_EQ(as_read.output, Padded("\x1b[2J") +
                                Padded("\xc2\x9d"
                                       "0;t\x07X") +
                                Padded("1") + "\n");
}

TEST(DataFormat, ItemsLongerThanTheLimitAreNoNumber) {
  // Point and zeros together make exactly kLongestItem bytes, the longest item still read as a
  // number. One more zero in the second case crosses the limit.
  const std::string fraction = "." + std::string(kLongestItem - 1, '0');
  const std::string zero = " 0.000000000000000 ";
  // Past the limit a message quotes the first 60 bytes of the item, counted before they are made
  // visible, so 60 NUL bytes appear as 240 characters. Control characters at the end of a row are
  // normally dropped, but a run beyond the limit is treated as an overlong item. Blanks and line
  // ends are not bound by the limit, which runs three times as long show.
  ExpectConversions({
      {"an item at the limit is taken apart", "X\n" + fraction + "\n", kXRow + zero + "\n", "", Outcome::Complete},
      {"one byte more is no number", "X\n" + fraction + "0\n", kXRow,
       "\n* Line 002 Not a number   :'" + fraction.substr(0, 60) + "'\n", Outcome::NotANumber},
      {"a name too", std::string(kLongestItem + 1, 'N') + "\n", "",
       "\n* Line 001 Not a number   :'" + std::string(60, 'N') + "'\n", Outcome::NotANumber},
      {"control characters without end", "X\n" + std::string(kLongestItem + 5, '\0'), kXRow,
       "\n* Line 002 Not a number   :'" +
           [] {
             std::string shown;
             for (int i = 0; i < 60; ++i) shown += "\\x00";
             return shown;
           }() +
           "'\n",
       Outcome::NotANumber},
      {"long runs of blanks and line ends stream through",
       "X\n1" + std::string(3 * kLongestItem, ' ') + "2" + std::string(3 * kLongestItem, '\n') + "3\n",
       kXRow + k1 + k2 + "\n" + k3 + "\n", "", Outcome::Complete},
  });
}

// A source without end, such as /dev/zero: the conversion stops at the item limit, having read
// a bounded amount.
class EndlessZeros final : public ByteSource {
 public:
  // Fills the full capacity each time and never reports an end or a failure, so the converter has
  // to stop by itself.
  ReadResult Read(char* into, std::size_t capacity) override {
    std::fill(into, into + capacity, '\0');
    delivered += capacity;
    return {capacity, false};
  }
  std::size_t delivered = 0;
};

// Counts bytes without storing them, so the test's own memory stays small even if the converter
// were to write without end.
class DiscardingSink final : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    written += bytes.size();
    return true;
  }
  std::size_t written = 0;
};

TEST(DataFormat, AnEndlessSourceEndsWithNotANumber) {
  EndlessZeros source;
  DiscardingSink output;
  DiscardingSink messages;
  EXPECT_EQ(Convert(source, output, messages), Outcome::NotANumber);
  EXPECT_EQ(output.written, 0u);
  EXPECT_EQ(messages.written, std::string("\n* Line 001 Not a number   :''\n").size() + 60 * 4);
  EXPECT_LE(source.delivered, 2 * kLongestItem);
}

// The new parts of the format convert alike however the bytes arrive, however small the buffers
// and the item limit are.
TEST(DataFormat, BufferBoundariesAndSmallLimitsChangeNothing) {
  // The third source has items of 7 to 10 digits, on both sides of the limits 8 and 9. The fourth
  // has runs of control characters longer than the small limits, once before a line end and once
  // before an x.
  const std::vector<std::string> sources = {
      "\xef\xbb\xbfX,Y&\r\n! c\r\nZ\r\n1,#,3&\r\n\r\n4 # 6 \x0c\r\n7\x01!c\n8\x01 9\n",
      "X\n1 2 &\n \x0c end 1\n2\n",
      "X\n1234567 12345678 123456789 1234567890\n",
      "X\n1\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\n2\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01x\n",
  };
  for (std::size_t s = 0; s < sources.size(); ++s) {
    for (std::size_t longest : {4, 8, 9, 1 << 20}) {
      // The limit itself changes results, since 1234567 is a number under a limit of 8 and none
      // under 4. The yardstick is therefore converted anew for each limit, and the split runs are
      // compared with the one that shares theirs.
      const TextConversion whole = ConvertText(sources[s], 1 << 20, {4096, 4096, longest});
      for (std::size_t chunk : {1, 2, 3, 7}) {
        for (std::size_t input : {1, 2, 5}) {
          SCOPED_TRACE("source " + std::to_string(s) + " longest " + std::to_string(longest) + " chunk " +
                       std::to_string(chunk) + " input " + std::to_string(input));
          const TextConversion split = ConvertText(sources[s], chunk, {input, 1, longest});
          EXPECT_EQ(split.output, whole.output);
          EXPECT_EQ(split.messages, whole.messages);
          EXPECT_EQ(split.outcome, whole.outcome);
        }
      }
    }
  }
}

}  // namespace
}  // namespace zelmor
