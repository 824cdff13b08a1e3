// Data files in the extended mode: files of this system (UTF-8, a byte-order mark, tabs,
// underscores) and of the DOS world read, every error in the file names its line, and the
// comment rows before the names row are kept.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dataio/data_file_text.h"
#include "dataio/data_set_reader.h"
#include "reading.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeFileSystem;
using testing::kDataFile;

// A data file read as the main loop reads it: in the extended mode whole, through its text.
struct FileReading : testing::Dialog {
  // The two modes take different paths. The standard mode reads the file's bytes as they stand,
  // while the extended mode first loads and converts the whole file, then reads rows from that
  // text in memory. A test that builds both from the same bytes therefore compares the conversion
  // as well as the row limits.
  FileReading(const std::string& bytes, bool extended_mode) : extended(extended_mode) {
    fs.Add(std::string(kDataFile), bytes);
    file = fs.OpenForReading(std::string(kDataFile));
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (!extended) {
      reader.emplace(*file, size);
      return;
    }
    WholeDataFile whole = ReadWholeDataFile(console, *file, size, kDataFile);
    // EXPECT and not ASSERT: the ASSERT macros return from the function, which a constructor does
    // not allow. Reading goes on with whatever text came back.
    EXPECT_EQ(whole.outcome, ReadOutcome::Accepted);
    // The text must live as long as the reader that reads from it, so a member owns it and not a
    // local of this constructor.
    text = std::make_unique<TextInMemory>(std::move(whole.text));
    reader.emplace(*text, -1, ExtendedLineBytes);
  }

  // The names and the observations, as the main loop reads them from the file.
  ReadOutcome ReadAll() {
    io.mode = extended ? ExtendedMode : StandardMode;
    // One source serves both calls, so the observations start at the row after the names. An error
    // in the names ends the reading here and leaves the observations unread.
    RowSource source{io, &*reader, kDataFile, *ws, recall};
    const ReadOutcome names = ReadVariableNames(source);
    if (names != ReadOutcome::Accepted) return names;
    return ReadObservations(source);
  }
  std::string Names() const {
    std::string names;
    // Variables count from 1, and the blank goes before each name but the first, so the result has
    // none at either end: "X Y".
    for (int v = 1; v <= ws->NumberOfVariables; ++v) names += (v > 1 ? " " : "") + ws->name(v);
    return names;
  }
  // Observation i as "1 # 3".
  std::string Observation(int i) const {
    std::string row;
    for (int v = 1; v <= ws->NumberOfVariables; ++v) {
      if (v > 1) row += ' ';
      // A missing value shows as # whatever number is stored for it, so a test can tell it from a
      // real 0.
      if (ws->missing(v, i) != 0) {
        row += '#';
      } else {
        char number[32];
        // %g keeps six significant digits and drops trailing zeros, so 7 gives "7" and 1.27 gives
        // "1.27" even when the stored value is slightly off. Tests that need exact bits must not
        // compare through this.
        std::snprintf(number, sizeof number, "%g", static_cast<double>(ws->value(v, i)));
        row += number;
      }
    }
    return row;
  }

  bool extended;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
  RowRecallTexts recall{};
  FakeFileSystem fs;
  std::unique_ptr<InputFile> file;
  std::unique_ptr<InputFile> text;
  // Declared after file and text so that it is destroyed before the input it reads from. It is
  // optional because that input is chosen only in the constructor's body.
  std::optional<TextFileReader> reader;
};

// Three observations of two variables behind a names row.
const std::string kRows = "1 2\n3 4\n5 6\n";

// Files of this system that the extended mode reads, and what the standard mode says of them.
TEST(ExtendedDataFile, FilesOfThisSystemReadAndTheStandardModeRefusesThem) {
  // Names are stored in upper case in code page 437: the UTF-8 letter \xc3\xa4 becomes \x84 and
  // then \x8e. In the last case the standard mode meets the mark's three bytes before the !, so
  // the row is no comment row to it but a names row without a letter.
  const struct {
    const char* name;
    std::string bytes;
    std::string names;     // as the extended mode stores them
    // Left empty when the standard mode accepts the file; the check below derives the expected
    // outcome from that.
    std::string standard;  // the standard mode's screen
  } cases[] = {
      {"a byte-order mark", "\xef\xbb\xbfX Y\n" + kRows, "X Y",
       "ERROR IN FILE " + std::string(kDataFile) + "\nILLEGAL CHARACTER \xef\n"},
      {"tabs between the items", "X\tY\n1\t2\n3 \t 4\n\t5\t6\t\n", "X Y",
       "ERROR IN FILE " + std::string(kDataFile) + "\nILLEGAL CHARACTER \t\n"},
      {"underscores in the names", "price_a cpi_2015\n" + kRows, "PRICE_A CPI_2015",
       "ERROR IN FILE " + std::string(kDataFile) + "\nILLEGAL CHARACTER _\n"},
      {"UTF-8 national letters", "h\xc3\xa4r \xc3\xa5r \xc3\x96L\n1 2 3\n4 5 6\n7 8 9\n", "H\x8eR \x8fR \x99L",
       "ERROR IN FILE " + std::string(kDataFile) + "\nILLEGAL CHARACTER \xc3\n"},
      {"a comment in UTF-8 that code page 437 cannot show", "! price in \xe2\x82\xac\nX Y\n" + kRows, "X Y", ""},
      {"all of it, with CR LF",
       "\xef\xbb\xbf! m\xc3\xa4\xc3\xa4r\xc3\xa4\r\nm\xc3\xa4\xc3\xa4r\xc3\xa4_a\tY\r\n1\t2\r\n3\t4\r\n5\t6\r\n",
       "M\x8e\x8eR\x8e_A Y",
       "ERROR IN FILE " + std::string(kDataFile) + "\nVARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileReading extended(c.bytes, true);
    EXPECT_EQ(extended.ReadAll(), ReadOutcome::Accepted);
    EXPECT_EQ(extended.Names(), c.names);
    // Each case must hold exactly three observations behind its names, whatever the number of
    // variables, since this count is fixed for the whole table.
    EXPECT_EQ(extended.ws->NumberOfObservations, 3);
    EXPECT_EQ(extended.console.Text(), "");

    FileReading standard(c.bytes, false);
    EXPECT_EQ(standard.ReadAll(), c.standard.empty() ? ReadOutcome::Accepted : ReadOutcome::Error);
    EXPECT_EQ(standard.console.Text(), c.standard);
  }
}

// Bytes such as \x84 followed by a plain letter are not valid UTF-8, so the extended mode leaves
// these files unconverted and both modes must give the same result. In the last case the valid
// UTF-8 pair stands behind the Ctrl+Z and must not turn the file into a UTF-8 one.
TEST(ExtendedDataFile, CodePage437FilesOfTheDosWorldReadInBothModes) {
  const struct {
    const char* name;
    std::string bytes;
    std::string names;
  } cases[] = {
      {"national letters", "h\x84r \x86r \x94l\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n", "H\x8eR \x8fR \x99L"},
      {"box drawing in a comment, a Ctrl+Z at the end", "! \xc9\xcd\xbb\r\nX Y Z\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n\x1a",
       "X Y Z"},
      {"UTF-8 after the Ctrl+Z is no text", "X\x84 Y Z\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n\x1a\xc3\xa4", "X\x8e Y Z"},
  };
  for (const auto& c : cases) {
    for (const bool extended : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (extended ? ", extended" : ", standard"));
      FileReading r(c.bytes, extended);
      EXPECT_EQ(r.ReadAll(), ReadOutcome::Accepted);
      EXPECT_EQ(r.Names(), c.names);
      // The last row, directly before the Ctrl+Z where there is one: it must be read in full, and
      // the mark must not count as a further item or row.
      EXPECT_EQ(r.Observation(3), "7 8 9");
      EXPECT_EQ(r.console.Text(), "");
    }
  }
}

// Two steps can lead to the refusal. Conversion turns a character without a place in code page 437
// into ?, which the row check then refuses; \xc3\xa9 does convert, to \x82, but that letter is not
// allowed in a name. The lone \xe4 makes the file invalid as UTF-8, so the byte reaches the check
// unchanged.
TEST(ExtendedDataFile, WhatCodePage437CannotHoldIsAnIllegalCharacter) {
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"a character beyond code page 437", "X\xe2\x82\xac Y\n" + kRows, "ILLEGAL CHARACTER ?"},
      {"a letter code page 437 holds but no name may", "\xc3\xa9t\xc3\xa9 Y\n" + kRows, "ILLEGAL CHARACTER \x82"},
      {"not UTF-8: a byte of another encoding as code page 437", "X\xe4 Y\n" + kRows, "ILLEGAL CHARACTER \xe4"},
      {"a byte-order mark inside the file",
       "X Y\n1 2\n\xef\xbb\xbf"
       "3 4\n5 6\n",
       "ILLEGAL CHARACTER ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileReading r(c.bytes, true);
    EXPECT_EQ(r.ReadAll(), ReadOutcome::Error);
    const auto rows = r.console.Rows();
    // The first row names the file and line, the second holds the message. The ASSERT stops the
    // test before rows[1] is read from a shorter screen.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1], c.message);
  }
}

// The bytes of a fixture file.
std::string Fixture(const char* name) {
  // Binary mode keeps carriage returns and control characters as they are in the fixture. A file
  // that cannot be opened gives an empty string, which the caller checks for.
  std::ifstream in(std::string(SOURCE_DIR) + "/tests/dataio/fixtures/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(ExtendedDataFile, TheFixturesOfBothWorlds) {
  const struct {
    const char* fixture;
    const char* names;
    const char* second;
    std::vector<std::string> comments;
    bool standard_reads;
  } cases[] = {
      {"linux_utf8.dat",
       "PRICE_A CPI M\x8e\x8eR\x8e",
       "1.27 101.9 #",
       {"! Monthly prices, Jyv\x84skyl\x84 2024", "! price_a in ?, cpi 2015=100"},
       false},
      {"dos_cp437.dat", "HINTA M\x8e\x8eR\x8e \x8fR", "1.27 8 1991", {"!! Hinnat"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string bytes = Fixture(c.fixture);
    ASSERT_FALSE(bytes.empty());
    FileReading extended(bytes, true);
    EXPECT_EQ(extended.ReadAll(), ReadOutcome::Accepted);
    EXPECT_EQ(extended.Names(), c.names);
    // The flag doubles as the choice of count: the fixture the standard mode reads has 3
    // observations, the other 4. A new fixture with another count needs a field of its own.
    EXPECT_EQ(extended.ws->NumberOfObservations, c.standard_reads ? 3 : 4);
    EXPECT_EQ(extended.Observation(2), c.second);
    // Comments are converted like the rest of the text but keep their case: \x84 stays small here,
    // while the names show \x8e.
    EXPECT_EQ(extended.ws->InputComments, c.comments);
    EXPECT_EQ(extended.console.Text(), "");

    FileReading standard(bytes, false);
    EXPECT_EQ(standard.ReadAll(), c.standard_reads ? ReadOutcome::Accepted : ReadOutcome::Error);
  }
}

// The observations 1 to `count` of one variable, a row each.
std::string Rows(int count) {
  std::string rows;
  for (int i = 1; i <= count; ++i) rows += std::to_string(i) + "\n";
  return rows;
}

// Every error the reader finds in a file, with the line it names in the extended mode. The
// standard mode writes the same message (with its own limits), after the file line without a
// number where the standard mode writes that line at all.
TEST(ExtendedDataFile, EveryErrorInTheFileNamesTheLineWhereItsRowBegan) {
  const std::string row330(330, '1');  // too long in either mode
  std::string ones26;
  // 26 values in 52 characters: one value over the limit of 25, yet short enough for a row in
  // either mode, so only the count can fail.
  for (int i = 0; i < 26; ++i) ones26 += "1 ";
  std::string joined;  // 70 rows of 129 characters once joined: too long for a combined row of either mode
  // Each row is 130 characters as typed, within the 132 of the standard mode, so the limit for a
  // single row never fires. Joined, blank and mark become one comma: 8 rows make about 1032
  // characters, over 1023, and 64 rows about 8256, over 8224.
  for (int i = 0; i < 70; ++i) joined += std::string(128, '1') + " &\n";
  const std::string too_long = "A ROW MUST NOT EXCEED 329 CHARACTERS, APPLY CONTINUATION MARK (& or * or \\)";
  const std::string standard_too_long = "A ROW MUST NOT EXCEED 132 CHARACTERS, APPLY CONTINUATION MARK (& or * or \\)";
  const struct {
    const char* name;
    std::string bytes;
    int line;
    std::string message;
    bool standard_file_line;            // the standard mode writes "ERROR IN FILE" too
    // The default lets most cases leave this out; when it is empty, the standard mode must write
    // the same message as the extended one.
    std::string standard_message = {};  // when it differs
  } cases[] = {
      {"a row too long", "X\n1\n" + row330 + "\n", 3, too_long, true, standard_too_long},
      {"a comment row too long", "! a\n!" + row330 + "\nX\n", 2, too_long, true, standard_too_long},
      {"a misplaced mark in a continuation row", "! names\nX &\n\nY & Z\n", 4,
       "MISPLACED CONTINUATION MARK (& or * or \\)", true},
      {"a combined row too long", "X\n\n" + joined, 3, "THE COMBINED ROW EXCEEDS 8224 CHARACTERS", true,
       "THE COMBINED ROW EXCEEDS 1023 CHARACTERS"},
      {"an empty file", "", 1, "PREMATURE END OF FILE " + std::string(kDataFile) + " (MAY BE EMPTY)", false},
      {"only comments", "! a\n\n! b\n", 4, "PREMATURE END OF FILE " + std::string(kDataFile) + " (MAY BE EMPTY)",
       false},
      {"a names row continued at the end", "! a\nX &\n! b\n", 2,
       "PREMATURE END OF FILE " + std::string(kDataFile) + " (MAY BE EMPTY)", false},
      {"an observation continued at the end", "X Y\n1 2\n3 &\n\n", 3, "PREMATURE END OF FILE " + std::string(kDataFile),
       false},
      {"no letter", "! a\n1 2\n", 2, "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED", true},
      {"an illegal character in the names", "X Y-Z\n", 1, "ILLEGAL CHARACTER -", true},
      {"26 names", "\nA B C D E F G H I J K L M &\nO P Q R S T U V W X Y Z ZZ\n", 2,
       "NUMBER OF ITEMS ON A ROW IS LIMITED TO 25", true},
      {"a name too long", "! a\n! b\nX ABCDEFGHIJK\n", 3, "OVER 10 CHARACTERS IN ABCDEFGHIJK", false},
      {"a duplicate name", "X &\nx\n", 1, "DUPLICATE NAME X", false},
      {"a reserved name", "\n\nA N\n", 3, "Name N is reserved", false},
      {"an illegal character in an observation", "X Y\n1 2\n3 &\n4E5\n", 3, "ILLEGAL CHARACTER E", true},
      {"26 values", "X\n1\n" + ones26 + "\n", 3, "NUMBER OF ITEMS ON A ROW IS LIMITED TO 25", true},
      {"too few values", "X Y\n1 2\n! c\n3\n", 4, "EXACTLY 2 VALUES NOW REQUIRED IN AN OBSERVATION", false},
      {"an illegal value", "X Y\n1 2\n3 4\n5 -6-\n", 4, "ILLEGAL REAL VALUE -6-", false},
      {"401 observations", "! a\nX\n" + Rows(401), 403, "CAPACITY EXCEEDED: MAXIMUM 400 OBSERVERVATIONS", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file_line = "ERROR IN FILE " + std::string(kDataFile);
    FileReading extended(c.bytes, true);
    EXPECT_EQ(extended.ReadAll(), ReadOutcome::Error);
    std::string screen = extended.console.Text();
    // Only dots and line ends at the front go. If nothing else was written, the search finds no
    // position and the erase empties the string, so the comparison below fails as it should.
    screen.erase(0, screen.find_first_not_of(".\n"));  // the progress dots
    EXPECT_EQ(screen, file_line + ", LINE " + std::to_string(c.line) + "\n" + c.message + "\n");
    EXPECT_EQ(extended.console.beeps, 1);

    FileReading standard(c.bytes, false);
    EXPECT_EQ(standard.ReadAll(), ReadOutcome::Error);
    screen = standard.console.Text();
    screen.erase(0, screen.find_first_not_of(".\n"));
    EXPECT_EQ(screen, (c.standard_file_line ? file_line + "\n" : "") +
                          (c.standard_message.empty() ? c.message : c.standard_message) + "\n");
  }
}

TEST(ExtendedDataFile, TheKeyboardNamesNoLine) {
  // The first text is the file, here empty, and the second is what is typed. A refused row at the
  // keyboard does not end the reading as it does in a file: X-Y brings the message, and the next
  // row, X, is taken as the name.
  testing::Reading r("", "X-Y\nX\n1\n2\n3\nEND\n");
  r.io.mode = ExtendedMode;
  RowSource source = r.FromKeyboard();
  ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
  ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
  EXPECT_EQ(r.console.Text().find("ERROR IN FILE"), std::string::npos);
  EXPECT_NE(r.console.Text().find("ILLEGAL CHARACTER -\n"), std::string::npos);
}

TEST(ExtendedDataFile, UnderscoresTypedAtTheKeyboardAndTheHelpThatSaysSo) {
  testing::Reading r("", "?\nprice_a\n");
  r.io.mode = ExtendedMode;
  RowSource source = r.FromKeyboard();
  ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
  EXPECT_EQ(r.ws->name(1), "PRICE_A");
  // The text runs on into the line editing help, so this checks the place of the sentence as well
  // as its wording.
  EXPECT_NE(r.console.Text().find("Extended mode (/x): names may also hold the underscore _, e.g. PRICE_A.\n"
                                  "Line editing: Keys"),
            std::string::npos);

  // The same name is typed first and refused, so the names come from the second row.
  testing::Reading standard("", "price_a\nprice\n");
  RowSource plain = standard.FromKeyboard();
  ASSERT_EQ(ReadVariableNames(plain), ReadOutcome::Accepted);
  EXPECT_EQ(standard.ws->name(1), "PRICE") << "the standard mode refuses the underscore";
}

TEST(InputComments, TheCommentRowsBeforeTheNamesRowAsTheyWere) {
  const std::string bytes =
      "!! Header\r\n"
      "\r\n"
      "   ! indented, lower case  \r\n"
      "\t!\ta tab in front\r\n"
      "x y   ! names\r\n"
      "! after the names\r\n" +
      kRows;
  // Blanks and tabs around a comment are kept, its line end is not. The empty row, the comment
  // behind the names on their own row and the comment row after it are left out.
  const std::vector<std::string> kept = {"!! Header", "   ! indented, lower case  ", "\t!\ta tab in front"};
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    FileReading r(bytes, extended);
    // Comments left from an earlier data set must be replaced, not added to; without this row a
    // reader that only appends would pass.
    r.ws->InputComments = {"! of the data set before"};
    EXPECT_EQ(r.ReadAll(), ReadOutcome::Accepted);
    EXPECT_EQ(r.ws->InputComments, kept);
  }

  testing::Reading keyboard("! a comment\r\n" + kRows, "X Y\n");
  keyboard.ws->InputComments = {"! of the data set before"};
  RowSource names = keyboard.FromKeyboard();
  ASSERT_EQ(ReadVariableNames(names), ReadOutcome::Accepted);
  // The names came from the keyboard, so the file starts with its observations. Its leading
  // comment row is skipped, and the old comments must be gone too.
  RowSource observations = keyboard.FromFile();
  ASSERT_EQ(ReadObservations(observations), ReadOutcome::Accepted);
  EXPECT_TRUE(keyboard.ws->InputComments.empty())
      << "names typed at the keyboard: the file's comments are not its header";
}

TEST(DataFileText, Utf8OnlyWhenValidAndBeyondAscii) {
  const struct {
    const char* name;
    std::string bytes;
    // Conversion is all or nothing: one bad sequence before the Ctrl+Z leaves every byte as it
    // was, the byte-order mark included. So "\xc3\xa4\xc3" stays whole though its first two bytes
    // are a valid letter. A converted text ends before the Ctrl+Z, while an unconverted one keeps
    // it and what follows.
    std::string text;
  } cases[] = {
      {"ASCII passes", "X Y\r\n1 2\r\n", "X Y\r\n1 2\r\n"},
      {"UTF-8 letters become code page 437", "\xc3\xa4\xc3\x85\n", "\x84\x8f\n"},
      {"the byte-order mark goes", "\xef\xbb\xbfX\n", "X\n"},
      {"a byte-order mark of an ASCII file", "\xef\xbb\xbf", ""},
      {"a character beyond code page 437", "\xe2\x82\xac\n", "?\n"},
      {"not UTF-8: code page 437 as it is", "\xef\xbb\xbf\x84\n", "\xef\xbb\xbf\x84\n"},
      {"a sequence cut short at the end", "\xc3\xa4\xc3", "\xc3\xa4\xc3"},
      {"only the text before Ctrl+Z counts", "\xc3\xa4\n\x1a\xff", "\x84\n"},
      {"code page 437 before Ctrl+Z, anything after it", "\x84\n\x1a\xc3\xa4", "\x84\n\x1a\xc3\xa4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DataFileText(c.bytes), c.text);
  }
}

TEST(ReadWholeDataFile, TheLimitAndTheReadErrors) {
  testing::Dialog d;
  FakeFileSystem fs;
  fs.Add("/d/ten.dat", "0123456789");
  {
    auto file = fs.OpenForReading("/d/ten.dat");
    const WholeDataFile whole = ReadWholeDataFile(d.console, *file, 10, "/d/ten.dat", 10);
    EXPECT_EQ(whole.outcome, ReadOutcome::Accepted) << "a file of the limit reads";
    EXPECT_EQ(whole.text, "0123456789");
  }
  {
    auto file = fs.OpenForReading("/d/ten.dat");
    // The size is given as -1, unknown, so the limit has to be noticed from the bytes read: the
    // tenth exceeds 9. The console is shared with the block above, so the exact text and the
    // single beep also show that the first read wrote nothing.
    const WholeDataFile whole = ReadWholeDataFile(d.console, *file, -1, "/d/ten.dat", 9);
    EXPECT_EQ(whole.outcome, ReadOutcome::Error);
    EXPECT_EQ(d.console.Text(), "FILE /d/ten.dat EXCEEDS 9 BYTES\n");
    EXPECT_EQ(d.console.beeps, 1);
  }
  const struct {
    const char* name;
    long fail_at;
    // The size the file was said to have, or -1 for no such check. Ten bytes where 12 were
    // expected count as a read error, even though no read failed.
    std::int64_t expected;
  } failures[] = {{"a read error", 4, -1}, {"cut short while read", -1, 12}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    testing::Dialog failed;
    // Set anew on each turn, as the file system is shared: the -1 of the second case takes back
    // the failure at 4 of the first.
    fs.files["/d/ten.dat"].fail_read_at = f.fail_at;
    auto file = fs.OpenForReading("/d/ten.dat");
    const WholeDataFile whole = ReadWholeDataFile(failed.console, *file, f.expected, "/d/ten.dat");
    // A failed read gives Ended, whereas a file over the limit gives Error; callers can tell the
    // two apart.
    EXPECT_EQ(whole.outcome, ReadOutcome::Ended);
    EXPECT_EQ(failed.console.Text(), "I/O ERROR WHILE READING FILE /d/ten.dat\n");
    EXPECT_EQ(failed.console.beeps, 1);
  }
}

// A device that sends bytes without end, as /dev/zero does.
class EndlessDevice : public InputFile {
 public:
  long Read(char* buffer, std::size_t size) override {
    std::fill_n(buffer, size, '\0');
    // The buffer is reported full each time, so no short count or zero ever signals an end; only
    // the limit can stop the loop that reads it.
    return static_cast<long>(size);
  }
};

TEST(ReadWholeDataFile, ADeviceWithoutEndIsGivenUpAtTheLimit) {
  testing::Dialog d;
  EndlessDevice zero;
  // No limit is passed, so the default applies: 16777216 bytes, which is 16 x 1024 x 1024.
  const WholeDataFile whole = ReadWholeDataFile(d.console, zero, -1, "/dev/zero");
  EXPECT_EQ(whole.outcome, ReadOutcome::Error);
  EXPECT_EQ(d.console.Text(), "FILE /dev/zero EXCEEDS 16777216 BYTES\n");
}

}  // namespace
}  // namespace morvalix
