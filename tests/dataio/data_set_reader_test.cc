/*
 * Checks the reading of a data set, a names row followed by observation rows, from a file and from
 * the keyboard. A Reading holds the fake file, the typed text, the console and the workspace.
 * ReadVariableNames runs first and sets the number of variables, which ReadObservations needs for
 * its checks; tests without a names row set it by hand. From a file the first error ends the
 * reading, while at the keyboard a refused row is asked for again. Nearly everything is judged by
 * the exact text on the console and by what the workspace holds.
 */
#include "dataio/data_set_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/real_file_system.h"
#include "reading.h"
#include "support/dialog.h"
#include "support/fakes.h"
#include "support/file_bytes.h"

namespace morvalix {
namespace {

using testing::FileErrorLine;
using testing::kDataFile;
using testing::Reading;

// The names joined by single blanks; variables count from 1.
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
      // A stream prints six significant digits by default, so this text suits short values. Tests
      // of exact values compare the doubles or their bits instead.
      out << ws.value(v, i);
    }
  }
  return out.str();
}

// Reading a file puts the line that names the file before this message; at the keyboard "TYPE END"
// follows it instead.
const std::string kCapacity = "CAPACITY EXCEEDED: MAXIMUM 400 OBSERVERVATIONS\n";

// One row of names and what becomes of it. The same table serves the file and the keyboard, so a
// case states the one difference between them in `file_line`.
struct NamesCase {
  const char* name;
  std::string row;
  std::string names;    // when accepted
  std::string message;  // when refused
  bool file_line;       // the message follows "ERROR IN FILE " when the row comes from the file
};

// The order of the checks shows in these cases. The rows of 25 names leave out N because it is
// reserved, while the row of 26 contains it and is still refused for its length. In "B A A B" both
// names are double, and B is reported because its first use comes first. In "RESIDUALS N END" the
// whole words go before the beginnings, and END goes before N.
const std::vector<NamesCase>& NamesCases() {
  static const std::vector<NamesCase> cases = {
      {"blanks and commas", "X1,X2 X3", "X1 X2 X3", "", false},
      {"a comma in front", ",X1", "X1", "", false},
      {"a comma behind", "X1,", "X1", "", false},
      {"25 names", "A B C D E F G H I J K L M O P Q R S T U V W X Y Z",
       "A B C D E F G H I J K L M O P Q R S T U V W X Y Z", "", false},
      {"25 names and a comma", "A B C D E F G H I J K L M O P Q R S T U V W X Y Z,",
       "A B C D E F G H I J K L M O P Q R S T U V W X Y Z", "", false},
      {"26 names", "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z", "",
       "NUMBER OF ITEMS ON A ROW IS LIMITED TO 25\n", true},
      {"a name of digits beside a letter", "X 123", "X 123", "", false},
      {"no letter", "1 2", "", "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED\n", true},
      {"10 characters", "ABCDEFGHIJ", "ABCDEFGHIJ", "", false},
      {"11 characters", "A ABCDEFGHIJK", "", "OVER 10 CHARACTERS IN ABCDEFGHIJK\n", false},
      {"an underscore", "X1_A", "", "ILLEGAL CHARACTER _\n", true},
      {"a hyphen", "X1 X-2", "", "ILLEGAL CHARACTER -\n", true},
      {"equal once upper-cased", "x1 X1", "", "DUPLICATE NAME X1\n", false},
      {"the first pair in order", "B A A B", "", "DUPLICATE NAME B\n", false},
      {"N", "A N", "", "Name N is reserved\n", false},
      {"END", "END", "", "Name END is reserved\n", false},
      {"LOPPU", "a loppu", "", "Name LOPPU is reserved\n", false},
      {"RESIDUAL", "RESIDUAL", "", "Name RESIDUAL is reserved\n", false},
      {"a name beginning with RESIDUAL", "RESIDUALS", "", "Name RESIDUALS is reserved\n", false},
      {"a name beginning with REGRESSED", "A REGRESSED2", "", "Name REGRESSED2 is reserved\n", false},
      {"whole names are tested first, END before N", "RESIDUALS N END", "", "Name END is reserved\n", false},
      {"NN and ENDS", "NN, ENDS", "NN ENDS", "", false},
      {"national letters", "\x86r \x84\x94", "\x8fR \x8e\x99", "", false},
  };
  return cases;
}

TEST(ReadVariableNames, NamesRowsFromTheFile) {
  for (const NamesCase& c : NamesCases()) {
    SCOPED_TRACE(c.name);
    // The comment row before the names and the empty row after them must have no influence on the
    // result.
    Reading r("! names\r\n" + c.row + "\r\n1\r\n");
    RowSource source = r.FromFile();
    const ReadOutcome outcome = ReadVariableNames(source);
    if (c.message.empty()) {
      EXPECT_EQ(outcome, ReadOutcome::Accepted);
      EXPECT_EQ(Names(*r.ws), c.names);
      EXPECT_EQ(r.console.Text(), "");
      EXPECT_EQ(r.console.beeps, 0);
    } else {
      EXPECT_EQ(outcome, ReadOutcome::Error);
      EXPECT_EQ(r.console.Text(), (c.file_line ? FileErrorLine() : "") + c.message);
      // The beep is noted with the number of screen rows finished by then: 2 when the file line
      // came before the message, otherwise 1.
      EXPECT_EQ(r.console.beep_rows, std::vector<int>{c.file_line ? 2 : 1}) << "the beep follows the message";
    }
  }
}

TEST(ReadVariableNames, NamesRowsAtTheKeyboard) {
  for (const NamesCase& c : NamesCases()) {
    SCOPED_TRACE(c.name);
    // GOOD is there for the second question after a refusal. When the first row is accepted it
    // stays unread, and the screen shows one prompt.
    Reading r("", c.row + "\nGOOD\n");
    RowSource source = r.FromKeyboard();
    ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
    if (c.message.empty()) {
      EXPECT_EQ(Names(*r.ws), c.names);
      EXPECT_EQ(r.console.Text(), "VARIABLES> " + c.row + "\n");
    } else {
      EXPECT_EQ(Names(*r.ws), "GOOD") << "a refused row is asked again";
      // The message is the same as for a file, but without the line that names the file, whatever
      // `file_line` says.
      EXPECT_EQ(r.console.Text(), "VARIABLES> " + c.row + "\n" + c.message + "VARIABLES> GOOD\n");
      EXPECT_EQ(r.console.beeps, 1);
    }
  }
}

// The same plan as NamesCase, for one observation of three variables.
struct ValuesCase {
  const char* name;
  std::string row;
  std::string observation;  // when accepted
  std::string message;      // when refused
  bool file_line;
};

// Commas separate like blanks and make no empty values: ",-1.5,,+2 .25," holds three. An illegal
// character and a row of too many items are found before the values are looked at one by one, and
// those are the two errors that name the file.
const std::vector<ValuesCase>& ValuesCases() {
  static const std::vector<ValuesCase> cases = {
      {"a missing value", "1 # 3", "1 # 3", "", false},
      {"commas and signs", ",-1.5,,+2 .25,", "-1.5 2 0.25", "", false},
      {"too few values", "1 2", "", "EXACTLY 3 VALUES NOW REQUIRED IN AN OBSERVATION\n", false},
      {"too many values", "1 2 3 4", "", "EXACTLY 3 VALUES NOW REQUIRED IN AN OBSERVATION\n", false},
      {"exponent notation", "1 2E3 3", "", "ILLEGAL CHARACTER E\n", true},
      {"a misplaced sign", "1 -2- 3", "", "ILLEGAL REAL VALUE -2-\n", false},
      {"two hashes", "1 ## 3", "", "ILLEGAL REAL VALUE ##\n", false},
      {"a lone point", "1 . 3", "", "ILLEGAL REAL VALUE .\n", false},
      {"26 values", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "",
       "NUMBER OF ITEMS ON A ROW IS LIMITED TO 25\n", true},
  };
  return cases;
}

TEST(ReadObservations, ObservationRowsFromTheFile) {
  for (const ValuesCase& c : ValuesCases()) {
    SCOPED_TRACE(c.name);
    Reading r("X Y Z\r\n" + c.row + "\r\n");
    RowSource source = r.FromFile();
    // The names must be read first: they set the count of three that the observation is held
    // against, and the same source then stands at the row after them.
    ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
    const ReadOutcome outcome = ReadObservations(source);
    if (c.message.empty()) {
      EXPECT_EQ(outcome, ReadOutcome::Accepted);
      EXPECT_EQ(r.ws->NumberOfObservations, 1);
      EXPECT_EQ(Observation(*r.ws, 1), c.observation);
      EXPECT_EQ(r.console.Text(), "");
    } else {
      EXPECT_EQ(outcome, ReadOutcome::Error);
      EXPECT_EQ(r.console.Text(), (c.file_line ? FileErrorLine() : "") + c.message);
      // As for the names, the beep follows the last line of the message.
      EXPECT_EQ(r.console.beep_rows, std::vector<int>{c.file_line ? 2 : 1});
    }
  }
}

TEST(ReadObservations, ObservationRowsAtTheKeyboard) {
  for (const ValuesCase& c : ValuesCases()) {
    SCOPED_TRACE(c.name);
    Reading r("", c.row + "\n7 8 9\nEND\n");
    // No names row is typed here, so the number of variables is set directly.
    r.ws->NumberOfVariables = 3;
    RowSource source = r.FromKeyboard();
    ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
    if (c.message.empty()) {
      // The tested row and "7 8 9" are both stored; the END row is not counted.
      EXPECT_EQ(r.ws->NumberOfObservations, 2);
      EXPECT_EQ(Observation(*r.ws, 1), c.observation);
      EXPECT_EQ(r.console.Text(), "OBSERV001> " + c.row + "\nOBSERV002> 7 8 9\nOBSERV003> END\n");
    } else {
      EXPECT_EQ(r.ws->NumberOfObservations, 1);
      EXPECT_EQ(Observation(*r.ws, 1), "7 8 9") << "the same observation is asked again";
      // The number in the prompt is that of the observation to be stored next, so it stays 001
      // after a refusal and moves on after an accepted row.
      EXPECT_EQ(r.console.Text(), "OBSERV001> " + c.row + "\n" + c.message + "OBSERV001> 7 8 9\nOBSERV002> END\n");
      EXPECT_EQ(r.console.beeps, 1);
    }
  }
}

// Row i holds i and -i, so the values of an observation tell which row they came from.
std::string ObservationRows(int count) {
  std::string rows;
  for (int i = 1; i <= count; ++i) rows += std::to_string(i) + " " + std::to_string(-i) + "\r\n";
  return rows;
}

TEST(ReadObservations, CapacityAndProgressDotsOfAFile) {
  // A file gets one dot for five observations: none for 4, two for 12 and 80 for 400. A line end
  // closes the dots, before an error message as well as at the end. END is optional in a file.
  const struct {
    const char* name;
    std::string content;
    ReadOutcome outcome;
    int count;
    std::string screen;
  } cases[] = {
      {"four observations write no dot", ObservationRows(4), ReadOutcome::Accepted, 4, ""},
      {"12 observations write two dots", ObservationRows(12), ReadOutcome::Accepted, 12, "..\n"},
      {"400 observations and END", ObservationRows(400) + "END\r\n", ReadOutcome::Accepted, 400,
       std::string(80, '.') + "\n"},
      {"400 observations without END", ObservationRows(400), ReadOutcome::Accepted, 400, std::string(80, '.') + "\n"},
      {"401 observations", ObservationRows(401) + "END\r\n", ReadOutcome::Error, 401,
       std::string(80, '.') + "\n" + FileErrorLine() + kCapacity},
      {"an error after dots starts a line of its own", ObservationRows(5) + "x\r\n", ReadOutcome::Error, 5,
       ".\n" + FileErrorLine() + "ILLEGAL CHARACTER X\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r("A B\r\n" + c.content);
    RowSource source = r.FromFile();
    ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
    EXPECT_EQ(ReadObservations(source), c.outcome);
    // In the case of 401 rows the extra observation is stored and counted before it is refused, so
    // both the count and the values of number 401 are there to check.
    EXPECT_EQ(r.ws->NumberOfObservations, c.count);
    EXPECT_EQ(Observation(*r.ws, c.count), std::to_string(c.count) + " " + std::to_string(-c.count));
    EXPECT_EQ(r.console.Text(), c.screen);
    EXPECT_EQ(r.console.beeps, c.outcome == ReadOutcome::Error ? 1 : 0);
  }
}

TEST(ReadObservations, AtTheKeyboardOnlyEndFollowsThe400thObservation) {
  std::string typing;
  for (int i = 1; i <= 400; ++i) typing += std::to_string(i) + "\n";
  // After the 400th value come a value too many, a comment, a value continued on a second row, and
  // the Finnish word for END in small letters.
  typing += "401\n! a comment\n8 &\n9\nloppu\n";
  Reading r("", typing);
  r.ws->NumberOfVariables = 1;
  // Marks the slot after the 400th observation with a value and a missing mark that no typed row
  // contains, so a write to it would show.
  r.ws->value(1, 401) = -7.0;
  r.ws->missing(1, 401) = 1;
  RowSource source = r.FromKeyboard();
  ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
  EXPECT_EQ(r.ws->NumberOfObservations, 400);
  EXPECT_EQ(Observation(*r.ws, 400), "400");
  EXPECT_EQ(r.ws->value(1, 401), -7.0) << "nothing is stored in the spare slot";
  EXPECT_EQ(r.ws->missing(1, 401), 1);
  const std::string screen = r.console.Text();
  // The comment row is asked past without a message. "8 &" and "9" form one row and are refused
  // once, after the second part.
  EXPECT_EQ(screen.substr(screen.find("OBSERV400> ")), "OBSERV400> 400\nOBSERV401> 401\n" + kCapacity +
                                                           "TYPE END\nOBSERV401> ! a comment\nOBSERV401> 8 &\n"
                                                           "         > 9\n" +
                                                           kCapacity + "TYPE END\nOBSERV401> loppu\n");
  // One beep for 401 and one for the continued row.
  EXPECT_EQ(r.console.beeps, 2);
  EXPECT_EQ(screen.find("ERROR IN FILE"), std::string::npos);
}

TEST(ReadObservations, TheEndOfTheKeyboardInputEndsTheProgram) {
  Reading r("", "1\n2\n");
  r.ws->NumberOfVariables = 1;
  RowSource source = r.FromKeyboard();
  // Without END the input is not complete: the two observations typed are not taken as a finished
  // data set, and the outcome is Ended, not Accepted.
  EXPECT_EQ(ReadObservations(source), ReadOutcome::Ended);
}

TEST(ReadDataSet, LineEndsOfTheFileDoNotMatter) {
  RealFileSystem fs;
  // The four files hold the same data and differ in their line ends or in how they stop, so one
  // set of expectations serves them.
  for (const char* fixture : {"crlf.dat", "lf.dat", "ctrl_z.dat", "no_final_line_end.dat"}) {
    SCOPED_TRACE(fixture);
    const std::string path = std::string(SOURCE_DIR) + "/tests/dataio/fixtures/" + fixture;
    std::unique_ptr<InputFile> file = fs.OpenInput(path, nullptr).file;
    ASSERT_NE(file, nullptr);
    TextFileReader reader(*file);
    testing::Dialog d;
    auto ws = std::make_unique<Workspace>();
    RowRecallTexts recall{};
    RowSource source{d.io, &reader, path, *ws, recall};
    ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
    ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
    EXPECT_EQ(Names(*ws), "X1 X2 X3");
    ASSERT_EQ(ws->NumberOfObservations, 3);
    EXPECT_EQ(Observation(*ws, 1), "3.56 6.32 -1.73");
    EXPECT_EQ(Observation(*ws, 2), "5.12 -4.21 9.18");
    EXPECT_EQ(Observation(*ws, 3), "14.2 5.11 #");
    EXPECT_EQ(d.console.Text(), "");
  }
}

TEST(ReadDataSet, AFailedReadEndsTheProgramWithTheFileName) {
  const std::string content = "A B\r\n1 2\r\n3 4\r\n";
  const std::string message = "I/O ERROR WHILE READING FILE " + std::string(kDataFile) + "\n";
  // Byte 0 fails at the very start, byte 3 at the end of the names row, and byte 7 inside the
  // first observation.
  for (long fail_at : {0L, 3L, 7L}) {
    SCOPED_TRACE(fail_at);
    Reading r(content);
    r.File().fail_read_at = fail_at;
    r.Open();
    RowSource source = r.FromFile();
    ReadOutcome outcome = ReadVariableNames(source);
    // Which of the two calls meets the failure depends on how much is read at a time, so the
    // second runs only when the first succeeded.
    if (outcome == ReadOutcome::Accepted) outcome = ReadObservations(source);
    EXPECT_EQ(outcome, ReadOutcome::Ended);
    EXPECT_EQ(r.console.Text(), message);
    EXPECT_EQ(r.console.beeps, 1);
  }
  {
    SCOPED_TRACE("cut short while read");
    Reading r(content);
    // The file is said to be 9 bytes longer than it is. Its rows read normally, and the end that
    // comes too early is then reported as a read error, not as the end of the data.
    r.Open(static_cast<std::int64_t>(content.size()) + 9);
    RowSource source = r.FromFile();
    ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
    EXPECT_EQ(ReadObservations(source), ReadOutcome::Ended);
    EXPECT_EQ(r.console.Text(), message);
  }
}

TEST(ReadDataSet, NamesTypedWhileTheObservationsComeFromTheFile) {
  // Since the names are typed, the file's first row "1 2" is already an observation. The same row
  // typed as names is refused for lack of a letter.
  Reading r("1 2\r\n3 x\r\n", "1 2\nA B\n");
  RowSource keyboard = r.FromKeyboard();
  ASSERT_EQ(ReadVariableNames(keyboard), ReadOutcome::Accepted);
  // A second source over the same workspace: it finds the two variables that the keyboard source
  // stored.
  RowSource file = r.FromFile();
  EXPECT_EQ(ReadObservations(file), ReadOutcome::Error);
  EXPECT_EQ(r.console.Text(),
            "VARIABLES> 1 2\nVARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED\nVARIABLES> A B\n" +
                FileErrorLine() + "ILLEGAL CHARACTER X\n");
  EXPECT_EQ(r.ws->NumberOfObservations, 1) << "the observations before the error stay in place";
}

TEST(CheckCompleteObservations, AtLeastThreeComplete) {
  const struct {
    const char* rows;
    bool accepted;
    std::string screen;
  } cases[] = {
      {"1 2\r\n# 2\r\n3 4\r\n1 #\r\n", false, "ONLY 2 COMPLETE OBSERVATIONS, NO ANALYSIS\n"},
      {"1 2\r\n# 2\r\n3 4\r\n5 6\r\n", true, ""},
      {"", false, "ONLY 0 COMPLETE OBSERVATIONS, NO ANALYSIS\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    Reading r(std::string("A B\r\n") + c.rows);
    RowSource source = r.FromFile();
    ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
    ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
    EXPECT_EQ(CheckCompleteObservations(r.console, *r.ws), c.accepted);
    EXPECT_EQ(r.console.Text(), c.screen);
    // Row 0 means that the beep sounds before the message here, unlike the errors of the reader,
    // which beep after it.
    EXPECT_EQ(r.console.beep_rows, c.accepted ? std::vector<int>{} : std::vector<int>{0});
  }
}

// The complete observations are counted 64 at a time: random marks over more observations than
// one word holds, each time as many complete as a count one by one gives, and the last
// observation's word holds no observation beyond the data set's.
TEST(CheckCompleteObservations, CountsEveryCompleteObservationOfEachWord) {
  std::mt19937_64 random(41);
  // The sizes lie on both sides of a 64-bit word: one short of it, exactly one, one more, and
  // several words with and without a full last one.
  for (const int observations : {3, 63, 64, 65, 130, 400}) {
    for (int round = 0; round < 20; ++round) {
      Workspace ws;
      ws.NumberOfVariables = 1 + static_cast<int>(random() % 4);
      ws.NumberOfObservations = observations;
      // A mark beyond the data set's observations, as a shorter data set read after a longer one leaves.
      ws.column(1).missing.Set(static_cast<std::size_t>(observations));
      int complete = 0;
      for (int i = 1; i <= observations; ++i) {
        bool present = true;
        for (int v = 1; v <= ws.NumberOfVariables; ++v) {
          // One value in twelve is marked. With 3 observations this gives results on both sides of
          // the limit of three, so refusals are tested too.
          if (random() % 12 == 0) {
            ws.column(v).set_missing(i);
            present = false;
          }
        }
        // The plain count, one observation at a time, against which the count by words is held.
        complete += present ? 1 : 0;
      }
      SCOPED_TRACE(observations);
      testing::FakeConsole console;
      EXPECT_EQ(CheckCompleteObservations(console, ws), complete >= 3);
      if (complete < 3) {
        EXPECT_EQ(console.Text(), "ONLY " + std::to_string(complete) + " COMPLETE OBSERVATIONS, NO ANALYSIS\n");
      }
      // With only the last observation marked, all the others are complete.
      for (int v = 1; v <= ws.NumberOfVariables; ++v) ws.column(v).missing = MissingMask(ObservationSlots);
      // The marks of the round were cleared just above, so observations - 1 are complete: 2 for
      // the smallest size, which is refused, and at least 62 for the others. A miscount in the
      // last word would show here.
      ws.column(1).set_missing(observations);
      testing::FakeConsole all;
      EXPECT_EQ(CheckCompleteObservations(all, ws), observations - 1 >= 3);
    }
  }
}

// Values from the file in the standard mode: the digits summed as the program always has, and no
// integer part longer than it ever took. Typed at the keyboard in the extended mode, every value
// text is the double nearest to it. (The extended mode reads its data files as tables:
// table_input_test.cc.)

std::uint64_t Bits(double x) {
  // Compares doubles by their bit patterns, so that a difference in the last bit counts. The copy
  // with memcpy is the defined way to get at those bits.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// The values of one observation of `variables` values read from `content` in the standard mode.
struct ObservationRead {
  ReadOutcome outcome;
  std::vector<double> values;
  std::string screen;
};
ObservationRead ReadOneObservation(const std::string& content, int variables) {
  Reading r(content);
  // Set by hand, so the content needs no names row and its first row is the observation.
  r.ws->NumberOfVariables = variables;
  RowSource source = r.FromFile();
  // Values in braces are evaluated from left to right, so the console text is taken after the
  // reading has written its messages. In an ordinary function call that order would not be
  // certain.
  ObservationRead read{ReadObservations(source), {}, r.console.Text()};
  // When no observation was counted the loop does not start and `values` stays empty.
  for (int v = 1; v <= variables && r.ws->NumberOfObservations >= 1; ++v) read.values.push_back(r.ws->value(v, 1));
  return read;
}

TEST(StandardValues, TheDigitsAreSummedAsTheyAlwaysWere) {
  const ObservationRead standard = ReadOneObservation("0.3333333333333333 0.1 -0.0000123 0\r\n", 4);
  ASSERT_EQ(standard.outcome, ReadOutcome::Accepted);
  ASSERT_EQ(standard.values.size(), 4u);
  // The double nearest to this text is that of 1.0 / 3.0. Summing the digits one by one rounds on
  // the way and ends on a neighbouring value, and the standard mode has to keep that result.
  EXPECT_NE(Bits(standard.values[0]), Bits(1.0 / 3.0));
}

TEST(StandardValues, AnIntegerPartAsLongAsTheExtendedSaveWritesIsRefused) {
  const std::string big = "2" + std::string(38, '0') + ".000";  // 2E38, the difference of two typed values
  const ObservationRead standard = ReadOneObservation(big + "\r\n", 1);
  EXPECT_EQ(standard.outcome, ReadOutcome::Error);
  // The integer part has 39 digits. The message comes without the line that names the file, like
  // the other refusals of a single value.
  EXPECT_EQ(standard.screen, "ILLEGAL REAL VALUE " + big + "\n");
}

TEST(ExtendedValues, TypedIntegerPartsAsLongAsTheExtendedSaveWrites) {
  const std::string big = "2" + std::string(38, '0') + ".000";
  Reading r("", ExtendedMode, big + "\nEND\n");
  r.ws->NumberOfVariables = 1;
  RowSource source = r.FromKeyboard();
  ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
  ASSERT_EQ(r.ws->NumberOfObservations, 1);
  // The same text that the standard mode refuses is read here as exactly the double 2e38.
  EXPECT_EQ(r.ws->value(1, 1), 2e38);
}

// A typed row is refused, and asked again, as in the standard mode.
TEST(ExtendedValues, TheChecksOfTheTextStayAtTheKeyboard) {
  // Exponents, misplaced signs, double hashes and a wrong number of values are refused under this
  // mode too, with the same words.
  const struct {
    std::string row;
    std::string message;
  } cases[] = {
      {"1 2E3", "ILLEGAL CHARACTER E\n"},
      {"1 -2-", "ILLEGAL REAL VALUE -2-\n"},
      {"1 ##", "ILLEGAL REAL VALUE ##\n"},
      {"1", "EXACTLY 2 VALUES NOW REQUIRED IN AN OBSERVATION\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // "7 8" answers the repeated question, so a correct run stores just that one observation.
    Reading r("", ExtendedMode, c.row + "\n7 8\nEND\n");
    r.ws->NumberOfVariables = 2;
    RowSource source = r.FromKeyboard();
    ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
    EXPECT_EQ(r.ws->NumberOfObservations, 1);
    EXPECT_EQ(Observation(*r.ws, 1), "7 8");
    EXPECT_EQ(r.console.Text(), "OBSERV001> " + c.row + "\n" + c.message + "OBSERV001> 7 8\nOBSERV002> END\n");
    EXPECT_EQ(r.console.beeps, 1);
  }
}

TEST(ExtendedValues, TypedValuesAreExactToo) {
  Reading r("", ExtendedMode, "0.3333333333333333\nEND\n");
  r.ws->NumberOfVariables = 1;
  RowSource source = r.FromKeyboard();
  ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
  ASSERT_EQ(r.ws->NumberOfObservations, 1);
  // The typed text gives the very bits of 1.0 / 3.0, where the standard mode lands beside them.
  EXPECT_EQ(Bits(r.ws->value(1, 1)), Bits(1.0 / 3.0));
}

// Data files in the standard mode: the files of this system (UTF-8, a byte-order mark, tabs,
// underscores) are refused as the DOS program refused them, those of the DOS world read, and the
// comment rows before the names row are kept.

// A data file read as the main loop reads it in the standard mode: with the size it had when it
// was opened.
struct FileReading : Reading {
  // Opens the file with its true size, so a reading that ends early would be noticed, while a
  // normal one is not taken for a shortened file.
  explicit FileReading(const std::string& bytes) : Reading(bytes) { Open(static_cast<std::int64_t>(bytes.size())); }

  // The names and the observations, as the main loop reads them from the file.
  ReadOutcome ReadAll() {
    // One source for both steps: the observations go on at the row where the names stopped.
    RowSource source = FromFile();
    const ReadOutcome names = ReadVariableNames(source);
    if (names != ReadOutcome::Accepted) return names;
    return ReadObservations(source);
  }
};

// Three observations of two variables behind a names row.
const std::string kRows = "1 2\n3 4\n5 6\n";

TEST(StandardDataFile, FilesOfThisSystemAreRefused) {
  // A byte-order mark or a UTF-8 letter is refused at its first byte, EF or C3, while inside a
  // comment such bytes do no harm. In the last case the mark stands before the "!", so the row is
  // no pure comment: what precedes the "!" is three bytes without a letter, and the missing letter
  // is reported before the illegal character.
  const struct {
    const char* name;
    std::string bytes;
    std::string screen;
  } cases[] = {
      {"a byte-order mark", "\xef\xbb\xbfX Y\n" + kRows, FileErrorLine() + "ILLEGAL CHARACTER \xef\n"},
      {"tabs between the items", "X\tY\n1\t2\n3 \t 4\n\t5\t6\t\n", FileErrorLine() + "ILLEGAL CHARACTER \t\n"},
      {"underscores in the names", "price_a cpi_2015\n" + kRows, FileErrorLine() + "ILLEGAL CHARACTER _\n"},
      {"UTF-8 national letters", "h\xc3\xa4r \xc3\xa5r \xc3\x96L\n1 2 3\n4 5 6\n7 8 9\n",
       FileErrorLine() + "ILLEGAL CHARACTER \xc3\n"},
      {"a comment in UTF-8 that code page 437 cannot show", "! price in \xe2\x82\xac\nX Y\n" + kRows, ""},
      {"all of it, with CR LF",
       "\xef\xbb\xbf! m\xc3\xa4\xc3\xa4r\xc3\xa4\r\nm\xc3\xa4\xc3\xa4r\xc3\xa4_a\tY\r\n1\t2\r\n3\t4\r\n5\t6\r\n",
       FileErrorLine() + "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileReading standard(c.bytes);
    // An empty screen in the table stands for a file that is accepted.
    EXPECT_EQ(standard.ReadAll(), c.screen.empty() ? ReadOutcome::Accepted : ReadOutcome::Error);
    EXPECT_EQ(standard.console.Text(), c.screen);
  }
}

TEST(StandardDataFile, CodePage437FilesOfTheDosWorldRead) {
  // Small national letters are stored as their capitals in code page 437: 84 becomes 8E, 86
  // becomes 8F and 94 becomes 99. A Ctrl+Z ends the text, so the UTF-8 letter behind it is not
  // met.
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
    SCOPED_TRACE(c.name);
    FileReading r(c.bytes);
    EXPECT_EQ(r.ReadAll(), ReadOutcome::Accepted);
    EXPECT_EQ(Names(*r.ws), c.names);
    EXPECT_EQ(Observation(*r.ws, 3), "7 8 9");
    EXPECT_EQ(r.console.Text(), "");
  }
}

// The bytes of a fixture file.
std::string Fixture(const char* name) {
  // A file that cannot be read gives an empty text, which the caller has to test for.
  return testing::FileBytes(std::string(SOURCE_DIR) + "/tests/dataio/fixtures/" + name).value_or("");
}

TEST(StandardDataFile, TheFixturesOfBothWorlds) {
  const struct {
    const char* fixture;
    bool reads;
  } cases[] = {{"linux_utf8.dat", false}, {"dos_cp437.dat", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string bytes = Fixture(c.fixture);
    // An empty text would also be refused by the reader, so without this check a missing fixture
    // would pass for the expected refusal of linux_utf8.dat.
    ASSERT_FALSE(bytes.empty());
    FileReading standard(bytes);
    EXPECT_EQ(standard.ReadAll(), c.reads ? ReadOutcome::Accepted : ReadOutcome::Error);
  }
}

// The observations 1 to `count` of one variable, a row each.
std::string Rows(int count) {
  std::string rows;
  for (int i = 1; i <= count; ++i) rows += std::to_string(i) + "\n";
  return rows;
}

// Every error the reader finds in a file: its message, after the line that names the file where
// the standard mode writes that line at all.
TEST(StandardDataFile, EveryErrorInTheFile) {
  const std::string row330(330, '1');
  std::string ones26;
  // 26 values, one more than a row may hold.
  for (int i = 0; i < 26; ++i) ones26 += "1 ";
  std::string joined;  // 70 rows of 129 characters once joined: too long for a combined row
  // The limit of 1023 is passed long before the last row: 8 * 129 is already 1032.
  for (int i = 0; i < 70; ++i) joined += std::string(128, '1') + " &\n";
  const std::string too_long = "A ROW MUST NOT EXCEED 132 CHARACTERS, APPLY CONTINUATION MARK (& or * or \\)";
  // "(MAY BE EMPTY)" is added when the file ends before a names row is complete, also when it
  // holds only comments or the names row is still being continued. Once the names are read, the
  // message comes without it.
  const std::string premature = "PREMATURE END OF FILE " + std::string(kDataFile);
  // The line that names the file precedes errors about a row as such: its length, its marks, its
  // characters, its number of items, a missing letter and the capacity. Errors about a single name
  // or value, and about the wrong number of values, come without it, and the premature end has the
  // name in its own message.
  const struct {
    const char* name;
    std::string bytes;
    bool file_line;  // "ERROR IN FILE" comes first
    std::string message;
  } cases[] = {
      {"a row too long", "X\n1\n" + row330 + "\n", true, too_long},
      {"a comment row too long", "! a\n!" + row330 + "\nX\n", true, too_long},
      {"a misplaced mark in a continuation row", "! names\nX &\n\nY & Z\n", true,
       "MISPLACED CONTINUATION MARK (& or * or \\)"},
      {"a combined row too long", "X\n\n" + joined, true, "THE COMBINED ROW EXCEEDS 1023 CHARACTERS"},
      {"an empty file", "", false, premature + " (MAY BE EMPTY)"},
      {"only comments", "! a\n\n! b\n", false, premature + " (MAY BE EMPTY)"},
      {"a names row continued at the end", "! a\nX &\n! b\n", false, premature + " (MAY BE EMPTY)"},
      {"an observation continued at the end", "X Y\n1 2\n3 &\n\n", false, premature},
      {"no letter", "! a\n1 2\n", true, "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED"},
      {"an illegal character in the names", "X Y-Z\n", true, "ILLEGAL CHARACTER -"},
      {"26 names", "\nA B C D E F G H I J K L M &\nO P Q R S T U V W X Y Z ZZ\n", true,
       "NUMBER OF ITEMS ON A ROW IS LIMITED TO 25"},
      {"a name too long", "! a\n! b\nX ABCDEFGHIJK\n", false, "OVER 10 CHARACTERS IN ABCDEFGHIJK"},
      {"a duplicate name", "X &\nx\n", false, "DUPLICATE NAME X"},
      {"a reserved name", "\n\nA N\n", false, "Name N is reserved"},
      {"an illegal character in an observation", "X Y\n1 2\n3 &\n4E5\n", true, "ILLEGAL CHARACTER E"},
      {"26 values", "X\n1\n" + ones26 + "\n", true, "NUMBER OF ITEMS ON A ROW IS LIMITED TO 25"},
      {"too few values", "X Y\n1 2\n! c\n3\n", false, "EXACTLY 2 VALUES NOW REQUIRED IN AN OBSERVATION"},
      {"an illegal value", "X Y\n1 2\n3 4\n5 -6-\n", false, "ILLEGAL REAL VALUE -6-"},
      {"401 observations", "! a\nX\n" + Rows(401), true, "CAPACITY EXCEEDED: MAXIMUM 400 OBSERVERVATIONS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileReading standard(c.bytes);
    EXPECT_EQ(standard.ReadAll(), ReadOutcome::Error);
    std::string screen = standard.console.Text();
    // Removes the dots and their line end from the front. The messages begin with letters, so
    // nothing of them is lost.
    screen.erase(0, screen.find_first_not_of(".\n"));  // the progress dots
    EXPECT_EQ(screen, (c.file_line ? FileErrorLine() : "") + c.message + "\n");
    EXPECT_EQ(standard.console.beeps, 1);
  }
}

// Rows typed at the keyboard in the extended mode: an error names no file, and the names keep
// their letter case.

TEST(ExtendedKeyboard, TheKeyboardNamesNoLine) {
  testing::Reading r("", "X-Y\nX\n1\n2\n3\nEND\n");
  // The mode is set before the source is made and the first row is read, since it decides how the
  // names are checked.
  r.io.mode = ExtendedMode;
  RowSource source = r.FromKeyboard();
  ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
  ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
  EXPECT_EQ(r.console.Text().find("ERROR IN FILE"), std::string::npos);
  EXPECT_NE(r.console.Text().find("ILLEGAL CHARACTER -\n"), std::string::npos);
}

TEST(ExtendedKeyboard, UnderscoresTypedAtTheKeyboardAndTheHelpThatSaysSo) {
  // A "?" is not taken as a name: it shows the help, and the question is then open for the next
  // row.
  testing::Reading r("", "?\nprice_a\n");
  r.io.mode = ExtendedMode;
  RowSource source = r.FromKeyboard();
  ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
  EXPECT_EQ(r.ws->name(1), "price_a") << "as typed";
  // The text runs on into "Line editing: Keys", which also fixes the place of the added lines:
  // directly before that part of the help.
  EXPECT_NE(r.console.Text().find("Extended mode (/x): a name keeps its letter case and may hold letters of any\n"
                                  "script, digits, _ and . (at most 31 characters), e.g. price_a.\n"
                                  "Line editing: Keys"),
            std::string::npos);

  testing::Reading standard("", "price_a\nprice\n");
  RowSource plain = standard.FromKeyboard();
  ASSERT_EQ(ReadVariableNames(plain), ReadOutcome::Accepted);
  // The first row is refused, so the name comes from the second one, turned into capitals.
  EXPECT_EQ(standard.ws->name(1), "PRICE") << "the standard mode refuses the underscore";
}

// Under /x the names typed at the keyboard are UTF-8 and keep their letter case, as a new
// variable's name does: a row is refused at its first name that cannot be one, or at a name that
// another equals ignoring case, and asked for again.
TEST(ExtendedKeyboard, NamesTypedInUtf8KeepTheirCase) {
  // The last name has 32 characters, one over the limit. The duplicate is named as it was written
  // first, "määrä" and not "MÄÄRÄ", and the refused euro sign is shown as a whole character, not
  // as its first byte. A names row may be continued on a second line with &.
  const struct {
    const char* typed;               // the first names row; "x y" follows it
    std::vector<std::string> names;  // the names taken
    const char* message;             // the refusal of the first row, if any
  } cases[] = {
      {"määrä Price_A 東京", {"määrä", "Price_A", "東京"}, ""},
      {"a, b &<Enter>c", {"a", "b", "c"}, ""},
      {"määrä x MÄÄRÄ", {"x", "y"}, "DUPLICATE NAME määrä"},
      {"x łódź€", {"x", "y"}, "ILLEGAL CHARACTER €"},
      {"x end", {"x", "y"}, "Name end is reserved"},
      {"1 2", {"x", "y"}, "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED"},
      {"a234567890123456789012345678901x", {"x", "y"}, "NAME EXCEEDS 31 CHARACTERS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    testing::Reading r("", ExtendedMode);
    r.console.TypeUtf8(std::string(c.typed) + "<Enter>x y<Enter>");
    RowSource source = r.FromKeyboard();
    ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
    ASSERT_EQ(r.ws->NumberOfVariables, static_cast<int>(c.names.size()));
    for (std::size_t v = 0; v < c.names.size(); ++v) EXPECT_EQ(r.ws->name(static_cast<int>(v) + 1), c.names[v]);
    if (std::string(c.message).empty()) {
      // The four keys are x, the blank, y and Enter: the row typed for a second question was not
      // touched.
      EXPECT_EQ(r.console.KeysLeft(), 4u) << "x y is not asked for";
      continue;
    }
    const auto rows = r.console.Rows();
    ASSERT_GE(rows.size(), 3u);
    // Row 0 is the first prompt with the refused names, row 1 the message and row 2 the prompt
    // asked again.
    EXPECT_EQ(rows[1], c.message);
    EXPECT_EQ(rows[2], "VARIABLES> x y");
  }

  // A value typed in UTF-8 is named whole in its refusal.
  testing::Reading values("", ExtendedMode);
  // The name x is taken, ö is refused and asked for again, and 1, 2 and 3 are stored before END.
  // The ö takes two bytes in UTF-8, and the message must show both.
  values.console.TypeUtf8("x<Enter>ö<Enter>1<Enter>2<Enter>3<Enter>END<Enter>");
  RowSource source = values.FromKeyboard();
  ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
  ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
  EXPECT_NE(values.console.Text().find("\nILLEGAL CHARACTER ö\n"), std::string::npos) << values.console.Text();
  EXPECT_EQ(values.ws->NumberOfObservations, 3);
}

TEST(InputComments, TheCommentRowsBeforeTheNamesRowAsTheyWere) {
  // Kept are the comment rows before the names row, with their blanks and tabs but without the
  // line ends. The empty row, the comment behind the names and the comment after them are not.
  const std::string bytes =
      "!! Header\r\n"
      "\r\n"
      "   ! indented, lower case  \r\n"
      "\t!\ta tab in front\r\n"
      "x y   ! names\r\n"
      "! after the names\r\n" +
      kRows;
  FileReading r(bytes);
  // A comment left from another data set has to be gone afterwards, not added to.
  r.ws->InputComments = {"! of the data set before"};
  EXPECT_EQ(r.ReadAll(), ReadOutcome::Accepted);
  EXPECT_EQ(r.ws->InputComments,
            (std::vector<std::string>{"!! Header", "   ! indented, lower case  ", "\t!\ta tab in front"}));

  // The file begins with a comment again, but the names row that would make it a header is typed.
  // The old comment must go, and this one must not take its place.
  testing::Reading keyboard("! a comment\r\n" + kRows, "X Y\n");
  keyboard.ws->InputComments = {"! of the data set before"};
  RowSource names = keyboard.FromKeyboard();
  ASSERT_EQ(ReadVariableNames(names), ReadOutcome::Accepted);
  RowSource observations = keyboard.FromFile();
  ASSERT_EQ(ReadObservations(observations), ReadOutcome::Accepted);
  EXPECT_TRUE(keyboard.ws->InputComments.empty())
      << "names typed at the keyboard: the file's comments are not its header";
}

}  // namespace
}  // namespace morvalix
