/*
 * Checks the way from the command line to the exit code, on a fake console, file system and clock.
 * Most tests run the whole program through WholeProgram.Main with typed keys; a few call StartUp
 * directly to look at the state it hands to the main loop. The order of the steps is part of what
 * is checked: faults of the command line come before help and version, a record place is refused
 * before the screen is laid out, and the memory report comes before the first question. The
 * IoFailure tests then let a read, a write or a close fail during a session.
 */
#include "driver/start_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.h"
#include "support/whole_program.h"

namespace morvalix {
namespace {

using testing::FakeFileSystem;
using testing::WholeProgram;

// The box is drawn in code page 437. Both borders repeat \xcd 43 times because the text between
// the \xba sides, blanks at its ends included, has 43 characters; a change to the text needs both
// counts changed.
const std::string kNotice = "\xc9" + std::string(43, '\xcd') +
                            "\xbb\n"
                            "\xba Enter ? for information on any item below \xba\n"
                            "\xc8" +
                            std::string(43, '\xcd') + "\xbc\n";

// Compared byte for byte, the blank first line included. WithExtendedNote looks for the line
// "question." in this text, so that line has to stay.
const char* const kInformationScreen =
    "\n"
    "MORVALIX by the MORVALIX developers, (Ver. 1.7)\n"
    "MORVALIX project, tools for statistical data  23-Sep-92\n"
    "\n"
    "This particular program performs transformations on statistical observations.\n"
    "   LOGAE is ln(x(i)),       i.e. takes the natural logarithm.\n"
    "   LOGAR is log(x(i)),      i.e. takes the logarithm in a given base.\n"
    "   POWER is x(i)^a,         i.e. raises to the given power.\n"
    "   SCALE is a*x(i),         i.e. scaling with a constant coefficient.\n"
    "   MULTI is y(i)*x(i),      i.e. multiplies a variable with another variable.\n"
    "   DEFLA is y(n)/y(i)*x(i), i.e. deflates a variable with another variable.\n"
    "   DIFFE is x(i)-x(i-1),    i.e. takes differences.\n"
    "   LAGLD is x(i+lag),       i.e. a lag or a lead.\n"
    "The original data is given e.g. as follows (see PRILOMA.EXE and DUNVERG.EXE)\n"
    "   X1 X2 X3\n"
    "   3.56 6.32 -1.73\n"
    "   5.12 -4.21 9.18\n"
    "   14.2 5.11 0.31\n"
    "   END\n"
    "The maximum number of variables is 25. The maximum number of observations\n"
    "is 400 (for each variable).\n"
    "Includes a built-in help system, which can be invoked by ? at each interactive\n"
    "question.\n"
    "Usage: MORVALIX [/h(elp)] [/iInputFile] [/oOutputFile] [/cColumnsPerRow]\n";

// Comes after the information screen for --help, and after the extended note too when /x is given.
const char* const kMoreSwitches =
    "\n"
    "More switches and options:\n"
    "  /x         the extended mode: Linux file names (long, with blanks, ~/ for the\n"
    "             home folder); CSV, TSV and other data files as spreadsheets, R,\n"
    "             pandas and gretl write them, with text columns, NA and exponent\n"
    "             notation, as large as memory holds, each error naming its line;\n"
    "             exact numbers and the history rows in a SAVE, CSV or TSV to a name\n"
    "             ending in .csv or .tsv; and the words LDIFF, PCHNG, SDIFF, REBAS,\n"
    "             MOVAV and UNDO\n"
    "  /r<file>   when the program ends, write to <file> a shell script that repeats\n"
    "             the session; <file> is checked at the start: it may be a new file\n"
    "             or an earlier record, which is replaced, never another file\n"
    "  /s         strict: a keystroke script ends at the first answer,\n"
    "             transformation or data file that the program refuses (exit\n"
    "             status 2)\n"
    "  /u<file>   leave <file> out of the directory listings (the replay of a record\n"
    "             passes the files that it set aside)\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "  NO_COLOR   in the environment, not empty: no colours on the terminal\n"
    "Exit status: 0 after the normal end, a confirmed abort, or an error that ends\n"
    "the program at once (a wrong switch, too little memory); 1 when the keys of a\n"
    "script ended before the program did, when the last SAVE failed, or when the\n"
    "record of /r could not be written; 2 when the keys came from a file or a pipe\n"
    "and the program refused an answer, a transformation or a data file (with /s:\n"
    "at the first refusal, \"SCRIPT STOPPED AT KEY LINE n\").\n";

// Begins with the "question." line that WithExtendedNote cuts out, so the sentence before it is
// still completed.
const char* const kExtendedNote =
    "question.\n"
    "In the extended mode (/x) the menu also offers these words:\n"
    "   LDIFF is ln(x(i))-ln(x(i-k)),      i.e. the log-difference at lag k.\n"
    "   PCHNG is 100*(x(i)-x(i-k))/x(i-k), i.e. the percent change at lag k.\n"
    "   SDIFF is x(i)-x(i-k),              i.e. the difference at lag k.\n"
    "   REBAS is 100*x(i)/x(b),            i.e. an index, 100 at observation b.\n"
    "   MOVAV is the mean of k terms,      i.e. a centred moving average.\n"
    "   UNDO  removes the variable made last; repeated, back to those read.\n"
    "A summary line comes before each new variable is named, and SAVE writes the\n"
    "history of the data set in comment rows before the names row.\n";

// The information screen with the extended note in place of its last line.
std::string WithExtendedNote(const std::string& screen) {
  // Finds the last "question." line, which stands just before the Usage line. Its 10 characters,
  // newline included, are cut out and come back as the start of the note, and the Usage line then
  // follows the note. The screen must contain that line, since npos is not handled here.
  const std::size_t question = screen.rfind("question.\n");
  return screen.substr(0, question) + kExtendedNote + screen.substr(question + 10);
}

// Help ends the program before a console is opened, so /ix, /c9 and /r beside it have no effect.
// --help adds the further switches even after --version, and /x brings in the extended note
// whether it comes before or after the request.
TEST(StartUp, HelpGoesToTheStandardOutputOnly) {
  const std::string information = kInformationScreen;
  const struct {
    std::vector<std::string> arguments;
    std::string output;
  } cases[] = {
      {{"/h"}, information},
      {{"/H"}, information},
      {{"?"}, information},
      {{"?", "/ix"}, information},
      {{"/help", "/c9"}, information},
      {{"/h", "/rrecord.sh"}, information},
      {{"?", "--version"}, information},
      {{"--help"}, information + kMoreSwitches},
      {{"/iIN", "--help"}, information + kMoreSwitches},
      {{"--version", "--help"}, information + kMoreSwitches},
      {{"/x", "/h"}, WithExtendedNote(information)},
      {{"?", "/X"}, WithExtendedNote(information)},
      {{"--help", "/x"}, WithExtendedNote(information) + kMoreSwitches},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
    WholeProgram run;
    EXPECT_EQ(run.Main(c.arguments), 0);
    EXPECT_EQ(run.standard_output, c.output);
    EXPECT_EQ(run.consoles_opened, 0);  // no screen layout, no memory report
    EXPECT_TRUE(run.fs.programs.empty()) << "no session, no record";
    // Each line fits a terminal of 80 columns without the cursor waiting in the last one.
    std::size_t line_start = 0;
    // The condition finds the next newline and the step moves behind it. For "a\nbc\n" the lengths
    // are 1 and 2, and the search from position 5 ends the loop.
    for (std::size_t end; (end = run.standard_output.find('\n', line_start)) != std::string::npos; line_start = end + 1)
      EXPECT_LE(end - line_start, 79U) << run.standard_output.substr(line_start, end - line_start);
  }
}

TEST(StartUp, VersionGoesToTheStandardOutputOnly) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"/iIN", "/c3", "--version"}}) {
    SCOPED_TRACE(arguments.front());
    WholeProgram run;
    EXPECT_EQ(run.Main(arguments), 0);
    EXPECT_EQ(run.standard_output,
              "morvalix 1.7\nTransformations on statistical observations; morvalix --help tells more.\n");
    EXPECT_EQ(run.consoles_opened, 0);
  }
  // A fault of the command line comes first, as for /h.
  WholeProgram faulty;
  // The wrong switch comes after --version and still wins, so the version cannot be printed as
  // soon as its word is met. Such a fault gives exit code 0.
  EXPECT_EQ(faulty.Main({"--version", "/cx"}), 0);
  EXPECT_EQ(faulty.console.Text(), "Invalid switch /cx\n");
  EXPECT_EQ(faulty.standard_output, "");
}

// In second place the ? does not ask for help: the screen is laid out and the first question
// comes.
TEST(StartUp, QuestionMarkCountsOnlyInFirstPlace) {
  WholeProgram run;
  EXPECT_EQ(run.Main({"/iprices.dat", "?"}), 1) << "the keys end at the first question";
  EXPECT_EQ(run.standard_output, "");
  EXPECT_FALSE(run.console.banner_.empty());
}

// 0 and 16 lie just outside the range 1 to 15 and give a banner with the range message, while /cx
// gives a single line. The /h passed along shows that a fault also comes before help.
TEST(StartUp, CommandLineErrorsEndBeforeTheLayout) {
  const std::string banner =
      "\nMORVALIX by the MORVALIX developers, (Ver. 1.7) 23-Sep-92\n"
      "MORVALIX project, tools for statistical data\n"
      "Questions and reports: see the project's documentation\n\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/c0", banner + "/c switch value out of range [1..15]\n"},
      {"/c16", banner + "/c switch value out of range [1..15]\n"},
      {"/cx", "Invalid switch /cx\n"},
  };
  for (const auto& [parameter, text] : cases) {
    SCOPED_TRACE(parameter);
    WholeProgram run;
    EXPECT_EQ(run.Main({parameter, "/h"}), 0);
    EXPECT_EQ(run.console.Text(), text);
    EXPECT_EQ(run.console.beeps, 1);
    // The banner expected above is ordinary console text. banner_ belongs to the screen layout,
    // which is not reached.
    EXPECT_TRUE(run.console.banner_.empty());
    EXPECT_EQ(run.standard_output, "");
  }
}

TEST(StartUp, NormalStartLaysOutTheScreenAndAsksTheFirstQuestion) {
  WholeProgram run;
  EXPECT_EQ(run.Main({"/iprices.dat"}), 1) << "the keys end at the first question";
  EXPECT_EQ(run.console.banner_,
            "MORVALIX, Ver 1.7 by the MORVALIX developers\n"
            "MORVALIX project, tools for statistical data    23-Sep-92\n" +
                std::string(80, '-'));
  // The fake clock starts at 10:00:00, so the closing line shows 5.25 seconds elapsed. It is
  // printed although the keys ran out.
  EXPECT_EQ(run.console.Text(),
            "HEAP AVAILABLE: 600000, REQUIRED: 85474\n" + kNotice +
                "INPUT FROM FILE (n,Y)?\n DATE: Wed-23-September-1992 10:00:05   ELAPSED: 00:00:05.25\n");
  // Text in colour 11 has to be the notice and no more, so a colour not changed back after the box
  // would fail here.
  EXPECT_EQ(run.console.TextInColour(11), kNotice);
  EXPECT_EQ(run.console.foreground, 14);
  EXPECT_EQ(run.console.background, 0);
  EXPECT_EQ(run.console.beeps, 0);
}

// The /r switch is not passed on to the replay. The record's own path comes as a /u word instead,
// because the session began without that file and the replay would otherwise list it. The session
// leaves with break and saves nothing, so there are no lines that set files aside.
TEST(StartUp, TheRecordIsWrittenWhenTheProgramEnds) {
  const std::string keys = "<Enter><Enter><Enter>out.dat<Enter><Enter>break<Enter><Enter>";
  const std::string script =
      "#!/bin/sh\n"
      "# Recorded by morvalix 1.7 on 1992-09-23 10:00:05.\n"
      "# Run in the folder of the session, with its files as they were when it began, it repeats the session.\n"
      "set -- '/iprices.dat' '/c3' '/u/home/user/rec.sh'\n"
      "{\n"
      "printf '\\n'\nprintf '\\n'\nprintf '\\n'\nprintf 'out.dat\\n'\nprintf '\\n'\nprintf 'break\\n'\nprintf '\\n'\n"
      "} | 'morvalix' \"$@\"\n";
  {
    WholeProgram run(keys);
    run.fs.Add("/home/user/prices.dat", "X Y\r\n1 2\r\n3 4\r\n5 6\r\n");
    EXPECT_EQ(run.Main({"/iprices.dat", "/rrec.sh", "/c3"}), 0);
    // Opened at the start to see that it can be written, and at the end to write it.
    EXPECT_EQ(run.fs.programs, (std::vector<std::string>{"/home/user/rec.sh", "/home/user/rec.sh"}));
    EXPECT_EQ(run.fs.files["/home/user/rec.sh"].content, script);
    EXPECT_EQ(run.console.beeps, 0);
  }
  {
    // Ended by the end of the keys: the record holds the answers given, and the run is not whole.
    // An earlier record was there: the session saw it, and so does the replay.
    WholeProgram run("<Enter><Enter>");
    run.fs.Add("/home/user/prices.dat", "X Y\r\n1 2\r\n3 4\r\n5 6\r\n");
    // The first run's script has the heading of a record, so the check at the start accepts this
    // file and the new record may replace it.
    run.fs.Add("/home/user/rec.sh", script);
    EXPECT_EQ(run.Main({"/iprices.dat", "/rrec.sh"}), 1);
    // The set line has to be followed directly by the brace, which leaves no room for a /u word,
    // and the two printf lines stand for the two Enters typed.
    EXPECT_NE(run.fs.files["/home/user/rec.sh"].content.find("set -- '/iprices.dat'\n{\nprintf '\\n'\nprintf '\\n'\n}"),
              std::string::npos)
        << run.fs.files["/home/user/rec.sh"].content;
  }
}

// This refusal gives exit code 1, where a fault of the command line gives 0. The message is the
// whole text on the console: no banner, no notice and no question.
TEST(StartUp, ARecordFileThatCannotTakeTheRecordEndsTheProgramBeforeItBegins) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    void (*arrange)(FakeFileSystem&);
    const char* message;
  } cases[] = {
      {"refused",
       {"/iprices.dat", "/rrec.sh"},
       [](FakeFileSystem& fs) { fs.output_refusals["/home/user/rec.sh"] = OpenFailure::AccessDenied; },
       "RECORD FILE /home/user/rec.sh CANNOT BE WRITTEN: Permission denied"},
      // /r naming the input by mistake would lose the data.
      {"a data file",
       {"/iprices.dat", "/rPRICES.DAT", "/rprices.dat"},
       [](FakeFileSystem&) {},
       "RECORD FILE /home/user/prices.dat IS NOT A RECORD"},
      {"the home folder under /x",
       {"/x", "/r~/rec.sh"},
       [](FakeFileSystem& fs) {
         // A home folder other than /home/user shows that ~ was expanded. With the two the same,
         // the path in the message would not differ from that of a plain rec.sh.
         fs.home_directory = "/home/other";
         fs.directories.insert("/home/other/rec.sh");
       },
       "RECORD FILE /home/other/rec.sh CANNOT BE WRITTEN: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These keys would bring a session to its normal end, so the exit code 1 below cannot come
    // from keys running out.
    WholeProgram run("<Enter><Enter><Enter>out.dat<Enter><Enter>break<Enter><Enter>");
    run.fs.Add("/home/user/prices.dat", "X Y\r\n1 2\r\n3 4\r\n5 6\r\n");
    c.arrange(run.fs);
    EXPECT_EQ(run.Main(c.arguments), 1);
    EXPECT_EQ(run.console.Text(), std::string(c.message) + "\n") << "nothing else happens";
    EXPECT_EQ(run.console.banner_, "");
    EXPECT_EQ(run.console.beeps, 1);
    EXPECT_EQ(run.fs.files["/home/user/prices.dat"].content, "X Y\r\n1 2\r\n3 4\r\n5 6\r\n");
  }
}

// Memory equal to the required amount is already too little: 85474 against 85474 ends the program,
// so the limit is a strict one. The exit code is 0 all the same.
TEST(StartUp, OutOfMemoryEndsAfterTheReport) {
  WholeProgram run("", 85474);
  EXPECT_EQ(run.Main({}), 0);
  EXPECT_EQ(run.console.Text(), "HEAP AVAILABLE: 85474, REQUIRED: 85474\nOUT OF MEMORY\n");
  EXPECT_EQ(run.console.beeps, 1);
}

// Looks at the state before a question has been asked. A name from /i or /o fills both the
// ready-typed text and the recall, while InputFileName and OutputFileName are still empty and /o
// does not turn OutputToFile on. The parameter word, which has no slash, does not stop the start.
TEST(StartUp, StateForTheMainLoop) {
  WholeProgram run;
  const std::vector<std::string_view> parameters = {"/iData.Dat", "/oOUT.DAT", "/c15", "word", "/x"};
  std::optional<StartedProgram> program = StartUp(parameters, run.services).program;
  ASSERT_TRUE(program.has_value());
  const ProgramState& state = program->state;
  // 10 hours of 3600 seconds, the time of the fake clock counted from midnight.
  EXPECT_DOUBLE_EQ(state.StartTime, 36000.0);
  EXPECT_EQ(state.ColumnsPerRow, 15);
  EXPECT_EQ(state.FileTexts.InputNamePrefill, "Data.Dat");
  EXPECT_EQ(state.FileTexts.InputNameRecall, "Data.Dat");
  EXPECT_EQ(state.FileTexts.OutputNamePrefill, "OUT.DAT");
  EXPECT_EQ(state.FileTexts.OutputNameRecall, "OUT.DAT");
  EXPECT_TRUE(state.InputFromFile);
  EXPECT_TRUE(state.NamesInFile);
  EXPECT_FALSE(state.OutputToFile);
  EXPECT_TRUE(state.InputFileName.empty());
  EXPECT_TRUE(state.OutputFileName.empty());
  EXPECT_TRUE(state.FileTexts.LastAnswerRecall.empty());
  EXPECT_TRUE(state.RealAnswerRecall.empty());
  EXPECT_TRUE(state.MenuRecall.empty());
  EXPECT_TRUE(state.NewNameRecall.empty());
  ASSERT_NE(program->workspace, nullptr);
  // Ending the program also gives up the workspace, as the null pointer afterwards shows.
  EndProgram(*program, run.clock);
  EXPECT_EQ(program->workspace, nullptr);
}

// With the UTF-8 codec the two bytes c3 a4 become the single byte 84; with AsIs the bytes of the
// command line pass through unchanged.
TEST(StartUp, TheNamesOfTheCommandLineBecomeCodePage437AsTypedNamesAre) {
  // "bä.dat" and "ö.dat" in UTF-8 on the command line; ä is 132 and ö is 148 in code page 437.
  for (const NameEncoding encoding : {NameEncoding::Utf8, NameEncoding::AsIs}) {
    const bool utf8 = encoding == NameEncoding::Utf8;
    SCOPED_TRACE(utf8 ? "UTF-8" : "as they are");
    WholeProgram run;
    run.services.names = NameCodec(encoding);
    const std::vector<std::string_view> parameters = {"/ib\xc3\xa4.dat", "/o\xc3\xb6.dat"};
    std::optional<StartedProgram> program = StartUp(parameters, run.services).program;
    ASSERT_TRUE(program.has_value());
    const FileChoiceTexts& texts = program->state.FileTexts;
    EXPECT_EQ(texts.InputNamePrefill, utf8 ? "b\x84.dat" : "b\xc3\xa4.dat");
    EXPECT_EQ(texts.InputNameRecall, texts.InputNamePrefill);
    EXPECT_EQ(texts.OutputNamePrefill, utf8 ? "\x94.dat" : "\xc3\xb6.dat");
    EXPECT_EQ(texts.OutputNameRecall, texts.OutputNamePrefill);
  }
}

// The codec is the same in both cases, so the difference comes from the mode: without /x the name
// is converted to code page 437, with /x it keeps its UTF-8 bytes.
TEST(StartUp, TheModeChoosesTheEncodingOfTheTextForTheConsoleAndTheServices) {
  const struct {
    std::vector<std::string_view> parameters;
    TextEncoding text;
    const char* input_name;  // the /i name "bä.dat", given in UTF-8, as the question offers it
  } cases[] = {
      {{"/ib\xc3\xa4.dat"}, TextEncoding::Cp437, "b\x84.dat"},
      {{"/x", "/ib\xc3\xa4.dat"}, TextEncoding::Utf8, "b\xc3\xa4.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters.size());
    WholeProgram run;
    run.services.names = NameCodec(NameEncoding::Utf8);
    std::vector<TextEncoding> told;
    // The calls are collected in a list, so the comparison with a list of one value also shows
    // that the services are told exactly once.
    run.services.use_text_encoding = [&told](TextEncoding text) { told.push_back(text); };
    std::optional<StartedProgram> program = StartUp(c.parameters, run.services).program;
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(run.console.text_encoding, c.text);
    EXPECT_EQ(told, std::vector<TextEncoding>{c.text});
    EXPECT_EQ(program->state.FileTexts.InputNamePrefill, c.input_name);
  }
  // The start-up notice's box in the text of the mode.
  WholeProgram extended;
  const std::vector<std::string_view> x = {"/x"};
  ASSERT_TRUE(StartUp(x, extended.services).program.has_value());
  EXPECT_NE(extended.console.Text().find("\xe2\x95\x94\xe2\x95\x90"), std::string::npos) << "╔═ in UTF-8";
}

// The whole program on fakes when the files fail: a save that cannot be finished leaves the file
// that was there and asks for another output, a read error on the data file ends the program.

constexpr const char* kData = "/home/user/data.dat";
constexpr const char* kOutput = "/home/user/out.dat";
// The read-error test counts byte positions in this text: the names row with its line end takes 0
// to 4, and the rows after it five bytes each.
const std::string kDataText = "A B\r\n1 2\r\n3 4\r\n5 6\r\n";
const std::string kPrevious = "the file that was there\r\n";

// Reads data.dat, names out.dat (which exists), agrees to overwrite it, declines the display and
// saves; after the failure names `second` as the output and saves again, then ends.
std::string SaveOverOutputThenTo(const std::string& second) {
  // The three bare Enters accept input from a file, the name given with /i and the names row.
  // After the failed save the questions go on from the output name, so the data file is not named
  // again; the last newline answers the question that follows the final menu word.
  return "\n\n\n/home/user/out.dat\ny\n\nsave\n" + second + "\n" + (second.empty() ? "" : "save\n") + "\n";
}

// The last save decides the exit code: a failure followed by a good save to new.dat gives 0, and
// the same failure followed by break gives 1 although the session goes on to its end. In both
// cases out.dat keeps its old bytes.
TEST(IoFailure, AFailedSaveLeavesThePreviousFileAndTheLastSaveDecidesTheExitCode) {
  struct Case {
    const char* name;
    long fail_write_at;
    bool fail_close;
    std::string message;
  };
  const Case cases[] = {
      {"a write fails", 30, false, "I/O error: Device not ready or is full\n"},
      {"the close fails", -1, true, "FAILED TO CLOSE /home/user/out.dat PROPERLY\n"},
  };
  for (const Case& c : cases) {
    for (const bool saved_again : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (saved_again ? ", then saved elsewhere" : ", then to the screen and break"));
      // The screen is chosen by a bare Enter; the menu then takes "break" in place of "save".
      WholeProgram program(saved_again ? SaveOverOutputThenTo("/home/user/new.dat")
                                       : "\n\n\n/home/user/out.dat\ny\n\nsave\n\nbreak\n\n");
      program.fs.Add(kData, kDataText);
      // The file is there before the start, which is why the keys contain a y for the overwrite
      // question.
      FakeFileSystem::File& out = program.fs.Add(kOutput, kPrevious);
      out.fail_write_at = c.fail_write_at;
      out.fail_close = c.fail_close;
      EXPECT_EQ(program.Main({std::string("/i") + kData}), saved_again ? 0 : 1);
      const std::string text = program.console.Text();
      // One search string spans the command, the error, the notice and the next question, so
      // nothing may be printed between them.
      EXPECT_NE(text.find("SELECT TRANSFORMATION OR ACTION? save\n" + c.message +
                          "THE PREVIOUS FILE IS KEPT AS IT WAS\nOUTPUT FILE NAME?"),
                std::string::npos)
          << text;
      EXPECT_EQ(text.find("NEW DATA SAVED IN FILE /home/user/new.dat") != std::string::npos, saved_again);
      EXPECT_EQ(program.console.KeysLeft(), 0u) << "the program went on to its end";
      EXPECT_EQ(program.fs.files.at(kOutput).content, kPrevious);
      EXPECT_EQ(program.fs.files.at(kData).content, kDataText);
    }
  }
}

// In the second script Ctrl-C and Tab are a confirmed abort. The third stops after the output name
// and the last has no keys, so both run dry at a question and give 1.
TEST(IoFailure, TheKeysRunningOutBeforeTheEndGiveExitCode1) {
  // The normal end and a confirmed abort give 0.
  const struct {
    const char* keys;
    int exit_code;
  } cases[] = {{"\n\n\nnew.dat\n\nbreak\n\n", 0}, {"\n\x03\t", 0}, {"\n\n\nnew.dat\n", 1}, {"", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    WholeProgram program(c.keys);
    program.fs.Add(kData, kDataText);
    EXPECT_EQ(program.Main({std::string("/i") + kData}), c.exit_code);
    EXPECT_NE(program.console.Text().find(" DATE: "), std::string::npos) << "the closing line in every case";
  }
}

TEST(IoFailure, AReadErrorOnTheDataFileEndsTheProgramWithTheFileName) {
  // In the names row, in the observations, and at the very first byte.
  for (const long fail_at : {2L, 12L, 0L}) {
    SCOPED_TRACE(fail_at);
    WholeProgram program("\n\n\ny\n");
    program.fs.Add(kData, kDataText).fail_read_at = fail_at;
    EXPECT_EQ(program.Main({std::string("/i") + kData}), 0);
    const std::string text = program.console.Text();
    const std::string ending =
        "VARIABLE NAMES ALREADY IN INPUT FILE (n,Y)?\n"
        "I/O ERROR WHILE READING FILE /home/user/data.dat\n";
    // With a shorter text the subtraction below would wrap round and substr would throw, so the
    // test stops here first.
    ASSERT_GE(text.size(), ending.size());
    // The error line has to be the very last text, so the closing DATE line does not follow it as
    // it does when the keys run out.
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << text;
    EXPECT_EQ(program.console.beeps, 1);
    // The two keys are the y and its newline, typed for a question that is not reached.
    EXPECT_EQ(program.console.KeysLeft(), 2u) << "nothing more was asked";
    EXPECT_TRUE(program.fs.created.empty());
  }
}

}  // namespace
}  // namespace morvalix
