/*
 * Checks how ReadCombinedRow joins continued rows into one, first from bytes of a file and then
 * from keys typed at a prompt. A Reading supplies the input and records what reaches the screen,
 * so a test compares the joined text, the outcome, the messages and the beeps. File cases run from
 * a table through ReadAll, which keeps reading until something other than a row comes; keyboard
 * tests call ReadCombinedRow directly because the prompt depends on the row number they pass. A
 * fault in a file row gives RowOutcome::Error, while the same fault at the keyboard is told and
 * the row asked again.
 */
#include "dataio/row_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/screen_colours.h"
#include "reading.h"

namespace morvalix {
namespace {

using testing::FileErrorLine;
using testing::kDataFile;
using testing::Reading;

// Turns the outcome into a word, so that a failed table case shows what came back and ReadAll can
// put its own word "limit" in the same place. The switch has no default, which lets a compiler
// that warns about unhandled enumerators point here when RowOutcome grows.
const char* OutcomeName(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::Row:
      return "Row";
    case RowOutcome::EndOfData:
      return "EndOfData";
    case RowOutcome::Error:
      return "Error";
    case RowOutcome::Ended:
      return "Ended";
  }
  // Reached only by a value outside the enumerators above; it matches no expected outcome, so such
  // a value fails the comparison.
  return "?";
}

// Reads combined rows until something other than a row comes: the rows, each followed by "|",
// and the outcome that ended them.
struct Rows {
  // The closing "|" keeps the borders between rows visible: "1,2|3|" and "1|2,3|" hold the same
  // items but are different results.
  std::string texts;
  // Holds "limit" when the permitted number of rows was read without another outcome coming.
  std::string last;
};
// Row numbers start at 1 and the limit bounds the loop, so a source that never stops giving rows
// fails a comparison instead of hanging the test.
Rows ReadAll(RowSource source, RowMode mode, int limit = 5) {
  Rows rows;
  // One CombinedRow serves all the reads, so text left over from an earlier row would show in the
  // next one.
  CombinedRow row;
  for (int i = 1; i <= limit; ++i) {
    const RowOutcome outcome = ReadCombinedRow(source, mode, i, row);
    if (outcome != RowOutcome::Row) {
      rows.last = OutcomeName(outcome);
      return rows;
    }
    // The text has to be copied out here, before the next read fills the same row again.
    rows.texts.append(row.Text()).append("|");
  }
  rows.last = "limit";
  return rows;
}

// The doubled backslash is a single one on the screen. The newline belongs to the expected text,
// since console.Text() is compared whole.
const std::string kRowTooLong = "A ROW MUST NOT EXCEED 132 CHARACTERS, APPLY CONTINUATION MARK (& or * or \\)\n";
const std::string kMisplaced = "MISPLACED CONTINUATION MARK (& or * or \\)\n";
const std::string kCombinedTooLong = "THE COMBINED ROW EXCEEDS 1023 CHARACTERS\n";

// Ten rows of 101 digits and a mark make 1020 characters with their commas.
std::string TenContinuedRows() {
  std::string rows;
  // Each row is 102 characters with its mark, below the limit of 132, so only the limit of the
  // combined row can refuse the result.
  for (int i = 0; i < 10; ++i) rows += std::string(101, '1') + "&\r\n";
  return rows;
}
// The expected join of those rows, each mark replaced by a comma. Three more digits bring the 1020
// characters to the permitted 1023, and four bring them to 1024, which is refused.
std::string TenJoinedRows() {
  std::string joined;
  for (int i = 0; i < 10; ++i) joined += std::string(101, '1') + ",";
  return joined;
}

// The cases also fix the order of the steps. Length is measured on the row as it stands, before
// blanks or comments are removed. A comment is cut before the mark is judged, so "1 2 & ! more"
// continues but "1 2 ! & x" does not. The first mark left must then be the last thing in the row:
// "1 * 2 &" fails at the star although it ends with a proper mark.
TEST(ReadCombinedRowFromFile, RowsAndErrors) {
  // 66 pairs of "1," give exactly 132 characters. The line end does not count, and the trailing
  // comma stays in the text that is returned.
  const std::string row132 = [] {
    std::string r;
    for (int i = 0; i < 66; ++i) r += "1,";
    return r;
  }();
  const RowMode names = RowMode::Names, values = RowMode::Observations;
  const struct {
    const char* name;
    RowMode mode;
    std::string content;
    std::string rows;
    const char* last;
    std::string screen;
    // One entry for each beep, giving the screen row it fell on; empty means no beep. It is 0 for
    // a row too long, 1 for a misplaced mark and 2 for a combined row too long, although each
    // shows FileErrorLine() and one message, so the order of beep and output is tested too.
    std::vector<int> beep_rows;
  } cases[] = {
      {"a row of 132 characters", values, row132 + "\r\n", row132 + "|", "EndOfData", "", {}},
      {"a row of 133 characters", values, row132 + "1\r\n", "", "Error", FileErrorLine() + kRowTooLong, {0}},
      {"133 counted before the blanks are removed",
       values,
       "1" + std::string(132, ' ') + "\r\n",
       "",
       "Error",
       FileErrorLine() + kRowTooLong,
       {0}},
      {"a comment row of 133 characters",
       values,
       "!" + std::string(132, 'c') + "\r\n",
       "",
       "Error",
       FileErrorLine() + kRowTooLong,
       {0}},
      {"the help's continued row",
       values,
       "   7.12 -8.45 &\r\n   4.55\r\n",
       "   7.12 -8.45,   4.55|",
       "EndOfData",
       "",
       {}},
      {"star and backslash continue too", values, "1*\r\n2 \\\r\n3\r\n", "1,2,3|", "EndOfData", "", {}},
      {"a mark before further values", values, "1 & 2\r\n3\r\n", "", "Error", FileErrorLine() + kMisplaced, {1}},
      {"a mark before a comment", values, "1 2 & ! more\r\n3\r\n", "1 2,3|", "EndOfData", "", {}},
      // Rows longer than one block of the test of their characters, what matters in either block.
      {"a mark in the last block of a long row",
       values,
       "1 2 3 4 5 6 7 8 9 & 10 11\r\n",
       "",
       "Error",
       FileErrorLine() + kMisplaced,
       {1}},
      {"a mark in the first block of a long row",
       values,
       "1 2 3 & 4 5 6 7 8 9 10 11\r\n",
       "",
       "Error",
       FileErrorLine() + kMisplaced,
       {1}},
      {"a mark closing a long row",
       values,
       "1 2 3 4 5 6 7 8 9 10 &\r\n11\r\n",
       "1 2 3 4 5 6 7 8 9 10,11|",
       "EndOfData",
       "",
       {}},
      {"a comment in the last block of a long row",
       values,
       "1 2 3 4 5 6 7 8 9 10 !c 5\r\n",
       "1 2 3 4 5 6 7 8 9 10|",
       "EndOfData",
       "",
       {}},
      {"small letters in the last block of a long row",
       values,
       "1 2 3 4 5 6 7 8 9 x 10\r\n",
       "1 2 3 4 5 6 7 8 9 X 10|",
       "EndOfData",
       "",
       {}},
      {"missing marks in a long continued row",
       values,
       "1 # 3 4 5 6 7 8 9 10 &\r\n#\r\n",
       "1 # 3 4 5 6 7 8 9 10,#|",
       "EndOfData",
       "",
       {}},
      {"a row of the mark alone adds nothing", values, "1 &\r\n&\r\n2\r\n", "1,2|", "EndOfData", "", {}},
      {"a last row with a mark",
       values,
       "1 2\r\n3 &\r\n",
       "1 2|",
       "Error",
       "PREMATURE END OF FILE " + std::string(kDataFile) + "\n",
       {1}},
      {"a last row with the mark alone",
       values,
       "3\r\n&\r\n",
       "3|",
       "Error",
       "PREMATURE END OF FILE " + std::string(kDataFile) + "\n",
       {1}},
      {"the end of the file ends the data", values, "1 2\r\n3 4", "1 2|3 4|", "EndOfData", "", {}},
      {"an empty file read for names",
       names,
       "",
       "",
       "Error",
       "PREMATURE END OF FILE " + std::string(kDataFile) + " (MAY BE EMPTY)\n",
       {1}},
      {"only comments read for names",
       names,
       "! a\r\n!! b\r\n\r\n   ! c\r\n\t \r\n",
       "",
       "Error",
       "PREMATURE END OF FILE " + std::string(kDataFile) + " (MAY BE EMPTY)\n",
       {1}},
      {"blanks and end in lower case", values, "1\r\n   end\r\n2\r\n", "1|", "EndOfData", "", {}},
      {"LOPPU", values, "loppu\r\n2\r\n", "", "EndOfData", "", {}},
      {"a first word beginning with END", values, "ENDING here\r\n2\r\n", "", "EndOfData", "", {}},
      {"END behind values", values, "1 2 END\r\n", "1 2 END|", "EndOfData", "", {}},
      {"END in a continued row ends the data", values, "1 &\r\nEND\r\n", "", "EndOfData", "", {}},
      {"END is a name in the names row", names, "end x\r\n", "END X|", "limit", "", {}},
      {"a tab before END", values, "1\r\n\tEnd\r\n2\r\n", "1|", "EndOfData", "", {}},
      {"END and LOPPU in one row do not end the data", values, "END LOPPU\r\n", "END LOPPU|", "EndOfData", "", {}},
      {"a first word beginning with E or L but neither word",
       values,
       "else 1 lo\r\n",
       "ELSE 1 LO|",
       "EndOfData",
       "",
       {}},
      {"a mark behind the comment mark is part of the comment",
       values,
       "1 2 ! & x\r\n3\r\n",
       "1 2|3|",
       "EndOfData",
       "",
       {}},
      {"only the first mark counts", values, "1 * 2 &\r\n3\r\n", "", "Error", FileErrorLine() + kMisplaced, {1}},
      {"comments and blank rows",
       values,
       "!! title\r\n  ! note\r\n\r\n1 2 ! c\r\n!!x\r\n3\r\n",
       "1 2|3|",
       "EndOfData",
       "",
       {}},
      {"upper case with the national letters",
       names,
       "x1 \x86\x84\x94 \x8f\r\n",
       "X1 \x8f\x8e\x99 \x8f|",
       "limit",
       "",
       {}},
      {"trailing control characters are removed", values, "1 2\t\x01\r\n", "1 2|", "EndOfData", "", {}},
      {"a combined row of 1023 characters",
       values,
       TenContinuedRows() + "111\r\n",
       TenJoinedRows() + "111|",
       "EndOfData",
       "",
       {}},
      {"a combined row of 1024 characters",
       values,
       TenContinuedRows() + "1111\r\n",
       "",
       "Error",
       FileErrorLine() + kCombinedTooLong,
       {2}},
      {"Ctrl+Z ends the file",
       values,
       "1 2\r\n\x1a"
       "3 4\r\n",
       "1 2|",
       "EndOfData",
       "",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r(c.content);
    // A names case reads a single row, so a good one ends with "limit". Five is more than any
    // observation case holds, so those run on to the end of the data or to an error.
    const Rows rows = ReadAll(r.FromFile(), c.mode, c.mode == names ? 1 : 5);
    EXPECT_EQ(rows.texts, c.rows);
    EXPECT_EQ(rows.last, c.last);
    EXPECT_EQ(r.console.Text(), c.screen);
    EXPECT_EQ(r.console.beep_rows, c.beep_rows);
  }
}

TEST(ReadCombinedRowFromFile, AFailedReadEndsTheProgram) {
  Reading r("1 2\r\n3 4\r\n5 6\r\n");
  // The first row and its line end take bytes 0 to 4 and the second row takes 5 to 9, so position
  // 7 lies inside the second row and the first can still be read.
  r.File().fail_read_at = 7;
  // Comes after the failure is set and before FromFile hands out the source; the table test, with
  // no failure to arrange, does without it.
  r.Open();
  CombinedRow row;
  RowSource source = r.FromFile();
  EXPECT_EQ(ReadCombinedRow(source, RowMode::Observations, 1, row), RowOutcome::Row);
  EXPECT_EQ(ReadCombinedRow(source, RowMode::Observations, 2, row), RowOutcome::Ended);
  EXPECT_EQ(r.console.Text(), "I/O ERROR WHILE READING FILE " + std::string(kDataFile) + "\n");
  EXPECT_EQ(r.console.beeps, 1);
}

TEST(ReadCombinedRowFromFile, AWaitForDataGivenUpEndsTheProgramWithoutAMessage) {
  // The abort question has been answered and the closing line written while the read waited.
  Reading r("1 2\r\n3 4\r\n5 6\r\n");
  r.File().fail_read_at = 7;
  // The same failure at the same place as in the test before, but given up by the user: the
  // outcome is still Ended, and only the message and the beep must be absent.
  r.File().abandon_failed_read = true;
  r.Open();
  CombinedRow row;
  RowSource source = r.FromFile();
  EXPECT_EQ(ReadCombinedRow(source, RowMode::Observations, 1, row), RowOutcome::Row);
  EXPECT_EQ(ReadCombinedRow(source, RowMode::Observations, 2, row), RowOutcome::Ended);
  EXPECT_EQ(r.console.Text(), "");
  EXPECT_EQ(r.console.beeps, 0);
  EXPECT_EQ(r.reader->State(), TextState::Abandoned) << "and it stays so";
}

TEST(ReadCombinedRowAtKeyboard, PromptsAndContinuation) {
  Reading r("", "7.12 -8.45 &\n4.55\n");
  CombinedRow row;
  RowSource source = r.FromKeyboard();
  // The row number is padded to three digits in the prompt, and the prompt of a continuation row
  // is blank up to the ">" so that both have the same width.
  ASSERT_EQ(ReadCombinedRow(source, RowMode::Observations, 7, row), RowOutcome::Row);
  // The blank before the mark goes and the mark becomes one comma.
  EXPECT_EQ(row.Text(), "7.12 -8.45,4.55");
  EXPECT_EQ(r.console.Text(), "OBSERV007> 7.12 -8.45 &\n         > 4.55\n");

  Reading n("", "x1 &\nx2\n");
  RowSource names = n.FromKeyboard();
  // The names prompt carries no number, so the 0 does not show. The screen keeps the small letters
  // as typed; only the row returned is in capitals.
  ASSERT_EQ(ReadCombinedRow(names, RowMode::Names, 0, row), RowOutcome::Row);
  EXPECT_EQ(row.Text(), "X1,X2");
  EXPECT_EQ(n.console.Text(), "VARIABLES> x1 &\n         > x2\n");

  Reading k("", "5\n");
  RowSource three = k.FromKeyboard();
  ASSERT_EQ(ReadCombinedRow(three, RowMode::Observations, 123, row), RowOutcome::Row);
  EXPECT_EQ(k.console.Text(), "OBSERV123> 5\n");
}

TEST(ReadCombinedRowAtKeyboard, HelpStartsTheRowAgain) {
  // The "?" is typed at the continuation prompt, where "1 &" is already waiting to be joined.
  Reading r("", "1 &\n?\n2 3\n");
  CombinedRow row;
  RowSource source = r.FromKeyboard();
  ASSERT_EQ(ReadCombinedRow(source, RowMode::Observations, 1, row), RowOutcome::Row);
  EXPECT_EQ(row.Text(), "2 3") << "what was typed before the ? is dropped";
  // Picking the help out by its colour lets the whole screen be compared below while only the
  // first line of the help is spelled out here.
  const std::string help = r.console.TextInColour(HelpColour);
  EXPECT_EQ(help.rfind("Give the observation, separate its items by blanks or commas, e.g.\n", 0), 0u);
  EXPECT_EQ(r.console.Text(), "OBSERV001> 1 &\n         > ?\n" + help + "OBSERV001> 2 3\n");
  EXPECT_EQ(r.recall[1], "") << "? is not kept for recall";

  Reading n("", "?\nX\n");
  RowSource names = n.FromKeyboard();
  ASSERT_EQ(ReadCombinedRow(names, RowMode::Names, 0, row), RowOutcome::Row);
  EXPECT_EQ(n.console.TextInColour(HelpColour).rfind("Give the variable names separated by blanks or commas", 0), 0u);
}

TEST(ReadCombinedRowAtKeyboard, ErrorsAskTheRowAgain) {
  std::string long_typing;
  std::string long_screen = "OBSERV001> ";
  // 15 rows of 67 digits and a mark make 15 * 68 = 1020 characters, so the "1111" typed next
  // brings the row to 1024, one more than is permitted.
  for (int i = 0; i < 15; ++i) {
    long_typing += std::string(67, '1') + "&\n";
    long_screen += std::string(67, '1') + "&\n         > ";
  }
  long_typing += "1111\n5\n";
  long_screen += "1111\n" + kCombinedTooLong + "OBSERV001> 5\n";
  const struct {
    const char* name;
    std::string typing;
    std::string screen;
    int beep_row;  // counted back from the last row
  } cases[] = {
      {"a misplaced mark", "1 &\n2 & 3\n4\n", "OBSERV001> 1 &\n         > 2 & 3\n" + kMisplaced + "OBSERV001> 4\n", 3},
      {"a combined row of 1024 characters", long_typing, long_screen, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r("", c.typing);
    CombinedRow row;
    RowSource source = r.FromKeyboard();
    ASSERT_EQ(ReadCombinedRow(source, RowMode::Observations, 1, row), RowOutcome::Row);
    // Each script ends with a one-character answer and a newline, so the character next to last is
    // the whole row expected after the error.
    EXPECT_EQ(row.Text(), c.typing.substr(c.typing.size() - 2, 1));
    EXPECT_EQ(r.console.Text(), c.screen);
    ASSERT_EQ(r.console.beeps, 1);
    // The screens differ in length, 4 lines in one case and 18 in the other, so the place of the
    // beep is counted from the end.
    EXPECT_EQ(r.console.beep_rows[0], static_cast<int>(r.console.Rows().size()) - c.beep_row);
  }
}

TEST(ReadCombinedRowAtKeyboard, AbortRequests) {
  {
    // The x only answers the abort question and is not part of the row. Unlike "?", a cancelled
    // abort keeps the "1" typed before it.
    Reading r("", "1 &\n<CtrlC>x2\n");
    CombinedRow row;
    RowSource source = r.FromKeyboard();
    ASSERT_EQ(ReadCombinedRow(source, RowMode::Observations, 4, row), RowOutcome::Row);
    EXPECT_EQ(row.Text(), "1,2") << "a cancelled abort asks the same row again";
    EXPECT_EQ(r.console.Text(),
              "OBSERV004> 1 &\n         >\nYou requested program abort\n"
              "Press TAB to confirm, any other key to cancel\n         > 2\n");
  }
  // Two ways to end in the middle of a combined row: an abort confirmed with Tab, and typing that
  // runs out while a continuation is awaited.
  for (const char* typing : {"1 &\n<CtrlC><Tab>", "1 &\n"}) {
    SCOPED_TRACE(typing);
    Reading r("", typing);
    CombinedRow row;
    RowSource source = r.FromKeyboard();
    EXPECT_EQ(ReadCombinedRow(source, RowMode::Observations, 4, row), RowOutcome::Ended);
    EXPECT_NE(r.console.Text().find("ELAPSED: "), std::string::npos) << "the closing line is written";
  }
}

TEST(ReadCombinedRowAtKeyboard, EachRowOfACombinedRowHasItsRecallText) {
  // The recalled "1 &" still has its mark, so the second combined row goes on to a second prompt,
  // where the next CursorUp finds "2".
  Reading r("", "1 &\n2\n<Up>\n<Up>\n");
  CombinedRow row;
  RowSource source = r.FromKeyboard();
  ASSERT_EQ(ReadCombinedRow(source, RowMode::Observations, 1, row), RowOutcome::Row);
  ASSERT_EQ(ReadCombinedRow(source, RowMode::Observations, 2, row), RowOutcome::Row);
  EXPECT_EQ(row.Text(), "1,2") << "CursorUp recalls the first row at the first row, the second at the second";

  std::string typing = "! a comment counts as a row\n\n";
  // With the comment and the empty row before them and the "12" after them, these make twelve
  // typed rows. The tenth and eleventh, "10&" and "11&", go into the last text one after the
  // other, and "12" then replaces them.
  for (int i = 3; i <= 11; ++i) typing += std::to_string(i) + "&\n";
  typing += "12\n";
  Reading k("", typing);
  RowSource rows = k.FromKeyboard();
  ASSERT_EQ(ReadCombinedRow(rows, RowMode::Observations, 1, row), RowOutcome::Row);
  const auto& recall = k.recall;
  EXPECT_EQ(recall[0], "! a comment counts as a row");
  EXPECT_EQ(recall[1], "") << "an empty answer is kept too";
  EXPECT_EQ(recall[8], "9&");
  EXPECT_EQ(recall[9], "12") << "the tenth text serves the tenth and every later row";
}

TEST(ExtendedRowLimits, ARowTypedAtTheKeyboardIsLimitedByTheEditor) {
  // The prompt leaves 68 characters: a continued row typed in the extended mode joins as before.
  Reading r("", ExtendedMode, "1 2 &\n3\n");
  RowSource source = r.FromKeyboard();
  CombinedRow row;
  ASSERT_EQ(ReadCombinedRow(source, RowMode::Observations, 1, row), RowOutcome::Row);
  EXPECT_EQ(row.Text(), "1 2,3");
}

// The combined rows typed in the extended mode are as long as the extended SAVE writes them.
TEST(ExtendedRowLimits, ACombinedRowTypedAtTheKeyboardWithinTheExtendedLimit) {
  // The counts below are worked out for this limit, so a changed limit stops the test here rather
  // than in a puzzling comparison further on.
  ASSERT_EQ(ExtendedMaxCombinedLength, 8224);
  // 120 rows of 67 digits and a mark, each 68 characters once its mark is a comma.
  std::string continued;
  for (int i = 0; i < 120; ++i) continued += std::string(67, '1') + "&\n";
  // 120 * 68 = 8160, and 64 digits more reach the limit of 8224 exactly, which is still accepted.
  Reading fits("", ExtendedMode, continued + std::string(64, '1') + "\n");
  RowSource typed = fits.FromKeyboard();
  CombinedRow row;
  ASSERT_EQ(ReadCombinedRow(typed, RowMode::Observations, 1, row), RowOutcome::Row);
  EXPECT_EQ(row.length, 8224);
  EXPECT_EQ(fits.console.beeps, 0);

  // One digit more makes 8225. The "2" is there to answer the prompt that follows the refusal.
  Reading over("", ExtendedMode, continued + std::string(65, '1') + "\n2\n");
  RowSource again = over.FromKeyboard();
  ASSERT_EQ(ReadCombinedRow(again, RowMode::Observations, 1, row), RowOutcome::Row);
  EXPECT_EQ(row.Text(), "2") << "the combined row is asked again from its first row";
  const auto rows = over.console.Rows();
  // Stops the test before the indexing below could run past the end. Rows 0 to 119 are the
  // continued ones and row 120 holds the 65 digits, which puts the message at 121 and the new
  // prompt at 122.
  ASSERT_GE(rows.size(), 123u);
  EXPECT_EQ(rows[121], "THE COMBINED ROW EXCEEDS 8224 CHARACTERS");
  EXPECT_EQ(rows[122], "OBSERV001> 2");
  EXPECT_EQ(over.console.beeps, 1);
}

}  // namespace
}  // namespace morvalix
