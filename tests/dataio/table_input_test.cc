#include "dataio/table_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/dialog.h"
#include "support/fake_file_bytes.h"
#include "support/fakes.h"
#include "support/file_bytes.h"

namespace morvalix {
namespace {

constexpr std::string_view kDataFile = "/home/user/data.dat";
const std::string kFileErrorLine = "ERROR IN FILE " + std::string(kDataFile) + "\n";

// A data file read into the data set as the input step reads it in the extended mode: its bytes
// in memory, a gigabyte for the data set, and the names from the file or typed for its columns.
struct TableReading : testing::Dialog {
  explicit TableReading(std::string content, std::vector<std::string> typed_names = {})
      : bytes(std::move(content)), names(std::move(typed_names)) {
    io.mode = ExtendedMode;
  }
  ReadOutcome Read() {
    TableInput input{io, bytes, kDataFile, *ws, memory, names.empty(), names};
    return ReadDataTable(input);
  }

  testing::FakeFileBytes bytes;
  std::vector<std::string> names;  // none: the names are in the file
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
  testing::FakeMemoryGauge memory{std::int64_t{1} << 30};
};

std::string Names(const Workspace& ws) {
  std::string names;
  for (int v = 1; v <= ws.NumberOfVariables; ++v) names += (v > 1 ? " " : "") + ws.name(v);
  return names;
}

// Observation i as "1 # 3": the values, "#" for a missing one.
std::string Observation(const Workspace& ws, int i) {
  std::ostringstream out;
  for (int v = 1; v <= ws.NumberOfVariables; ++v) {
    if (v > 1) out << ' ';
    if (ws.missing(v, i) != 0) {
      out << '#';
    } else {
      out << ws.value(v, i);
    }
  }
  return out.str();
}

std::uint64_t Bits(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// The bytes of a fixture file.
std::string Fixture(const char* name) {
  return testing::FileBytes(std::string(SOURCE_DIR) + "/tests/dataio/fixtures/" + name).value_or("");
}

// Three observations of two variables behind a names row.
const std::string kRows = "1 2\n3 4\n5 6\n";

// Files of this system (UTF-8, a byte-order mark, tabs, underscores) and of the DOS world (code
// page 437) read, their names and comment rows in UTF-8, the names as written.
TEST(ReadDataTable, FilesOfThisSystemAndOfTheDosWorld) {
  const struct {
    const char* name;
    std::string bytes;
    std::string names;
    int observations;
    std::string second;  // the second observation
    std::vector<std::string> comments;
    std::string screen;
  } cases[] = {
      {"a byte-order mark",
       "\xef\xbb\xbfX Y\n" + kRows,
       "X Y",
       3,
       "3 4",
       {},
       "READ 3 OBSERVATIONS OF 2 VARIABLES, BLANK SEPARATED\n"},
      {"tabs between the items",
       "X\tY\n1\t2\n3\t4\n5\t6\n",
       "X Y",
       3,
       "3 4",
       {},
       "READ 3 OBSERVATIONS OF 2 VARIABLES, TAB SEPARATED\n"},
      {"underscores in the names",
       "price_a cpi_2015\n" + kRows,
       "price_a cpi_2015",
       3,
       "3 4",
       {},
       "READ 3 OBSERVATIONS OF 2 VARIABLES, BLANK SEPARATED\n"},
      {"UTF-8 national letters keep their case",
       "h\xc3\xa4r \xc3\xa5r \xc3\x96L\n1 2 3\n4 5 6\n7 8 9\n",
       "h\xc3\xa4r \xc3\xa5r \xc3\x96L",
       3,
       "4 5 6",
       {},
       "READ 3 OBSERVATIONS OF 3 VARIABLES, BLANK SEPARATED\n"},
      {"a comment in UTF-8 that code page 437 cannot show",
       "! price in \xe2\x82\xac\nX Y\n" + kRows,
       "X Y",
       3,
       "3 4",
       {"! price in \xe2\x82\xac"},
       "READ 3 OBSERVATIONS OF 2 VARIABLES, BLANK SEPARATED\n"},
      {"a character no name may hold is replaced, and the renaming told",
       "X\xe2\x82\xac Y\n" + kRows,
       "X_ Y",
       3,
       "3 4",
       {},
       "READ 3 OBSERVATIONS OF 2 VARIABLES, BLANK SEPARATED\nCOLUMN 1 \"X\xe2\x82\xac\" IS NAMED X_\n"},
      {"all of it, with CR LF",
       "\xef\xbb\xbf! m\xc3\xa4\xc3\xa4r\xc3\xa4\r\nm\xc3\xa4\xc3\xa4r\xc3\xa4_a\tY\r\n1\t2\r\n3\t4\r\n5\t6\r\n",
       "m\xc3\xa4\xc3\xa4r\xc3\xa4_a Y",
       3,
       "3 4",
       {"! m\xc3\xa4\xc3\xa4r\xc3\xa4"},
       "READ 3 OBSERVATIONS OF 2 VARIABLES, TAB SEPARATED\n"},
      {"code page 437 national letters",
       "h\x84r \x86r \x94l\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n",
       "h\xc3\xa4r \xc3\xa5r \xc3\xb6l",
       3,
       "4 5 6",
       {},
       "READ 3 OBSERVATIONS OF 3 VARIABLES, BLANK SEPARATED\n"},
      {"box drawing in a comment, a Ctrl+Z at the end",
       "! \xc9\xcd\xbb\r\nX Y Z\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n\x1a",
       "X Y Z",
       3,
       "4 5 6",
       {"! \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"},
       "READ 3 OBSERVATIONS OF 3 VARIABLES, BLANK SEPARATED\n"},
      {"UTF-8 after the Ctrl+Z is no text",
       "X\x84 Y Z\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n\x1a\xc3\xa4",
       "X\xc3\xa4 Y Z",
       3,
       "4 5 6",
       {},
       "READ 3 OBSERVATIONS OF 3 VARIABLES, BLANK SEPARATED\n"},
      {"the fixture of this system",
       Fixture("linux_utf8.dat"),
       "price_a cpi m\xc3\xa4\xc3\xa4r\xc3\xa4",
       4,
       "1.27 101.9 #",
       {"! Monthly prices, Jyv\xc3\xa4skyl\xc3\xa4 2024", "! price_a in \xe2\x82\xac, cpi 2015=100"},
       "READ 4 OBSERVATIONS OF 3 VARIABLES, TAB SEPARATED\n"},
      {"the fixture of the DOS world",
       Fixture("dos_cp437.dat"),
       "HINTA M\xc3\x84\xc3\x84R\xc3\x84 \xc3\x85R",
       3,
       "1.27 8 1991",
       {"!! Hinnat"},
       "READ 3 OBSERVATIONS OF 3 VARIABLES, BLANK SEPARATED\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    TableReading r(c.bytes);
    EXPECT_EQ(r.Read(), ReadOutcome::Accepted);
    EXPECT_EQ(Names(*r.ws), c.names);
    ASSERT_EQ(r.ws->NumberOfObservations, c.observations);
    EXPECT_EQ(Observation(*r.ws, 2), c.second);
    EXPECT_EQ(r.ws->InputComments, c.comments);
    EXPECT_EQ(r.console.Text(), c.screen);
    EXPECT_EQ(r.console.beeps, 0);
  }
}

TEST(ReadDataTable, TheCommentRowsBeforeTheNamesRowAsTheyWere) {
  TableReading r(
      "!! Header\r\n"
      "\r\n"
      "   ! indented, lower case  \r\n"
      "\t!\ta tab in front\r\n"
      "x y   ! names\r\n"
      "! after the names\r\n" +
      kRows);
  r.ws->InputComments = {"! of the data set before"};
  EXPECT_EQ(r.Read(), ReadOutcome::Accepted);
  EXPECT_EQ(r.ws->InputComments,
            (std::vector<std::string>{"!! Header", "   ! indented, lower case  ", "\t!\ta tab in front"}));
  EXPECT_EQ(Names(*r.ws), "x y");
  EXPECT_EQ(r.ws->NumberOfObservations, 3);
}

// Every error in the file is written after the line that names the file, with the line of the
// file where its record began, and a beep; the data set there before stays as it was.
TEST(ReadDataTable, EveryErrorNamesTheFileAndTheLineWhereItsRecordBegan) {
  const std::string row330(330, '1');  // a number beyond the range of a double
  std::string ones26;
  for (int i = 0; i < 26; ++i) ones26 += "1 ";
  std::string joined;  // 70 rows, each continued to the next, and no last row
  for (int i = 0; i < 70; ++i) joined += std::string(128, '1') + " &\n";
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> typed_names;
    std::string message;
  } cases[] = {
      {"an empty file", "", {}, "PREMATURE END OF FILE (MAY BE EMPTY)"},
      {"only comments", "! a\n\n! b\n", {}, "PREMATURE END OF FILE (MAY BE EMPTY)"},
      {"a names row continued at the end",
       "! a\nX &\n! b\n",
       {},
       "LINE 2: PREMATURE END OF FILE AFTER A CONTINUATION MARK"},
      {"an observation continued at the end",
       "X Y\n1 2\n3 &\n\n",
       {},
       "LINE 3: PREMATURE END OF FILE AFTER A CONTINUATION MARK"},
      {"rows continued to the end of the file",
       "X\n\n" + joined,
       {},
       "LINE 3: PREMATURE END OF FILE AFTER A CONTINUATION MARK"},
      {"26 values under one name", "X\n1\n" + ones26 + "\n", {}, "LINE 3 HAS 26 ITEMS, THE NAMES ROW 1"},
      {"too few values after a comment row", "X Y\n1 2\n! c\n3\n", {}, "LINE 4 HAS 1 ITEMS, THE NAMES ROW 2"},
      {"tabs in front of and behind the items",
       "X\tY\n1\t2\n3 \t 4\n\t5\t6\t\n",
       {},
       "LINE 4 HAS 4 FIELDS, THE NAMES ROW 2"},
      {"a number beyond the range of a double",
       "X\n1\n" + row330 + "\n",
       {},
       "LINE 3, COLUMN X: VALUE OUT OF RANGE '" + row330 + "'"},
      {"fewer values than the names typed", "1 2\r\n3\r\n", {"a", "b"}, "LINE 2 HAS 1 ITEMS, 2 NAMES GIVEN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TableReading r(c.bytes, c.typed_names);
    r.ws->HoldVariables(1);
    r.ws->NumberOfVariables = 1;
    r.ws->NumberOfObservations = 1;
    r.ws->name(1) = "before";
    r.ws->value(1, 1) = 7.0;
    r.ws->InputComments = {"! of the data set before"};
    EXPECT_EQ(r.Read(), ReadOutcome::Error);
    EXPECT_EQ(r.console.Text(), kFileErrorLine + c.message + "\n");
    EXPECT_EQ(r.console.beep_rows, std::vector<int>{2}) << "the beep follows the message";
    EXPECT_EQ(Names(*r.ws), "before");
    EXPECT_EQ(Observation(*r.ws, 1), "7");
    EXPECT_EQ(r.ws->InputComments, std::vector<std::string>{"! of the data set before"});
  }
}

// Every value text is the double nearest to it, however many digits it has, with the names
// typed for the columns of the file.
TEST(ReadDataTable, EachValueIsTheNearestDouble) {
  TableReading r("0.3333333333333333 0.1 -0.0000123 0\r\n", {"a", "b", "c", "d"});
  ASSERT_EQ(r.Read(), ReadOutcome::Accepted);
  EXPECT_EQ(Names(*r.ws), "a b c d");
  ASSERT_EQ(r.ws->NumberOfObservations, 1);
  EXPECT_EQ(Bits(r.ws->value(1, 1)), Bits(1.0 / 3.0));
  EXPECT_EQ(Bits(r.ws->value(2, 1)), Bits(0.1));
  EXPECT_EQ(Bits(r.ws->value(3, 1)), Bits(-0.0000123));
  EXPECT_EQ(Bits(r.ws->value(4, 1)), Bits(0.0));
  EXPECT_EQ(r.console.Text(), "READ 1 OBSERVATION OF 4 VARIABLES, BLANK SEPARATED\n");

  // An integer part as long as the extended SAVE writes for 2E38, the difference of two typed values.
  TableReading big("2" + std::string(38, '0') + ".000\r\n", {"a"});
  ASSERT_EQ(big.Read(), ReadOutcome::Accepted);
  EXPECT_EQ(big.ws->value(1, 1), 2e38);

  const std::string too_big = "1" + std::string(309, '0');
  TableReading refused(too_big + "\r\n", {"a"});
  EXPECT_EQ(refused.Read(), ReadOutcome::Error);
  EXPECT_EQ(refused.console.Text(), kFileErrorLine + "LINE 1, COLUMN a: VALUE OUT OF RANGE '" + too_big + "'\n");
}

}  // namespace
}  // namespace morvalix
