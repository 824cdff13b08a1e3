#include "dataio/table_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "dataio/table_values.h"

namespace morvalix {
namespace {

// Sets only the separator and leaves the rest of the layout at its defaults. The own-format tests
// pass a plain TableLayout{} instead.
TableLayout Delimited(Separator separator) {
  TableLayout layout;
  layout.separator = separator;
  return layout;
}

// Every record of `text` as its fields, read with ReadRecord.
std::vector<std::vector<std::string>> Records(const std::string& text, const TableLayout& layout,
                                              std::vector<std::int64_t>* lines = nullptr) {
  std::vector<std::vector<std::string>> records;
  std::size_t pos = 0;
  std::int64_t line = 1;
  Record record;
  // Ends at the first result that is not a record, so a fault looks the same here as the end of
  // the text or an END row. Tests that care about the difference call ReadRecord themselves.
  while (ReadRecord(text, pos, line, layout, true, record) == RecordRead::Record) {
    std::vector<std::string> fields;
    // The fields are copied into strings because the same record is filled again by the next
    // ReadRecord.
    for (std::size_t f = 0; f < record.fields.size(); ++f) fields.emplace_back(record.Field(f));
    records.push_back(fields);
    if (lines != nullptr) lines->push_back(record.first_line);
  }
  return records;
}

using Rows = std::vector<std::vector<std::string>>;

TEST(TableRecordsTest, DelimitedFieldsAndQuotes) {
  struct Case {
    const char* name;
    std::string text;
    Separator separator;
    Rows rows;
  };
  // Only a quote that opens a field is special: 5" disk keeps its quote as text, while "x,y" loses
  // its quotes and keeps the comma. A quoted field may run over a line end, which stays in it
  // unchanged as CR LF. Blanks around a field go, but with Separator::Tab a line holding one tab
  // is two empty fields, not a blank line to skip.
  const std::vector<Case> cases = {
      {"plain", "a,b\n1,2\n", Separator::Comma, {{"a", "b"}, {"1", "2"}}},
      {"blanks around fields", " a , b \n", Separator::Comma, {{"a", "b"}}},
      {"empty fields", ",,\n", Separator::Comma, {{"", "", ""}}},
      {"blank lines skipped", "a\n\n   \nb\n", Separator::Comma, {{"a"}, {"b"}}},
      {"quoted separator", "\"x,y\",2\n", Separator::Comma, {{"x,y", "2"}}},
      {"doubled quote", "\"say \"\"hi\"\"\",1\n", Separator::Comma, {{"say \"hi\"", "1"}}},
      {"line end in quotes", "\"a\r\nb\",1\r\n2,3\r\n", Separator::Comma, {{"a\r\nb", "1"}, {"2", "3"}}},
      {"quote inside a field", "5\" disk,2\n", Separator::Comma, {{"5\" disk", "2"}}},
      {"blanks kept in quotes", "\" a \",b\n", Separator::Comma, {{" a ", "b"}}},
      {"CR alone", "1;2\r3;4\r", Separator::Semicolon, {{"1", "2"}, {"3", "4"}}},
      {"no final line end", "1|2", Separator::Pipe, {{"1", "2"}}},
      {"tabs separate, blanks trim", "a b\t c\n", Separator::Tab, {{"a b", "c"}}},
      {"a line of tabs is a record", "\t\n", Separator::Tab, {{"", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Records(c.text, Delimited(c.separator)), c.rows);
  }
}

TEST(TableRecordsTest, OwnFormatLines) {
  struct Case {
    const char* line;
    // END and LOPPU close the data only where data rows are read. With false, as for a row of
    // variable names, END is ordinary content.
    bool data_rows;
    OwnLineKind kind;
    // Expected without the comment, the continuation mark and the blanks before them, but with the
    // leading blanks kept. It is empty for every kind other than Data.
    const char* content;
    bool continued;
  };
  // The end word counts at the start of the row only, in any letter case and even as the start of
  // a longer word: ENDX 1 2 ends the data, 1 2 END does not. Inside quotes neither ! nor & has its
  // special meaning.
  const std::vector<Case> cases = {
      {"   !Exclamation marks can be used for comments", true, OwnLineKind::Comment, "", false},
      {"!!twice", true, OwnLineKind::Comment, "", false},
      {"   X1 X2 X3           !variable names", false, OwnLineKind::Data, "   X1 X2 X3", false},
      {"   7.12 -8.45 &", true, OwnLineKind::Data, "   7.12 -8.45", true},
      {"   7.12 -8.45&   !comment", true, OwnLineKind::Data, "   7.12 -8.45", true},
      {"&", true, OwnLineKind::Data, "", true},
      {"1 2 *", true, OwnLineKind::Data, "1 2", true},
      {"1 2 \\", true, OwnLineKind::Data, "1 2", true},
      {"   END                !optional", true, OwnLineKind::End, "", false},
      {"  end", true, OwnLineKind::End, "", false},
      {"ENDX 1 2", true, OwnLineKind::End, "", false},
      {"LOPPU", true, OwnLineKind::End, "", false},
      {"END", false, OwnLineKind::Data, "END", false},
      {"1 2 END", true, OwnLineKind::Data, "1 2 END", false},
      {"   ", true, OwnLineKind::Empty, "", false},
      {"  !", true, OwnLineKind::Comment, "", false},
      {"\"Wow! \" 1", true, OwnLineKind::Data, "\"Wow! \" 1", false},
      {"\"a&\"", true, OwnLineKind::Data, "\"a&\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const OwnLine own = ReadOwnLine(c.line, c.data_rows);
    EXPECT_EQ(own.kind, c.kind);
    EXPECT_EQ(own.content, c.content);
    EXPECT_EQ(own.continued, c.continued);
  }
}

TEST(TableRecordsTest, OwnFormatRecords) {
  std::vector<std::int64_t> lines;
  const Rows rows = Records(
      "! history\r\nX1,X2 X3\r\n   7.12 -8.45 &\r\n! between\r\n&\r\n   4.55\r\n\"New York\" # 3\r\nEND\r\n1 2 3\r\n",
      TableLayout{}, &lines);
  EXPECT_EQ(rows, (Rows{{"X1", "X2", "X3"}, {"7.12", "-8.45", "4.55"}, {"New York", "#", "3"}}));
  EXPECT_EQ(lines, (std::vector<std::int64_t>{2, 3, 7}));
}

// What the rows of an own-format text without quotes read as, one row at a time by ReadOwnLine
// and its content split at blanks and commas: the records, each ended by what ended it.
struct OwnReading {
  Rows records;
  std::vector<std::int64_t> first_lines;
  // Why the reading stopped: TextEnd, DataEnd at an END row, or Fault when the text ran out inside
  // a continued record.
  RecordRead last = RecordRead::TextEnd;
  std::size_t pos = 0;
  std::int64_t line = 0;
};

OwnReading ReadByRows(const std::string& text, bool data_rows) {
  OwnReading reading;
  std::size_t pos = 0;
  std::int64_t line = 1;
  std::vector<std::string> items;
  // Kept apart from items, since a row holding only & opens a record without adding an item. Such
  // a text, ending there, must still give Fault and not TextEnd.
  bool started = false;
  std::int64_t first_line = 0;
  while (pos < text.size()) {
    const LineSpan span = LineAt(text, pos);
    const OwnLine own = ReadOwnLine(span.text, data_rows);
    // ReadPlainOwnLine is held to the result of ReadOwnLine only on rows with neither a quote nor
    // an exclamation mark.
    if (span.text.find_first_of("\"!") == std::string_view::npos) {
      const OwnLine plain = ReadPlainOwnLine(span.text, data_rows);
      EXPECT_EQ(plain.kind, own.kind);
      EXPECT_EQ(plain.content, own.content);
      EXPECT_EQ(plain.continued, own.continued);
    }
    // The position stays at the start of the END row, not behind it. Items gathered from a
    // continued row before it are dropped: "1 &\nEND\n" gives DataEnd with no record and no fault.
    if (own.kind == OwnLineKind::End) {
      reading.last = RecordRead::DataEnd;
      reading.pos = pos;
      reading.line = line;
      return reading;
    }
    if (own.kind == OwnLineKind::Data) {
      if (!started) first_line = line;
      started = true;
      std::string item;
      // The added blank closes the last item, which would otherwise never be pushed.
      for (const char c : std::string(own.content) + " ") {
        // Without the cast, bytes such as 0x85 or 0xc3 are negative where char is signed and would
        // pass as blanks.
        if (static_cast<unsigned char>(c) <= 32 || c == ',') {
          if (!item.empty()) items.push_back(item);
          item.clear();
        } else {
          item += c;
        }
      }
    }
    pos = span.next;
    line += span.has_end ? 1 : 0;
    // A continued row leaves items and started as they are for the next data row. Comments and
    // empty rows in between reach neither branch, so they do not close the record.
    if (own.kind == OwnLineKind::Data && !own.continued) {
      reading.records.push_back(items);
      reading.first_lines.push_back(first_line);
      items.clear();
      started = false;
    }
  }
  reading.last = started ? RecordRead::Fault : RecordRead::TextEnd;
  reading.pos = pos;
  reading.line = line;
  return reading;
}

// The plain rows that ReadRecord takes in one pass read as the rows' rules have them: texts of
// blanks, commas, marks, comments, END rows and line ends of every kind, at random.
TEST(TableRecordsTest, OwnRowsReadInOnePassAgreeWithTheRowRules) {
  const std::string alphabet[] = {" ",     "  ", "\t", ",",    "&",  "*",    "\\",   "1",
                                  "2.5",   "-7", "#",  "x",    "!",  "e",    "END",  "end",
                                  "Loppu", "L",  "\n", "\r\n", "\r", "\x85", "\x01", "\xc3\xa4"};
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int pieces = static_cast<int>(random() % 24);
    for (int i = 0; i < pieces; ++i) text += alphabet[random() % std::size(alphabet)];
    // Each text is read both ways, since an END row is content in one and the end of the data in
    // the other.
    for (const bool data_rows : {false, true}) {
      const OwnReading expected = ReadByRows(text, data_rows);
      OwnReading read;
      std::size_t pos = 0;
      std::int64_t line = 1;
      Record record;
      for (;;) {
        read.last = ReadRecord(text, pos, line, TableLayout{}, data_rows, record);
        if (read.last != RecordRead::Record) break;
        std::vector<std::string> items;
        for (std::size_t f = 0; f < record.fields.size(); ++f) items.emplace_back(record.Field(f));
        read.records.push_back(items);
        read.first_lines.push_back(record.first_line);
      }
      SCOPED_TRACE(testing::PrintToString(text) + (data_rows ? " (data rows)" : ""));
      EXPECT_EQ(read.records, expected.records);
      EXPECT_EQ(read.first_lines, expected.first_lines);
      EXPECT_EQ(read.last, expected.last);
      // After a fault only its kind is compared. The position and line are checked for the two
      // regular ends.
      if (read.last == RecordRead::Fault) {
        EXPECT_EQ(record.fault, RecordFault::ContinuedAtEnd);
      } else {
        EXPECT_EQ(pos, expected.pos);
        EXPECT_EQ(line, expected.line);
      }
    }
  }
}

// A record that ReadNumericOwnRecord takes is the one ReadRecord reads, its items the numbers
// and missing values that ReadItem makes of them; one it leaves is left as it was. The texts
// mix plain numbers, long ones, exponents, "#", marks, commas, comments and END rows at random.
TEST(TableRecordsTest, NumericOwnRecordsAreThoseOfReadRecordAndReadItem) {
  const std::string alphabet[] = {" ",    "   ",  "\t",   ",",  "&",    "*",   "\\",
                                  "12",   "3.25", "-7",   ".5", "8.",   "#",   "1e3",
                                  "x",    "!",    "END",  "\"", "-",    ".",   "1234567890.1234567",
                                  "inf",  "\n",   "\r\n", "\r", "\x85", "nan", "+1",
                                  "1.2.3"};
  std::mt19937 random(5);
  int taken = 0;
  for (int round = 0; round < 30000; ++round) {
    std::string text;
    const int pieces = static_cast<int>(random() % 20);
    // Mostly numbers between blanks, as the files hold them.
    for (int i = 0; i < pieces; ++i)
      text += alphabet[random() % 4 != 0 ? random() % 13 : random() % std::size(alphabet)];
    std::size_t general_pos = 0;
    std::int64_t general_line = 1;
    Record record;
    const RecordRead read = ReadRecord(text, general_pos, general_line, TableLayout{}, true, record);
    // Mostly as many columns as the record has items, sometimes one more or one fewer.
    std::size_t columns = record.fields.size() + random() % 3;
    // The tests for zero keep the unsigned count from wrapping round to a huge one.
    columns = columns > 0 && random() % 4 == 0 ? columns - 1 : columns;
    columns = columns > 0 ? columns - 1 : 0;
    std::vector<double> values(columns);
    std::vector<unsigned char> missing(columns);
    std::size_t pos = 0;
    std::int64_t line = 1;
    SCOPED_TRACE(testing::PrintToString(text) + " in " + std::to_string(columns) + " columns");
    const bool quick = ReadNumericOwnRecord(text, pos, line, values, missing);
    // A refusal must leave both variables untouched, so that a caller can pass them straight on to
    // ReadRecord.
    if (!quick) {
      EXPECT_EQ(pos, 0u);
      EXPECT_EQ(line, 1);
      continue;
    }
    ++taken;
    ASSERT_EQ(read, RecordRead::Record);
    EXPECT_EQ(pos, general_pos);
    EXPECT_EQ(line, general_line);
    ASSERT_EQ(record.fields.size(), columns);
    for (std::size_t c = 0; c < columns; ++c) {
      const ItemValue item = ReadItem(record.Field(c), false);
      if (missing[c] != 0) {
        EXPECT_EQ(item.kind, ItemKind::Missing) << c;
      } else {
        ASSERT_EQ(item.kind, ItemKind::Number) << c;
        // Compared bit by bit, because == would let 0.0 pass for -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(values[c]), std::bit_cast<std::uint64_t>(item.value)) << c;
      }
    }
  }
  // Guards against an empty success: a reader that refused every record would pass all the checks
  // above.
  EXPECT_GT(taken, 1000);
}

// Reads the record at the start of `text` with ReadNumericOwnRecord, into a table of rows
// `stride` apart, and checks it against ReadRecord and ReadItem as the test above does; true
// when it was taken.
bool NumericRecordAsGeneral(const std::string& text, std::size_t columns, std::size_t stride) {
  std::size_t general_pos = 0;
  std::int64_t general_line = 1;
  Record record;
  const RecordRead read = ReadRecord(text, general_pos, general_line, TableLayout{}, true, record);
  // Column c lies at c * stride, so 3 columns with stride 2 use entries 0, 2 and 4. The fill of 2
  // in missing is neither of the valid flags 0 and 1, which exposes an entry that was never
  // written.
  std::vector<double> values(columns * stride, -1.0);
  std::vector<unsigned char> missing(columns * stride, 2);
  std::size_t pos = 0;
  std::int64_t line = 1;
  if (!ReadNumericOwnRecord(text, pos, line, columns, values.data(), missing.data(), stride)) {
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(line, 1);
    return false;
  }
  EXPECT_EQ(read, RecordRead::Record);
  EXPECT_EQ(pos, general_pos);
  EXPECT_EQ(line, general_line);
  EXPECT_EQ(record.fields.size(), columns);
  // The checks above are EXPECT, as ASSERT cannot be used in a function that returns a value. They
  // do not stop the function, so this return keeps Field(c) within the record.
  if (read != RecordRead::Record || record.fields.size() != columns) return true;
  for (std::size_t c = 0; c < columns; ++c) {
    const ItemValue item = ReadItem(record.Field(c), false);
    EXPECT_EQ(missing[c * stride], item.kind == ItemKind::Missing ? 1 : 0) << c;
    if (item.kind == ItemKind::Missing) {
      // A missing item must also store a zero with all bits clear, replacing the -1.0 put there
      // before.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(values[c * stride]), 0u) << c;
    } else {
      EXPECT_EQ(item.kind, ItemKind::Number) << c;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(values[c * stride]), std::bit_cast<std::uint64_t>(item.value)) << c;
    }
  }
  return true;
}

// Numbers of every length between runs of blanks, as the own format's columns align them, with
// room behind them, so that the short ones are read in place: each is the number of ReadItem.
// A Ctrl+Z anywhere leaves the record to ReadRecord.
TEST(TableRecordsTest, NumericOwnRecordsOfAlignedColumnsAreThoseOfReadItem) {
  std::mt19937 random(11);
  // Now and then one of these follows an item instead of a blank. Some end the row or continue it,
  // others change the item itself: e1 gives 12 an exponent, and -1 turns it into 12-1.
  const std::string ends[] = {" ", "\n", "\r\n", ",", "\t", " &\n", "&\n", "e1 ", ". ", "x ", "\x1a", "-1 "};
  int taken = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::size_t columns = 1 + random() % 6;
    std::string text;
    for (std::size_t c = 0; c < columns; ++c) {
      text.append(random() % 12, ' ');
      if (random() % 16 == 0) {
        text += '#';
      } else {
        if (random() % 3 == 0) text += '-';
        // With no digits and no point the item is empty or a lone minus sign, so the record can
        // hold fewer items than columns, or one that is no number.
        const int whole = static_cast<int>(random() % 10);
        for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + random() % 10);
        if (random() % 2 == 0) {
          text += '.';
          const int fraction = static_cast<int>(random() % 10);
          for (int i = 0; i < fraction; ++i) text += static_cast<char>('0' + random() % 10);
        }
      }
      text += random() % 8 == 0 ? ends[random() % std::size(ends)] : " ";
    }
    text += "\n";
    text.append(random() % 24, ' ');
    SCOPED_TRACE(testing::PrintToString(text));
    const std::size_t stride = 1 + random() % 3;
    if (NumericRecordAsGeneral(text, columns, stride)) ++taken;
    // Short of the record's end by one byte, and one item more or fewer than it has.
    NumericRecordAsGeneral(text.substr(0, text.find('\n')), columns, 1);
    NumericRecordAsGeneral(text, columns + 1, 1);
    // columns is at least 1 here, so this does not wrap; with 1 it asks for a record of no
    // columns.
    NumericRecordAsGeneral(text, columns - 1, 1);
  }
  EXPECT_GT(taken, 5000);
  for (const std::string text : {"1 2\x1a\n", "1\x1a 2\n", "1 &\x1a\n2\n", "\x1a\n1 2\n", "1 2 \x1a"}) {
    std::size_t pos = 0;
    std::int64_t line = 1;
    double values[2];
    unsigned char missing[2];
    // The 20 blanks give room behind the record, so the refusal comes from the Ctrl+Z and not from
    // a text that is too short.
    EXPECT_FALSE(ReadNumericOwnRecord(text + std::string(20, ' '), pos, line, 2, values, missing, 1))
        << testing::PrintToString(text);
  }
}

TEST(TableRecordsTest, RecordFaults) {
  struct Case {
    const char* name;
    std::string text;
    TableLayout layout;
    RecordFault fault;
    std::int64_t line;
  };
  const std::vector<Case> cases = {
      {"quote open at the end", "a\n\"b,\n", Delimited(Separator::Comma), RecordFault::QuoteNotClosed, 2},
      {"own quote open at the line end", "1 \"b\n2\n", TableLayout{}, RecordFault::QuoteNotClosed, 1},
      {"continued at the end", "1 &\n! no more\n", TableLayout{}, RecordFault::ContinuedAtEnd, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t pos = 0;
    std::int64_t line = 1;
    Record record;
    RecordRead read = RecordRead::Record;
    while (read == RecordRead::Record) read = ReadRecord(c.text, pos, line, c.layout, true, record);
    ASSERT_EQ(read, RecordRead::Fault);
    EXPECT_EQ(record.fault, c.fault);
    EXPECT_EQ(record.fault_line, c.line);
  }
}

TEST(TableRecordsTest, Utf8Sequences) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t length;
  };
  for (const Case& c :
       {Case{"ASCII", "a", 1}, Case{"two", "\xc3\xa4", 2}, Case{"three", "\xe2\x82\xac", 3},
        Case{"four", "\xf0\x9f\x98\x80", 4}, Case{"overlong", "\xc0\x80", 0}, Case{"overlong three", "\xe0\x80\x80", 0},
        Case{"surrogate", "\xed\xa0\x80", 0}, Case{"past the end of Unicode", "\xf4\x90\x80\x80", 0},
        Case{"cut off", "\xe2\x82", 0}, Case{"lone continuation", "\x80", 0}}) {
    SCOPED_TRACE(c.name);
    // The second pointer is one past the last byte, which is how a sequence cut off after two of
    // its three bytes is told from a whole one. A length of 0 means that no valid sequence starts
    // there.
    EXPECT_EQ(Utf8SequenceLength(c.bytes.data(), c.bytes.data() + c.bytes.size()), c.length);
  }
}

}  // namespace
}  // namespace morvalix
