/*
 * Runs the table reader on text held in memory and on fixture files, and compares names, values,
 * comments, renamings and errors with what is expected. Small helpers read a text or a fixture and
 * turn a column into a list of optionals, where an empty optional is a missing item, so one
 * comparison covers both values and gaps. The later tests read the same text with several chunk
 * sizes and thread counts, because the way the work is divided must not show in the table or in
 * the error.
 */
#include "dataio/table_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/fake_file_bytes.h"

namespace morvalix {
namespace {

using Numbers = std::vector<std::optional<double>>;
using Texts = std::vector<std::optional<std::string>>;

// The bytes live only until this returns, while the tests look at the result afterwards, so they
// rely on a result that does not point into the bytes.
TableReadResult ReadText(std::string text, TableReadOptions options = {}) {
  testing::FakeFileBytes bytes(std::move(text));
  return ReadTable(bytes, options);
}

// Returns a value, so it can't use ASSERT, which needs a void function. A fixture that does not
// open is reported by name and gives a default result, which keeps the null pointer from being
// dereferenced.
TableReadResult ReadFixture(const std::string& name, TableReadOptions options = {}) {
  const FileBytesOpening opening = OpenFileBytes(std::string(SOURCE_DIR) + "/tests/dataio/fixtures/tables/" + name);
  EXPECT_NE(opening.bytes, nullptr) << name;
  if (opening.bytes == nullptr) return {};
  return ReadTable(*opening.bytes, options);
}

// A column of the wrong kind is reported and gives an empty list, so the caller's comparison fails
// too unless it expects no items. An index past the last column makes at() throw, which ends the
// test rather than reading beyond the vector.
Numbers NumbersOf(const TableReadResult& read, std::size_t c) {
  Numbers out;
  const TableColumn& column = read.table.columns.at(c);
  EXPECT_EQ(column.kind, ColumnKind::Numeric) << column.name;
  if (column.kind != ColumnKind::Numeric) return out;
  for (std::size_t i = 0; i < column.numbers.values.size(); ++i) {
    // The missing bit alone decides. The number stored under a set bit is not looked at here, so
    // tests that use this helper do not fix what it is.
    out.push_back(column.numbers.missing.Test(i) ? std::nullopt : std::optional<double>(column.numbers.values[i]));
  }
  return out;
}

Texts TextsOf(const TableReadResult& read, std::size_t c) {
  Texts out;
  const TableColumn& column = read.table.columns.at(c);
  EXPECT_EQ(column.kind, ColumnKind::Text) << column.name;
  if (column.kind != ColumnKind::Text) return out;
  // There is one offset more than there are items: 4 offsets mean 3 items. The test is written i +
  // 1 < size() because size() - 1 would wrap round to a huge number if there were no offsets at
  // all.
  for (std::size_t i = 0; i + 1 < column.text.offsets.size(); ++i) {
    out.push_back(column.text.missing.Test(i) ? std::nullopt : std::optional<std::string>(column.text.Item(i)));
  }
  return out;
}

std::vector<std::string> NamesOf(const TableReadResult& read) {
  std::vector<std::string> names;
  for (const TableColumn& column : read.table.columns) names.push_back(column.name);
  return names;
}

// Stands for a missing item in the expected lists. It converts to an empty optional of either
// kind, so it serves Numbers and Texts alike.
constexpr std::nullopt_t NA = std::nullopt;

TEST(TableReaderTest, SpreadsheetCsvWithQuotedHeaderAndDates) {
  const TableReadResult read = ReadFixture("spreadsheet.csv");
  ASSERT_TRUE(read.ok) << read.error.message;
  EXPECT_EQ(NamesOf(read), (std::vector<std::string>{"Date", "Region", "Sales", "Units"}));
  EXPECT_EQ(TextsOf(read, 0), (Texts{"2024-01-31", "2024-02-29", "2024-03-31"}));
  EXPECT_EQ(TextsOf(read, 1), (Texts{"North", "South", "East, upper"}));
  // A thousands separator makes an item text; the column's numbers stay as they were written.
  EXPECT_EQ(TextsOf(read, 2), (Texts{"1,234.50", "99.5", "-0.25"}));
  // A missing item does not turn a column into text: Units stays numeric with a gap in the middle.
  EXPECT_EQ(NumbersOf(read, 3), (Numbers{12, NA, 7}));
  ASSERT_EQ(read.text_columns.size(), 3U);
  EXPECT_EQ(read.text_columns[0].column, 1);
  EXPECT_EQ(read.text_columns[0].line, 2);
  EXPECT_EQ(read.text_columns[0].item, "2024-01-31");
  EXPECT_EQ(read.text_columns[2].item, "1,234.50");
  EXPECT_EQ(ReadSummaryLine(read.facts.rows, read.facts.columns, read.facts.layout, 3),
            "READ 3 OBSERVATIONS OF 4 VARIABLES, COMMA SEPARATED, 3 TEXT COLUMNS");
}

TEST(TableReaderTest, RWriteCsvWithRowNamesAndQuotedMissing) {
  const TableReadResult read = ReadFixture("r_write_csv.csv");
  ASSERT_TRUE(read.ok) << read.error.message;
  EXPECT_EQ(NamesOf(read), (std::vector<std::string>{"V1", "x", "y", "group"}));
  ASSERT_EQ(read.renamings.size(), 1U);
  // An empty name is replaced by V and the column's position, and this is recorded as a renaming
  // like any other.
  EXPECT_EQ(RenamingLine(read.renamings[0]), "COLUMN 1 \"\" IS NAMED V1");
  EXPECT_EQ(NumbersOf(read, 0), (Numbers{1, 2, 3}));  // quoted numbers are numbers
  EXPECT_EQ(NumbersOf(read, 1), (Numbers{1.5, NA, 3e-05}));
  EXPECT_EQ(NumbersOf(read, 2), (Numbers{NA, 2.25, 1e10}));
  EXPECT_EQ(TextsOf(read, 3), (Texts{"a", "b", NA}));
}

TEST(TableReaderTest, PandasCsvWithIndexAndEmptyNaN) {
  const TableReadResult read = ReadFixture("pandas.csv");
  ASSERT_TRUE(read.ok) << read.error.message;
  EXPECT_EQ(NamesOf(read), (std::vector<std::string>{"V1", "price", "volume"}));
  EXPECT_EQ(NumbersOf(read, 0), (Numbers{0, 1, 2}));
  EXPECT_EQ(NumbersOf(read, 1), (Numbers{10.5, NA, 10.75}));
  EXPECT_EQ(NumbersOf(read, 2), (Numbers{100, 200, NA}));
}

TEST(TableReaderTest, GretlCsvWithPeriodColumn) {
  const TableReadResult read = ReadFixture("gretl.csv");
  ASSERT_TRUE(read.ok) << read.error.message;
  EXPECT_EQ(NamesOf(read), (std::vector<std::string>{"obs", "gdp", "infl"}));
  // An item has to be a number from end to end. 1990:1 only starts like one, so the column is text
  // and not a row of 1990s.
  EXPECT_EQ(TextsOf(read, 0), (Texts{"1990:1", "1990:2", "1990:3"}));
  EXPECT_EQ(NumbersOf(read, 1), (Numbers{100.2, 101.0, 101.9}));
  EXPECT_EQ(NumbersOf(read, 2), (Numbers{2.1, NA, 2.3}));
}

TEST(TableReaderTest, OtherSeparators) {
  struct Case {
    const char* fixture;
    const char* layout;
  };
  // This loop checks only which layout is recognised. The values are checked below, since a right
  // guess of the separator does not prove that the items were split and converted well.
  for (const Case& c :
       {Case{"tabs.tsv", "TAB SEPARATED"}, Case{"pipes.txt", "| SEPARATED"},
        Case{"decimal_comma.csv", "SEMICOLON SEPARATED, DECIMAL COMMA"}, Case{"cr_only.csv", "COMMA SEPARATED"},
        Case{"bom.csv", "COMMA SEPARATED"}, Case{"own_saved.dat", "BLANK SEPARATED"}}) {
    SCOPED_TRACE(c.fixture);
    const TableReadResult read = ReadFixture(c.fixture);
    ASSERT_TRUE(read.ok) << read.error.message;
    EXPECT_EQ(DescribeLayout(read.facts.layout), c.layout);
  }
  const TableReadResult tabs = ReadFixture("tabs.tsv");
  EXPECT_EQ(TextsOf(tabs, 1), (Texts{"Ada Lovelace", "Alan Turing", NA}));
  EXPECT_EQ(NumbersOf(tabs, 2), (Numbers{95.5, NA, 88}));
  const TableReadResult pipes = ReadFixture("pipes.txt");
  EXPECT_EQ(NumbersOf(pipes, 1), (Numbers{2, NA}));
  const TableReadResult comma = ReadFixture("decimal_comma.csv");
  // These come out right only if the comma is taken as the decimal mark, in line with the layout
  // expected above.
  EXPECT_EQ(NumbersOf(comma, 1), (Numbers{3.14, -2500, 0.001}));
  EXPECT_EQ(NumbersOf(comma, 2), (Numbers{1, NA, 3}));
  const TableReadResult cr = ReadFixture("cr_only.csv");
  EXPECT_EQ(NumbersOf(cr, 0), (Numbers{1, 3}));
  EXPECT_EQ(NumbersOf(cr, 1), (Numbers{2, 4}));
  const TableReadResult bom = ReadFixture("bom.csv");
  // A byte-order mark left in the text would become part of the first name, and x would no longer
  // match.
  EXPECT_EQ(NamesOf(bom), (std::vector<std::string>{"x", "y"}));
}

TEST(TableReaderTest, Utf8NamesKeptByteForByte) {
  const TableReadResult read = ReadFixture("utf8_names.csv");
  ASSERT_TRUE(read.ok) << read.error.message;
  EXPECT_TRUE(read.facts.utf8);
  EXPECT_EQ(NamesOf(read), (std::vector<std::string>{"Määrä", "łódź", "Ω"}));
  // Letters beyond ASCII are usable in a name as they are, so nothing is replaced and no renaming
  // is recorded.
  EXPECT_TRUE(read.renamings.empty());
}

TEST(TableReaderTest, CodePage437FileDecodedToUtf8) {
  const TableReadResult read = ReadFixture("cp437.dat");
  ASSERT_TRUE(read.ok) << read.error.message;
  EXPECT_FALSE(read.facts.utf8);
  EXPECT_EQ(NamesOf(read), (std::vector<std::string>{"Kuukausi", "MÄÄRÄ"}));
  EXPECT_EQ(NumbersOf(read, 1), (Numbers{2, 3}));
}

// The encoding is told from the whole text before a Ctrl+Z: UTF-8 when all of it is, code page
// 437 otherwise; a byte-order mark at the start is no text in either.
TEST(TableReaderTest, TheEncodingIsToldFromAllOfTheText) {
  struct Case {
    const char* name;
    std::string text;
    bool utf8;
    std::vector<std::string> names;
    std::vector<std::string> comments;
  };
  // Expected names and comments are in UTF-8 whatever the file's encoding. Byte 84 is ä in code
  // page 437 and so comes out as C3 A4. In the case cut short, the lone C3 at the end makes the
  // whole text code page 437, so the C3 A4 further up is two characters: a box-drawing one, which
  // becomes _ in a name, and ñ, which is C3 B1 in UTF-8.
  const std::vector<Case> cases = {
      {"ASCII", "X Y\r\n1 2\r\n", true, {"X", "Y"}, {}},
      {"UTF-8 letters", "\xc3\xa4\xc3\x85\n1\n", true, {"\xc3\xa4\xc3\x85"}, {}},
      {"the byte-order mark goes", "\xef\xbb\xbfX\n1\n", true, {"X"}, {}},
      {"a character beyond code page 437 stays", "! \xe2\x82\xac\nX\n1\n", true, {"X"}, {"! \xe2\x82\xac"}},
      {"not UTF-8 after the byte-order mark: code page 437", "\xef\xbb\xbf\x84\n1\n", false, {"\xc3\xa4"}, {}},
      {"a sequence cut short at the end: code page 437", "X\xc3\xa4\n1\n\xc3", false, {"X_\xc3\xb1"}, {}},
      {"only the text before Ctrl+Z counts", "\xc3\xa4\n1\n\x1a\xff", true, {"\xc3\xa4"}, {}},
      {"code page 437 before Ctrl+Z, UTF-8 after it", "\x84\n1\n\x1a\xc3\xa4", false, {"\xc3\xa4"}, {}},
      {"a comment of code page 437", "! \x84\nX\n1\n", false, {"X"}, {"! \xc3\xa4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TableReadResult read = ReadText(c.text);
    ASSERT_TRUE(read.ok) << read.error.message;
    EXPECT_EQ(read.facts.utf8, c.utf8);
    EXPECT_EQ(NamesOf(read), c.names);
    EXPECT_EQ(read.table.comments, c.comments);
  }
  const TableReadResult mark_alone = ReadText("\xef\xbb\xbf");
  EXPECT_EQ(mark_alone.error.message, "PREMATURE END OF FILE (MAY BE EMPTY)") << "a byte-order mark alone is no text";
}

TEST(TableReaderTest, QuotedFieldsHoldSeparatorsLineEndsAndQuotes) {
  const TableReadResult read = ReadFixture("quoted_fields.csv");
  ASSERT_TRUE(read.ok) << read.error.message;
  // A line end inside quotes belongs to the item and does not end the record, so the four texts
  // still pair up with the four numbers below. If it did end the record, the rows would be out of
  // step.
  EXPECT_EQ(TextsOf(read, 1), (Texts{"plain", "with, comma", "two\nlines", "say \"hi\""}));
  EXPECT_EQ(NumbersOf(read, 2), (Numbers{1, 2, 3, 4}));
}

// Quotes that hold line ends across the chunks' boundaries: the chunks are scanned one after
// the other, and read on several threads all the same.
TEST(TableReaderTest, QuotedLineEndsAcrossChunks) {
  std::string text = "id,note\n";
  Texts expected;
  for (int i = 0; i < 400; ++i) {
    // Every third note, from 0 on, holds a bare line feed, a carriage return with line feed, a
    // comma and quotes. Both kinds of line end must come back as they were written.
    const std::string note = "note " + std::to_string(i) + (i % 3 == 0 ? "\nsecond line, \"quoted\"\r\nthird" : "");
    std::string field = "\"";
    // A quote inside a quoted field is written twice, so "quoted" goes into the file as ""quoted""
    // and has to be read back as the single form kept in expected.
    for (const char c : note) field += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += std::to_string(i) + "," + field + "\"\n";
    expected.push_back(note);
  }
  TableReadOptions options;
  options.chunk_bytes = 100;
  options.max_threads = 4;
  const TableReadResult read = ReadText(text, options);
  ASSERT_TRUE(read.ok) << read.error.message;
  // Makes sure that the text really was divided. If it were read as one chunk, the comparison
  // below would pass without testing any boundary.
  EXPECT_GT(read.facts.chunks, 10U);
  EXPECT_EQ(TextsOf(read, 1), expected);
  // 1 names row, 400 records, and two more lines in each of 134 of them: the open one is line 670.
  text += "400,\"open\n";
  const TableReadResult open = ReadText(text, options);
  EXPECT_EQ(open.error.message, "LINE 670: QUOTE NOT CLOSED '400,\"open'");
}

TEST(TableReaderTest, NamesMadeUsable) {
  struct Case {
    const char* fixture;
    std::vector<std::string> names;
    std::vector<std::string> lines;
  };
  // The rules that can be seen here: a name is cut to 31 characters; x and X count as the same
  // name, so the later ones get _2 and _3; a name that starts with a digit gets an X in front; a
  // run of unusable characters becomes one underscore, as the blank and bracket in "real gdp (bn)"
  // show. The message quotes the name as it stood in the file, before the cut.
  const std::vector<Case> cases = {
      {"long_name.csv",
       {"id", "the_gross_domestic_product_in_b", "x"},
       {"COLUMN 2 \"the_gross_domestic_product_in_billions_2020\" IS NAMED the_gross_domestic_product_in_b"}},
      {"duplicate_names.csv", {"x", "X_2", "x_3", "y"}, {"COLUMN 2 \"X\" IS NAMED X_2", "COLUMN 3 \"x\" IS NAMED x_3"}},
      {"reserved_names.csv",
       {"N_", "end_", "_Residual1", "X2020", "real_gdp_bn_"},
       {"COLUMN 1 \"N\" IS NAMED N_", "COLUMN 2 \"end\" IS NAMED end_", "COLUMN 3 \"Residual1\" IS NAMED _Residual1",
        "COLUMN 4 \"2020\" IS NAMED X2020", "COLUMN 5 \"real gdp (bn)\" IS NAMED real_gdp_bn_"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const TableReadResult read = ReadFixture(c.fixture);
    ASSERT_TRUE(read.ok) << read.error.message;
    EXPECT_EQ(NamesOf(read), c.names);
    std::vector<std::string> lines;
    for (const ColumnRenaming& renaming : read.renamings) lines.push_back(RenamingLine(renaming));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(TableReaderTest, ProgramsOwnSavedFormat) {
  const TableReadResult read = ReadFixture("own_saved.dat");
  ASSERT_TRUE(read.ok) << read.error.message;
  EXPECT_EQ(read.table.comments, (std::vector<std::string>{"! Monthly prices, January 1991",
                                                           "! Saved by morvalix 1.7 on 2026-12-22 11:29:34 from "
                                                           "prices.dat"}));
  EXPECT_EQ(NamesOf(read), (std::vector<std::string>{"MONTH", "PRICEA", "QUANTA", "PRICEB"}));
  EXPECT_EQ(read.table.rows, 3);  // END ends the data
  EXPECT_EQ(NumbersOf(read, 0), (Numbers{1, 2, 3}));
  // The comparison is exact, without a tolerance, so an item of 17 digits has to be converted to
  // the nearest double and not to a neighbour of it.
  EXPECT_EQ(NumbersOf(read, 1), (Numbers{12.4, 0.012024192966801905, 12.7}));
  EXPECT_EQ(NumbersOf(read, 2), (Numbers{310, NA, 305}));
  EXPECT_EQ(NumbersOf(read, 3), (Numbers{3.15, 3.18, 3.22}));
}

TEST(TableReaderTest, CtrlZEndsTheText) {
  const TableReadResult read = ReadFixture("ctrl_z.csv");
  ASSERT_TRUE(read.ok) << read.error.message;
  EXPECT_EQ(NumbersOf(read, 0), (Numbers{1, 3}));
  EXPECT_EQ(NumbersOf(read, 1), (Numbers{2, 4}));
}

TEST(TableReaderTest, ErrorsNameLineColumnAndItem) {
  struct Case {
    const char* name;
    std::string text;
    TableFault fault;
    std::int64_t line;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"short row", "a,b\n1,2\n3\n", TableFault::FieldCount, 3, "LINE 3 HAS 1 FIELDS, THE NAMES ROW 2"},
      {"long row after blank lines", "a,b\n1,2\n\n\n3,4,5\n", TableFault::FieldCount, 5,
       "LINE 5 HAS 3 FIELDS, THE NAMES ROW 2"},
      {"own format items", "A B\n1 2\n3 4 5\n", TableFault::FieldCount, 3, "LINE 3 HAS 3 ITEMS, THE NAMES ROW 2"},
      {"infinity", "price,qty\n1.5,2\n-inf,3\n", TableFault::IllegalValue, 3,
       "LINE 3, COLUMN price: ILLEGAL VALUE '-inf'"},
      {"infinity word", "price;qty\n1,5;2\n2;Infinity\n", TableFault::IllegalValue, 3,
       "LINE 3, COLUMN qty: ILLEGAL VALUE 'Infinity'"},
      {"overflow", "price,qty\n1.5,2\n1e400,3\n", TableFault::OutOfRange, 3,
       "LINE 3, COLUMN price: VALUE OUT OF RANGE '1e400'"},
      {"underflow", "price\n1.5\n2\n1e-400\n", TableFault::OutOfRange, 4,
       "LINE 4, COLUMN price: VALUE OUT OF RANGE '1e-400'"},
      {"the earlier of two faults", "a,b\n1,2\n3,inf\n4\n", TableFault::IllegalValue, 3,
       "LINE 3, COLUMN b: ILLEGAL VALUE 'inf'"},
      {"quote not closed", "a,b\n1,\"x\n2,3\n", TableFault::QuoteNotClosed, 2, "LINE 2: QUOTE NOT CLOSED '1,\"x'"},
      {"own format quote", "A B\n1 \"New York\n", TableFault::QuoteNotClosed, 2,
       "LINE 2, COLUMN B: QUOTE NOT CLOSED '\"New York'"},
      {"continued at the end", "A B\n1 &\n", TableFault::ContinuedAtEnd, 2,
       "LINE 2: PREMATURE END OF FILE AFTER A CONTINUATION MARK"},
      {"empty file", "", TableFault::NoRows, 1, "PREMATURE END OF FILE (MAY BE EMPTY)"},
      {"comments only", "! nothing\n\n", TableFault::NoRows, 3, "PREMATURE END OF FILE (MAY BE EMPTY)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::size_t chunk : {std::size_t{4}, kTableChunkBytes}) {
      SCOPED_TRACE(chunk);
      TableReadOptions options;
      options.chunk_bytes = chunk;
      const TableReadResult read = ReadText(c.text, options);
      ASSERT_FALSE(read.ok);
      EXPECT_EQ(read.error.fault, c.fault);
      EXPECT_EQ(read.error.line, c.line);
      EXPECT_EQ(read.error.message, c.message);
    }
  }
}

TEST(TableReaderTest, ErrorsOfFixtureFiles) {
  struct Case {
    const char* fixture;
    std::string column;
    std::string item;
    const char* message;
  };
  for (const Case& c :
       {Case{"short_row.csv", "", "", "LINE 3 HAS 1 FIELDS, THE NAMES ROW 2"},
        Case{"infinity.csv", "price", "-inf", "LINE 3, COLUMN price: ILLEGAL VALUE '-inf'"},
        Case{"out_of_range.csv", "price", "1e400", "LINE 3, COLUMN price: VALUE OUT OF RANGE '1e400'"}}) {
    SCOPED_TRACE(c.fixture);
    const TableReadResult read = ReadFixture(c.fixture);
    ASSERT_FALSE(read.ok);
    EXPECT_EQ(read.error.line, 3);
    EXPECT_EQ(read.error.column, c.column);
    EXPECT_EQ(read.error.item, c.item);
    EXPECT_EQ(read.error.message, c.message);
  }
}

TEST(TableReaderTest, NamesRowAloneGivesNoObservations) {
  // A names row without data is a good table with no rows, whether the text stops there or an END
  // row or a Ctrl+Z cuts off what follows. The last literal is in two pieces because a hexadecimal
  // escape takes in every hexadecimal digit after it: written together, the 1 would become part of
  // the escape.
  for (const char* text : {"a,b\n", "a,b", "A B\nEND\n1 2\n",
                           "a,b\n\x1a"
                           "1,2\n"}) {
    SCOPED_TRACE(text);
    const TableReadResult read = ReadText(text);
    ASSERT_TRUE(read.ok) << read.error.message;
    EXPECT_EQ(read.table.rows, 0);
    ASSERT_EQ(read.table.columns.size(), 2U);
    EXPECT_TRUE(read.table.columns[1].numbers.values.empty());
  }
}

TEST(TableReaderTest, ErrorItemsOfACodePage437FileInUtf8) {
  // Byte 8E by itself is not UTF-8, so the text is taken as code page 437, where it is Ä. The item
  // in the message is decoded just as names are.
  const TableReadResult read = ReadText("A B\n1 \"\x8e\n");
  ASSERT_FALSE(read.ok);
  EXPECT_EQ(read.error.message, "LINE 2, COLUMN B: QUOTE NOT CLOSED '\"Ä'");
}

TEST(TableReaderTest, InfinityInATextColumnIsText) {
  // An infinity is an illegal value only in a column of numbers. Here abc has already made the
  // column text, so inf is an ordinary word and the read succeeds.
  const TableReadResult read = ReadText("word,n\nabc,1\ninf,2\n");
  ASSERT_TRUE(read.ok) << read.error.message;
  EXPECT_EQ(TextsOf(read, 0), (Texts{"abc", "inf"}));
}

TEST(TableReaderTest, NumberForms) {
  const TableReadResult read =
      ReadText("x\n+1\n-2\n.5\n5.\n1.5E2\n2.5e-3\n1e-300\n4.9e-324\n 7 \n\"8\"\n\"NA\"\nnull\nN/A\n.\n#\n");
  ASSERT_TRUE(read.ok) << read.error.message;
  // 4.9e-324 is the smallest positive double and is accepted, whereas 1e-400 in the error cases is
  // too small for any double but zero and is out of range. Blanks around an unquoted number are
  // dropped, and the last five items are different ways of writing a missing value.
  EXPECT_EQ(NumbersOf(read, 0), (Numbers{1, -2, 0.5, 5, 150, 0.0025, 1e-300, 4.9e-324, 7, 8, NA, NA, NA, NA, NA}));
}

TEST(TableReaderTest, WithoutNamesRow) {
  TableReadOptions options;
  options.names_in_file = false;
  const TableReadResult unnamed = ReadText("1,2\n3,4\n", options);
  ASSERT_TRUE(unnamed.ok) << unnamed.error.message;
  EXPECT_EQ(NamesOf(unnamed), (std::vector<std::string>{"V1", "V2"}));
  EXPECT_EQ(NumbersOf(unnamed, 0), (Numbers{1, 3}));
  const TableReadResult ragged = ReadText("1,2\n3,4,5\n", options);
  EXPECT_EQ(ragged.error.message, "LINE 2 HAS 3 FIELDS, THE FIRST ROW 2");
  options.names = {"gdp", "N"};
  const TableReadResult named = ReadText("1,2\n3,4\n", options);
  ASSERT_TRUE(named.ok) << named.error.message;
  EXPECT_EQ(NamesOf(named), (std::vector<std::string>{"gdp", "N_"}));
  EXPECT_EQ(ReadText("1,2,3\n", options).error.message, "LINE 1 HAS 3 FIELDS, 2 NAMES GIVEN");
}

// A numeric column that turns to text far beyond the sample is read again as text, with the
// earlier items as they were written.
TEST(TableReaderTest, LateTextPromotesTheColumn) {
  std::string text = "id,value\n";
  Texts expected;
  for (int i = 1; i <= 5000; ++i) {
    const std::string item = i == 300 ? "n/a?" : std::to_string(i) + ".50";
    text += std::to_string(i) + "," + item + "\n";
    expected.push_back(item);
  }
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    TableReadOptions options;
    options.max_threads = threads;
    options.chunk_bytes = 512;
    const TableReadResult read = ReadText(text, options);
    ASSERT_TRUE(read.ok) << read.error.message;
    EXPECT_EQ(TextsOf(read, 1), expected);
    ASSERT_EQ(read.text_columns.size(), 1U);
    EXPECT_EQ(TextColumnLine(read.table.columns[1].name, read.text_columns[0].line, read.text_columns[0].item),
              "VARIABLE value HOLDS TEXT, FIRST AT LINE 301: 'n/a?'");
  }
}

TEST(TableReaderTest, ScanTellsTheNeedBeforeReading) {
  testing::FakeFileBytes bytes("a,b,c\n1,2,3\n4,5,6\n");
  TableReader reader(bytes, {});
  const TableScanResult scan = reader.Scan();
  ASSERT_TRUE(scan.ok);
  EXPECT_EQ(scan.facts.rows, 2);
  EXPECT_EQ(scan.facts.columns, 3);
  // Two rows of three columns make 6 doubles of 8 bytes, 48 in all. The 18 added in the next check
  // equals the length of the text, three lines of 6 bytes.
  EXPECT_EQ(scan.facts.value_bytes, 48);
  EXPECT_EQ(scan.facts.bytes_needed, 48 + 18);
  // The same reader goes on from its scan to the reading, so the scan must leave it fit for use.
  const TableReadResult read = reader.Read();
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(NumbersOf(read, 2), (Numbers{3, 6}));
}

TEST(TableReaderTest, EveryChunkIsReleasedWhenDone) {
  std::string text = "a,b\n";
  for (int i = 0; i < 2000; ++i) text += std::to_string(i) + "," + std::to_string(i * 2) + "\n";
  // The bytes are kept here rather than made by ReadText, because their list of released ranges is
  // looked at after the read.
  testing::FakeFileBytes bytes(text);
  TableReadOptions options;
  options.chunk_bytes = 1000;
  options.max_threads = 4;
  const TableReadResult read = ReadTable(bytes, options);
  ASSERT_TRUE(read.ok);
  // Both steps give back every byte of the data they read (and, with a chunk's, its neighbours').
  std::vector<int> times(text.size(), 0);
  // Counts for each byte how many released ranges cover it. A range may reach beyond the end of
  // the text, so it is cut off there before it is used as an index.
  for (const auto& [offset, length] : bytes.Released())
    for (std::size_t i = offset; i < std::min(offset + length, text.size()); ++i) ++times[i];
  // Two releases are the least, one for each step. The first 4 bytes are the names row, for which
  // nothing is asked.
  for (std::size_t i = 4; i < text.size(); ++i) ASSERT_GE(times[i], 2) << i;
}

// Random tables written as CSV by a writer of their own read back exactly, the same for any
// number of threads and any size of chunk.
std::string Shortest(double value) {
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // which makes an exact comparison fair. It adds no terminating zero, so the string ends at
  // result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string CsvField(const std::string& text) {
  // The text must not be empty, since front() and back() are used; the items made below start with
  // a t. Blanks at either end call for quotes because the reader drops them from an unquoted
  // field.
  if (text.find_first_of(",\"\r\n") == std::string::npos && text.front() != ' ' && text.back() != ' ') return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The vectors run parallel, one entry for each column. The text flag says which of numbers and
// texts holds the expected items; the other one gathers only the gaps and is not compared.
struct RandomTable {
  std::vector<std::string> names;
  std::vector<bool> text;
  std::vector<Numbers> numbers;
  std::vector<Texts> texts;
  std::string csv;
};

// The tables depend on the order in which random numbers are drawn, so one more draw anywhere
// changes everything after it, in later tables too.
RandomTable MakeRandomTable(std::mt19937_64& random, int rows, int columns, bool line_ends) {
  RandomTable table;
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 16);
  std::uniform_int_distribution<int> percent(0, 99);
  const std::string pieces[] = {"a", "b c", ",", "\"", "x\"y", " lead", "é", "ü,ö", "z"};
  for (int c = 0; c < columns; ++c) {
    table.names.push_back("c" + std::to_string(c));
    // Every third column is text: 2, 5, 8 and so on. The smallest table has four columns, so each
    // has at least one of them.
    table.text.push_back(c % 3 == 2);
    table.numbers.emplace_back();
    table.texts.emplace_back();
  }
  for (int c = 0; c < columns; ++c) table.csv += (c > 0 ? "," : "") + table.names[c];
  table.csv += "\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      std::string field;
      // About one item in twenty is missing, written either as nothing or as NA. It goes into both
      // lists, so whichever is compared has an entry for every row.
      if (percent(random) < 5) {
        field = percent(random) < 50 ? "" : "NA";
        table.numbers[c].push_back(NA);
        table.texts[c].push_back(NA);
      } else if (table.text[c]) {
        // The leading t keeps an item from looking like a number or a missing mark, whatever
        // pieces follow, and keeps it from being empty.
        std::string item = "t";
        const int parts = percent(random) % 4;
        for (int k = 0; k < parts; ++k) item += pieces[percent(random) % 9];
        if (line_ends && percent(random) < 10) item += "\r\nnext";
        table.texts[c].push_back(item);
        field = CsvField(item);
      } else {
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        // Adds numbers at the very bottom of the range, 1 to 100 times the smallest positive
        // double, where a conversion that flushes to zero would show.
        if (percent(random) < 5) value = std::numeric_limits<double>::denorm_min() * (1 + percent(random));
        if (percent(random) < 30) value = -value;
        table.numbers[c].push_back(value);
        field = Shortest(value);
        if (percent(random) < 10) field = "\"" + field + "\"";
      }
      table.csv += (c > 0 ? "," : "") + field;
    }
    // Line ends alternate between the two kinds within one file, so the reader can't settle on one
    // from the first row.
    table.csv += r % 2 == 0 ? "\n" : "\r\n";
  }
  return table;
}

TEST(TableReaderTest, RandomTablesReadBackExactly) {
  std::mt19937_64 random(20240531);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    // Tables grow from 300 rows and 4 columns to 550 rows and 9 columns. Line ends inside items
    // occur only in the odd rounds, so files with and without them are both covered.
    const RandomTable table = MakeRandomTable(random, 300 + round * 50, 4 + round, round % 2 == 1);
    std::optional<TableReadResult> first;
    for (const int threads : {1, 2, 7}) {
      for (const std::size_t chunk : {std::size_t{64}, std::size_t{1000}, kTableChunkBytes}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads, chunks of " << chunk);
        TableReadOptions options;
        options.max_threads = threads;
        options.chunk_bytes = chunk;
        const TableReadResult read = ReadText(table.csv, options);
        ASSERT_TRUE(read.ok) << read.error.message;
        ASSERT_EQ(read.table.columns.size(), table.names.size());
        for (std::size_t c = 0; c < table.names.size(); ++c) {
          if (table.text[c]) {
            EXPECT_EQ(TextsOf(read, c), table.texts[c]) << c;
          } else {
            EXPECT_EQ(NumbersOf(read, c), table.numbers[c]) << c;
          }
        }
        // The table itself is known from the writer, but where each column first held text is not.
        // The first of the nine readings therefore serves as the measure for the others.
        if (!first) first = read;
        EXPECT_EQ(read.text_columns.size(), first->text_columns.size());
        for (std::size_t i = 0; i < read.text_columns.size() && i < first->text_columns.size(); ++i) {
          EXPECT_EQ(read.text_columns[i].line, first->text_columns[i].line);
          EXPECT_EQ(read.text_columns[i].item, first->text_columns[i].item);
        }
      }
    }
  }
}

// The same table, or the same error, in every respect.
void ExpectSameRead(const TableReadResult& read, const TableReadResult& expected) {
  ASSERT_EQ(read.ok, expected.ok) << read.error.message << " / " << expected.error.message;
  EXPECT_EQ(read.error.fault, expected.error.fault);
  EXPECT_EQ(read.error.line, expected.error.line);
  EXPECT_EQ(read.error.message, expected.error.message);
  if (!read.ok) return;
  EXPECT_EQ(read.table.rows, expected.table.rows);
  EXPECT_EQ(read.table.comments, expected.table.comments);
  ASSERT_EQ(read.table.columns.size(), expected.table.columns.size());
  for (std::size_t c = 0; c < read.table.columns.size(); ++c) {
    const TableColumn& a = read.table.columns[c];
    const TableColumn& b = expected.table.columns[c];
    EXPECT_EQ(a.name, b.name);
    ASSERT_EQ(a.kind, b.kind) << a.name;
    if (a.kind == ColumnKind::Text) {
      EXPECT_EQ(TextsOf(read, c), TextsOf(expected, c)) << a.name;
      continue;
    }
    EXPECT_EQ(a.numbers.missing, b.numbers.missing) << a.name;
    ASSERT_EQ(a.numbers.values.size(), b.numbers.values.size());
    // Compares bits, not values: 0 and -0 are equal as doubles but differ here, and a NaN equals
    // itself if its bits do. The numbers under missing bits are compared as well, so they too must
    // not depend on the chunks.
    for (std::size_t i = 0; i < a.numbers.values.size(); ++i)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(a.numbers.values[i]), std::bit_cast<std::uint64_t>(b.numbers.values[i]))
          << a.name << " " << i;
  }
  ASSERT_EQ(read.text_columns.size(), expected.text_columns.size());
  for (std::size_t i = 0; i < read.text_columns.size(); ++i) {
    EXPECT_EQ(read.text_columns[i].column, expected.text_columns[i].column);
    EXPECT_EQ(read.text_columns[i].line, expected.text_columns[i].line);
    EXPECT_EQ(read.text_columns[i].item, expected.text_columns[i].item);
  }
}

// A file of one chunk has its records of numbers read as they are counted, up to the first of
// another kind: the table, or the error, is the one that chunks of a few bytes give, where
// every record is counted first and parsed after.
TEST(TableReaderTest, RecordsOfNumbersReadWithTheCountGiveTheChunkedTable) {
  // Forty rows of three items, padded with blanks. The middle one is negative and is -0 where r *
  // 7 is a multiple of 13, as in rows 0 and 13, so the sign of zero is tested too. A # in rows 4,
  // 13, 22 and 31 puts missing items among the numbers.
  std::string rows;
  for (int r = 0; r < 40; ++r)
    rows +=
        "  " + std::to_string(r) + ".25     -" + std::to_string(r * 7 % 13) + (r % 9 == 4 ? "   #" : "   3.5") + "\r\n";
  // Only row 1400 of 1500 has a word in the third column, so a long run of numbers has gone by
  // when the column turns out to be text.
  std::string many;
  for (int r = 0; r < 1500; ++r)
    many += std::to_string(r) + " " + std::to_string(r % 7) + ".5 " + (r == 1400 ? "x" : "1") + "\n";
  struct Case {
    const char* name;
    std::string text;
    bool names_in_file = true;
  };
  const std::vector<Case> cases = {
      {"numbers alone", "! comment\nA B C\n" + rows},
      {"continued records", "A B C &\nD\n" + rows.substr(0, 200) + " 1 2 &\n 3 4\n" + rows},
      {"a text item after numbers", "A B C\n" + rows + "1 x 2\n" + rows},
      {"a Ctrl+Z after numbers", "A B C\n" + rows + "\x1a" + rows},
      {"a Ctrl+Z in a record", "A B C\n" + rows + "1 2\x1a 3\n" + rows},
      {"an END row after numbers", "A B C\n" + rows + "  END\n" + rows},
      {"a comment row among numbers", "A B C\n" + rows + "! note\n" + rows},
      {"a record short of items", "A B C\n" + rows + "1 2\n" + rows},
      {"a quote not closed", "A B C\n" + rows + "1 \"a 2\n"},
      {"continued at the end", "A B C\n" + rows + "1 2 &\n"},
      {"blank rows at the end", "A B C\n" + rows + "\n   \n\r\n"},
      {"without a last line end", "A B C\n" + rows + "1 2 3"},
      {"code page 437 after numbers", "A B C\n" + rows + "1 \x84 2\n" + rows},
      {"an infinity after numbers", "A B C\n" + rows + "1 1e999 2\n"},
      {"names row only", "A B C\n"},
      {"the first row as data", rows, false},
      {"a text column late in many rows", "A B C\n" + many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableReadOptions options;
    options.names_in_file = c.names_in_file;
    const TableReadResult whole = ReadText(c.text, options);
    // Each of the forty padded rows is at least 19 bytes long, so no chunk of 16 can hold a whole
    // one. The read before this line used the default size.
    options.chunk_bytes = 16;
    ExpectSameRead(whole, ReadText(c.text, options));
    // With the names typed, the first row too is data.
    TableReadOptions typed;
    typed.names_in_file = false;
    // Three names fit the three items of a row. In the cases that start with A B C, those letters
    // are now the first items, so the columns are text from their first record.
    typed.names = {"x", "y", "z"};
    const TableReadResult typed_whole = ReadText(c.text, typed);
    typed.chunk_bytes = 16;
    ExpectSameRead(typed_whole, ReadText(c.text, typed));
  }
}

}  // namespace
}  // namespace morvalix
