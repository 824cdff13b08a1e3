#include "dataio/data_set_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/real_file_system.h"
#include "reading.h"
#include "support/dialog.h"

namespace morvalix {
namespace {

using testing::FileErrorLine;
using testing::kDataFile;
using testing::Reading;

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

const std::string kCapacity = "CAPACITY EXCEEDED: MAXIMUM 400 OBSERVERVATIONS\n";

struct NamesCase {
  const char* name;
  std::string row;
  std::string names;    // when accepted
  std::string message;  // when refused
  bool file_line;       // the message follows "ERROR IN FILE " when the row comes from the file
};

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
      EXPECT_EQ(r.console.beep_rows, std::vector<int>{c.file_line ? 2 : 1}) << "the beep follows the message";
    }
  }
}

TEST(ReadVariableNames, NamesRowsAtTheKeyboard) {
  for (const NamesCase& c : NamesCases()) {
    SCOPED_TRACE(c.name);
    Reading r("", c.row + "\nGOOD\n");
    RowSource source = r.FromKeyboard();
    ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
    if (c.message.empty()) {
      EXPECT_EQ(Names(*r.ws), c.names);
      EXPECT_EQ(r.console.Text(), "VARIABLES> " + c.row + "\n");
    } else {
      EXPECT_EQ(Names(*r.ws), "GOOD") << "a refused row is asked again";
      EXPECT_EQ(r.console.Text(), "VARIABLES> " + c.row + "\n" + c.message + "VARIABLES> GOOD\n");
      EXPECT_EQ(r.console.beeps, 1);
    }
  }
}

struct ValuesCase {
  const char* name;
  std::string row;
  std::string observation;  // when accepted
  std::string message;      // when refused
  bool file_line;
};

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
      EXPECT_EQ(r.console.beep_rows, std::vector<int>{c.file_line ? 2 : 1});
    }
  }
}

TEST(ReadObservations, ObservationRowsAtTheKeyboard) {
  for (const ValuesCase& c : ValuesCases()) {
    SCOPED_TRACE(c.name);
    Reading r("", c.row + "\n7 8 9\nEND\n");
    r.ws->NumberOfVariables = 3;
    RowSource source = r.FromKeyboard();
    ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
    if (c.message.empty()) {
      EXPECT_EQ(r.ws->NumberOfObservations, 2);
      EXPECT_EQ(Observation(*r.ws, 1), c.observation);
      EXPECT_EQ(r.console.Text(), "OBSERV001> " + c.row + "\nOBSERV002> 7 8 9\nOBSERV003> END\n");
    } else {
      EXPECT_EQ(r.ws->NumberOfObservations, 1);
      EXPECT_EQ(Observation(*r.ws, 1), "7 8 9") << "the same observation is asked again";
      EXPECT_EQ(r.console.Text(), "OBSERV001> " + c.row + "\n" + c.message + "OBSERV001> 7 8 9\nOBSERV002> END\n");
      EXPECT_EQ(r.console.beeps, 1);
    }
  }
}

std::string ObservationRows(int count) {
  std::string rows;
  for (int i = 1; i <= count; ++i) rows += std::to_string(i) + " " + std::to_string(-i) + "\r\n";
  return rows;
}

TEST(ReadObservations, CapacityAndProgressDotsOfAFile) {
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
    EXPECT_EQ(r.ws->NumberOfObservations, c.count);
    EXPECT_EQ(Observation(*r.ws, c.count), std::to_string(c.count) + " " + std::to_string(-c.count));
    EXPECT_EQ(r.console.Text(), c.screen);
    EXPECT_EQ(r.console.beeps, c.outcome == ReadOutcome::Error ? 1 : 0);
  }
}

TEST(ReadObservations, AtTheKeyboardOnlyEndFollowsThe400thObservation) {
  std::string typing;
  for (int i = 1; i <= 400; ++i) typing += std::to_string(i) + "\n";
  typing += "401\n! a comment\n8 &\n9\nloppu\n";
  Reading r("", typing);
  r.ws->NumberOfVariables = 1;
  r.ws->value(1, 401) = -7.0;
  r.ws->missing(1, 401) = 1;
  RowSource source = r.FromKeyboard();
  ASSERT_EQ(ReadObservations(source), ReadOutcome::Accepted);
  EXPECT_EQ(r.ws->NumberOfObservations, 400);
  EXPECT_EQ(Observation(*r.ws, 400), "400");
  EXPECT_EQ(r.ws->value(1, 401), -7.0) << "nothing is stored in the spare slot";
  EXPECT_EQ(r.ws->missing(1, 401), 1);
  const std::string screen = r.console.Text();
  EXPECT_EQ(screen.substr(screen.find("OBSERV400> ")), "OBSERV400> 400\nOBSERV401> 401\n" + kCapacity +
                                                           "TYPE END\nOBSERV401> ! a comment\nOBSERV401> 8 &\n"
                                                           "         > 9\n" +
                                                           kCapacity + "TYPE END\nOBSERV401> loppu\n");
  EXPECT_EQ(r.console.beeps, 2);
  EXPECT_EQ(screen.find("ERROR IN FILE"), std::string::npos);
}

TEST(ReadObservations, TheEndOfTheKeyboardInputEndsTheProgram) {
  Reading r("", "1\n2\n");
  r.ws->NumberOfVariables = 1;
  RowSource source = r.FromKeyboard();
  EXPECT_EQ(ReadObservations(source), ReadOutcome::Ended);
}

TEST(ReadDataSet, LineEndsOfTheFileDoNotMatter) {
  RealFileSystem fs;
  for (const char* fixture : {"crlf.dat", "lf.dat", "ctrl_z.dat", "no_final_line_end.dat"}) {
    SCOPED_TRACE(fixture);
    const std::string path = std::string(SOURCE_DIR) + "/tests/dataio/fixtures/" + fixture;
    std::unique_ptr<InputFile> file = fs.OpenForReading(path);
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
  for (long fail_at : {0L, 3L, 7L}) {
    SCOPED_TRACE(fail_at);
    Reading r(content);
    r.File().fail_read_at = fail_at;
    r.Open();
    RowSource source = r.FromFile();
    ReadOutcome outcome = ReadVariableNames(source);
    if (outcome == ReadOutcome::Accepted) outcome = ReadObservations(source);
    EXPECT_EQ(outcome, ReadOutcome::Ended);
    EXPECT_EQ(r.console.Text(), message);
    EXPECT_EQ(r.console.beeps, 1);
  }
  {
    SCOPED_TRACE("cut short while read");
    Reading r(content);
    r.Open(static_cast<std::int64_t>(content.size()) + 9);
    RowSource source = r.FromFile();
    ASSERT_EQ(ReadVariableNames(source), ReadOutcome::Accepted);
    EXPECT_EQ(ReadObservations(source), ReadOutcome::Ended);
    EXPECT_EQ(r.console.Text(), message);
  }
}

TEST(ReadDataSet, NamesTypedWhileTheObservationsComeFromTheFile) {
  Reading r("1 2\r\n3 x\r\n", "1 2\nA B\n");
  RowSource keyboard = r.FromKeyboard();
  ASSERT_EQ(ReadVariableNames(keyboard), ReadOutcome::Accepted);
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
    EXPECT_EQ(r.console.beep_rows, c.accepted ? std::vector<int>{} : std::vector<int>{0});
  }
}

}  // namespace
}  // namespace morvalix
