// The parts of the data-file format that the converter reads as morvalix reads them: missing
// values, the END row, commas, marks right behind an item, a byte-order mark, control characters
// at the end of a row, comment and empty rows inside a continued row; and the limits that keep
// its memory bounded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter.h"

namespace zelmor {
namespace {

using namespace std::string_literals;

// A value takes 18 characters, the first of them for the sign, and one separating blank, so it
// fills the same 19 columns as a name and the columns line up.
const std::string k1 = " 1.000000000000000 ";
const std::string k2 = " 2.000000000000000 ";
const std::string k3 = " 3.000000000000000 ";
// Pads by bytes, not by visible characters: "X" gets 16 blanks. The name must not exceed 17 bytes,
// because the unsigned subtraction would wrap and the string constructor would throw.
std::string Name(const std::string& name) { return " " + name + std::string(17 - name.size(), ' ') + " "; }
const std::string kX = Name("X") + "\n";
// In the output a missing value has the layout of a name: the mark stands at the left of its
// column, whatever its alignment in the source.
const std::string kMissing = Name("#");

struct Case {
  std::string name;
  std::string source;
  std::string output;
  // Empty when nothing is reported. A message begins with its own line feed and pads the line
  // number to three digits.
  std::string messages;
  Outcome outcome;
};

// The checks are EXPECT, not ASSERT, so a failing case does not hide the ones after it; the trace
// names the case that failed.
void ExpectConversions(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextConversion result = ConvertText(c.source);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.messages, c.messages);
    EXPECT_EQ(result.outcome, c.outcome);
  }
}

TEST(DataFormat, MissingValuesAreWrittenLikeNames) {
  // The second case shows the continuation rule: of the five items in "1 2 # 1 #" four fill the
  // first output row, which ends in "&", and the fifth goes on the next. Missing values count
  // towards the four just as numbers do.
  ExpectConversions({
      {"on any line", "X Y\n1 #\n# 2\n", Name("X") + Name("Y") + "\n" + k1 + kMissing + "\n" + kMissing + k2 + "\n", "",
       Outcome::kComplete},
      {"with the continuation rule", "A\n1 2 # 1 #\n",
       Name("A") + "\n" + k1 + k2 + kMissing + k1 + "&\n" + kMissing + "\n", "", Outcome::kComplete},
      {"right-aligned as a save writes it", "X\r\n           #\r\n", kX + kMissing + "\n", "", Outcome::kComplete},
      {"a mark with more behind it is no number", "X\n#5\n", kX, "\n* Line 002 Not a number   :'#5'\n",
       Outcome::kNotANumber},
  });
}

TEST(DataFormat, TheEndRowEndsTheData) {
  // However the end is spelled and whatever follows it, the output closes with the same "END" and
  // a line feed, even when the source has no line end there.
  const std::string ended = kX + k1 + "\nEND\n";
  // The word counts only as the first item of a row below the names. Behind a value it is an
  // ordinary item and fails as a number, and on the first line it is a name. If the row before it
  // is still continued, the output keeps the "&" and puts END on the next row.
  ExpectConversions({
      {"END", "X\n1\nEND\n2\n", ended, "", Outcome::kEndOfData},
      {"lower case", "X\n1\nend\n", ended, "", Outcome::kEndOfData},
      {"LOPPU in mixed case", "X\n1\nLoppu\n", ended, "", Outcome::kEndOfData},
      {"a first word that begins with END", "X\n1\n   ENDING here\n", ended, "", Outcome::kEndOfData},
      {"behind a tab, with CR LF", "X\r\n1\r\n\tEND\r\n", ended, "", Outcome::kEndOfData},
      {"without a line end", "X\n1\nEND", ended, "", Outcome::kEndOfData},
      {"nothing behind it is read", "X\n1\nEND 1E99\n1E99 x\n", ended, "", Outcome::kEndOfData},
      {"behind control characters", "X\n1\n\x0c END\n", ended, "", Outcome::kEndOfData},
      {"a continued row stays unfinished", "X\n1 2 &\nEND\n", kX + k1 + k2 + "&\nEND\n", "", Outcome::kEndOfData},
      {"END on the first line is a name", "END X\n1 2\n", Name("END") + Name("X") + "\n" + k1 + k2 + "\n", "",
       Outcome::kComplete},
      {"END behind a value is no number", "X\n1 END\n", kX + k1, "\n* Line 002 Not a number   :'END'\n",
       Outcome::kNotANumber},
      {"EN is no end", "X\n1\nEN\n", kX + k1 + "\n", "\n* Line 003 Not a number   :'EN'\n", Outcome::kNotANumber},
  });
}

TEST(DataFormat, CommasAndMarksEndItems) {
  // Commas separate like blanks, so the empty place in "1,2,,3" yields three values and no missing
  // one. The marks "&", "*" and the backslash need no blank before them and all keep the row open:
  // "1*", "2\" and "3" on three source rows become one output row.
  ExpectConversions({
      {"commas between values", "X\n1,2,,3\n", kX + k1 + k2 + k3 + "\n", "", Outcome::kComplete},
      {"commas around values", ",1, 2 ,\n", k1 + k2 + "\n", "", Outcome::kComplete},
      {"commas between names", "X,Y\n", Name("X") + Name("Y") + "\n", "", Outcome::kComplete},
      {"& right behind a value", "X\n1&\n2\n", kX + k1 + k2 + "\n", "", Outcome::kComplete},
      {"& right behind a name", "X&\nY\n", Name("X") + Name("Y") + "\n", "", Outcome::kComplete},
      {"* and the backslash right behind a value", "X\n1*\n2\\\n3\n", kX + k1 + k2 + k3 + "\n", "", Outcome::kComplete},
      {"a comment right behind a value counts a line", "X\n1!c\nY\n", kX + k1 + "\n",
       "\n* Line 003 Not a number   :'Y'\n", Outcome::kNotANumber},
      {"a number with an exponent right before a mark", "X\n1.5E2&\n-2.5e-3,3\n",
       kX + " 150.0000000000000 -0.002500000000000 " + k3 + "\n", "", Outcome::kComplete},
  });
}

TEST(DataFormat, CommentAndEmptyRowsInsideAContinuedRowAreSkipped) {
  ExpectConversions({
      {"a comment row in the first column", "X\n1 &\n! note\n2\n", kX + k1 + k2 + "\n", "", Outcome::kComplete},
      {"an indented comment row", "X\n1 &\n  ! note\n2\n", kX + k1 + k2 + "\n", "", Outcome::kComplete},
      {"empty and blank rows", "X\n1 &\n\n  \n\n2\n", kX + k1 + k2 + "\n", "", Outcome::kComplete},
      {"continued names", "X &\n! note\nY\n", Name("X") + Name("Y") + "\n", "", Outcome::kComplete},
      {"a comment behind the last value ends the row", "X\n1 &\n2 ! note\n3\n", kX + k1 + k2 + "\n" + k3 + "\n", "",
       Outcome::kComplete},
      {"the line numbers count as before", "X\n1 &\n  ! note\n\nY\n", kX + k1, "\n* Line 004 Not a number   :'Y'\n",
       Outcome::kNotANumber},
  });
}

TEST(DataFormat, AByteOrderMarkAtTheStartIsSkipped) {
  // The mark is dropped before the first column is judged, so "!c" behind it is still a comment
  // there. Some literals are split in two because a hex escape takes in every hex digit that
  // follows: "\xbf1" would be read as one escape.
  ExpectConversions({
      {"before the names", "\xef\xbb\xbfX\r\n1\r\n", kX + k1 + "\n", "", Outcome::kComplete},
      {"before a comment in the first column", "\xef\xbb\xbf!c\nX\n", "\n" + kX, "", Outcome::kComplete},
      {"elsewhere it is part of an item",
       "X\n\xef\xbb\xbf"
       "1\n",
       kX,
       "\n* Line 002 Not a number   :'\xef\xbb\xbf"
       "1'\n",
       Outcome::kNotANumber},
      {"a cut mark is part of an item", "\xef\xbbX\n", Name("\xef\xbbX") + "\n", "", Outcome::kComplete},
  });
}

TEST(DataFormat, ControlCharactersAtTheEndOfARowAreDropped) {
  // What follows decides: control characters are dropped if only blanks or more of them come
  // before a line end, comment, mark or the end of the source; otherwise they belong to an item,
  // as in "1\x01 2". The first source needs the s suffix, since a plain literal would stop at its
  // zero byte.
  ExpectConversions({
      {"before the line end", "X\x0c\r\n1\x01\x02 \t\x0b\n2\x00\n"s, kX + k1 + "\n" + k2 + "\n", "",
       Outcome::kComplete},
      {"before the end of the source", "X\n1 \x1b", kX + k1, "", Outcome::kComplete},
      {"before a comment", "X\n1\x01!c\n", kX + k1 + "\n", "", Outcome::kComplete},
      {"before a continuation mark", "X\n1\x01 &\n2\n", kX + k1 + k2 + "\n", "", Outcome::kComplete},
      {"a row of them alone", "X\n\x0c\n1\n", kX + "\n" + k1 + "\n", "", Outcome::kComplete},
      {"inside an item they belong to it",
       "X\n1\x1b"
       "2\n",
       kX, "\n* Line 002 Not a number   :'1\\x1b2'\n", Outcome::kNotANumber},
      {"before a further item they belong to the item", "X\n1\x01 2\n", kX, "\n* Line 002 Not a number   :'1\\x01'\n",
       Outcome::kNotANumber},
      {"at the start of a row before a value", "X\n\x01 1\n", kX, "\n* Line 002 Not a number   :'\\x01'\n",
       Outcome::kNotANumber},
  });
}

TEST(DataFormat, MessagesShowControlCharactersVisibly) {
  // Escaping goes by character, not by byte. The byte 0x9b is shown as an escape both alone and
  // behind 0xc2, where the pair encodes a control, while 0x85 stays because it is the second half
  // of a letter.
  ExpectConversions({
      {"title and bell", "X\n\x1b]0;title\x07x\n", kX, "\n* Line 002 Not a number   :'\\x1b]0;title\\x07x'\n",
       Outcome::kNotANumber},
      {"DEL and a C1 byte",
       "X\n\x7f\x9b"
       "2J\n",
       kX, "\n* Line 002 Not a number   :'\\x7f\\x9b2J'\n", Outcome::kNotANumber},
      {"a C1 control in UTF-8",
       "X\n\xc2\x9b"
       "2J\n",
       kX, "\n* Line 002 Not a number   :'\\xc2\\x9b2J'\n", Outcome::kNotANumber},
      {"UTF-8 letters stay", "X\n\xc3\x85r\n", kX, "\n* Line 002 Not a number   :'\xc3\x85r'\n", Outcome::kNotANumber},
  });
}

// A name as written: a blank, `shown` filled with blanks to 17 columns, and a blank.
std::string Padded(const std::string& shown) { return " " + shown + std::string(17 - shown.size(), ' ') + " "; }

TEST(DataFormat, NamesOnATerminalShowControlCharactersVisibly) {
  // Three names, as "1" on the first line is a name too. The literal is split so that the 0 does
  // not become part of the escape before it.
  const std::string source =
      "\x1b[2J \xc2\x9d"
      "0;t\x07X 1\n";
  const TextConversion visible = ConvertText(source, 1 << 20, {}, NameDisplay::kVisible);
  // Padding follows the text as shown: the first name grows from 4 bytes to 7 characters, so it
  // gets 10 blanks here and 13 when copied unchanged.
  EXPECT_EQ(visible.output, Padded("\\x1b[2J") + Padded("\\xc2\\x9d0;t\\x07X") + Padded("1") + "\n");
  // Written to a file, the names are copied as they are, and take as many columns as they have bytes.
  const TextConversion as_read = ConvertText(source);
  EXPECT_EQ(as_read.output, Padded("\x1b[2J") +
                                Padded("\xc2\x9d"
                                       "0;t\x07X") +
                                Padded("1") + "\n");
}

TEST(DataFormat, ItemsLongerThanTheLimitAreNoNumber) {
  // Exactly kLongestItem bytes with the point, so one more zero crosses the limit.
  const std::string fraction = "." + std::string(kLongestItem - 1, '0');
  const std::string zero = " 0.000000000000000 ";
  // Messages quote at most the first 60 bytes of an item. Blanks and line ends belong to no item,
  // so runs three times the limit do not count against it, and the empty rows leave nothing in the
  // output.
  ExpectConversions({
      {"an item at the limit is taken apart", "X\n" + fraction + "\n", kX + zero + "\n", "", Outcome::kComplete},
      {"one byte more is no number", "X\n" + fraction + "0\n", kX,
       "\n* Line 002 Not a number   :'" + fraction.substr(0, 60) + "'\n", Outcome::kNotANumber},
      {"a name too", std::string(kLongestItem + 1, 'N') + "\n", "",
       "\n* Line 001 Not a number   :'" + std::string(60, 'N') + "'\n", Outcome::kNotANumber},
      {"control characters without end", "X\n" + std::string(kLongestItem + 5, '\0'), kX,
       "\n* Line 002 Not a number   :'" +
           [] {
             std::string shown;
             // The cut to 60 counts source bytes, before escaping, so 60 zero bytes appear as 240
             // characters.
             for (int i = 0; i < 60; ++i) shown += "\\x00";
             return shown;
           }() +
           "'\n",
       Outcome::kNotANumber},
      {"long runs of blanks and line ends stream through",
       "X\n1" + std::string(3 * kLongestItem, ' ') + "2" + std::string(3 * kLongestItem, '\n') + "3\n",
       kX + k1 + k2 + "\n" + k3 + "\n", "", Outcome::kComplete},
  });
}

// A source without end, such as /dev/zero: the conversion stops at the item limit, having read
// a bounded amount.
class EndlessZeros final : public ByteSource {
 public:
  // Fills the whole capacity on each call and never reports an end, so only the converter itself
  // can stop the reading.
  ReadResult Read(char* into, std::size_t capacity) override {
    std::fill(into, into + capacity, '\0');
    delivered += capacity;
    return {capacity, false};
  }
  std::size_t delivered = 0;
};

class DiscardingSink final : public ByteSink {
 public:
  // Counts the bytes instead of keeping them, and reports success so that the sink is never the
  // reason for stopping.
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
  EXPECT_EQ(Convert(source, output, messages), Outcome::kNotANumber);
  // The zeros form one item that never ends, so no name is complete and nothing may be written.
  EXPECT_EQ(output.written, 0u);
  // The message with empty quotes, plus 60 zero bytes shown as four characters each.
  EXPECT_EQ(messages.written, std::string("\n* Line 001 Not a number   :''\n").size() + 60 * 4);
  // Reading may run past the item limit, but by no more than the limit again.
  EXPECT_LE(source.delivered, 2 * kLongestItem);
}

// The new parts of the format convert alike however the bytes arrive, however small the buffers
// and the item limit are.
TEST(DataFormat, BufferBoundariesAndSmallLimitsChangeNothing) {
  // The sources place a byte-order mark, CR LF pairs, marks and an END row where small pieces cut
  // through them. The third has items of 7 to 10 digits, on both sides of the limits 8 and 9; the
  // last has control runs longer than those limits, one dropped at a row end and one followed by
  // "x".
  const std::vector<std::string> sources = {
      "\xef\xbb\xbfX,Y&\r\n! c\r\nZ\r\n1,#,3&\r\n\r\n4 # 6 \x0c\r\n7\x01!c\n8\x01 9\n",
      "X\n1 2 &\n \x0c end 1\n2\n",
      "X\n1234567 12345678 123456789 1234567890\n",
      "X\n1\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\n2\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01x\n",
  };
  for (std::size_t s = 0; s < sources.size(); ++s) {
    for (std::size_t longest : {4, 8, 9, 1 << 20}) {
      // The reference uses the same item limit as the split runs, because the limit itself may
      // change the result: at 4, "1234567" is no longer a number. Only the chunk and buffer sizes
      // must make no difference.
      const TextConversion whole = ConvertText(sources[s], 1 << 20, {4096, 4096, longest});
      for (std::size_t chunk : {1, 2, 3, 7}) {
        for (std::size_t input : {1, 2, 5}) {
          SCOPED_TRACE("source " + std::to_string(s) + " longest " + std::to_string(longest) + " chunk " +
                       std::to_string(chunk) + " input " + std::to_string(input));
          // Each source and limit is tried with 12 combinations of chunk and input size, and with
          // the second buffer size at its smallest, 1.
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
