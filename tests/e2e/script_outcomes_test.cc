// Scripted runs of the built program that meet unusual inputs and outputs: FIFOs, a folder, a
// file that may not be read, an answer longer than its question takes; and the exit code that
// tells a script whether the run did all it was asked.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/screen_line.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace {

using morvalix::e2e::ScreenLine;
using morvalix::testing::ProcessRun;

// Fixture that gives each test a fresh scratch folder in which the program runs. GoogleTest builds
// a new fixture object for each test, so files from one test never meet another; cases looped over
// inside one test do share the folder and must clear what they leave. The helpers take names
// relative to that folder.
class ScriptOutcomes : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test starts the program
    // without its folder.
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path();
  }

  std::string Path(const std::string& name) const { return folder_.Path(name); }
  void Put(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
    folder_.Put(name, bytes, static_cast<int>(mode));
  }
  std::string Get(const std::string& name) const { return folder_.Get(name); }
  // Permission bits do not hold back root, so cases that rest on an unreadable or write-protected
  // file pass true for as_nobody; otherwise they would fail wherever the tests run as root.
  ProcessRun Run(const std::vector<std::string>& arguments, const std::string& keys, bool as_nobody = false) {
    return morvalix::testing::RunProgram(MORVALIX_BINARY, dir_, arguments, keys, as_nobody);
  }
  // A plain substring search: expected texts carry their line ends and bells, which fixes what
  // stands directly before and after a message.
  static bool Shows(const ProcessRun& run, const std::string& text) {
    return run.output.find(text) != std::string::npos;
  }

  morvalix::testing::ScratchFolder folder_{"morvalix-script-", morvalix::testing::ScratchUse::kWithNobody};
  std::string dir_;
};

// A data file of two variables and `observations` rows.
std::string DataFile(int observations) {
  // Row i holds i and 3i, so the last row shows whether the end of the data arrived: for 300 rows
  // it is "300 900".
  std::string text = "A B\n";
  for (int i = 1; i <= observations; ++i) text += std::to_string(i) + " " + std::to_string(i * 3) + "\n";
  return text;
}

TEST_F(ScriptOutcomes, AFifoInputIsReadWholeFromItsOneOpening) {
  ASSERT_EQ(mkfifo(Path("in.pip").c_str(), 0644), 0);
  const std::string data = DataFile(300);
  // The parts of a run are used directly here because the test has to feed the FIFO while the
  // program is running; Run hands back only a finished run.
  morvalix::testing::Launch launch;
  launch.program = MORVALIX_BINARY;
  launch.folder = dir_;
  launch.arguments = {"/iin.pip"};
  launch.input = "\n\n\nout.dat\n\nsave\n\n";
  morvalix::testing::RunningProcess program(launch);
  ASSERT_TRUE(program.started());
  // A slow writer: the data comes in pieces, with pauses between them. It waits ten seconds at
  // most for the program to open the FIFO, so that a program that never does cannot hold the test.
  int fd = -1;
  // Opening a FIFO for writing with O_NONBLOCK fails as long as nobody has it open for reading, so
  // a successful open also shows that the program has reached its input.
  for (int tries = 0; fd < 0 && tries < 500; ++tries) {
    fd = open(Path("in.pip").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) usleep(20000);
  }
  ASSERT_GE(fd, 0) << "the program never opened the FIFO";
  // Clears O_NONBLOCK again: a write to a full pipe must now wait for the reader instead of
  // failing.
  fcntl(fd, F_SETFL, 0);
  bool written = true;
  // The 2260 bytes go out as pieces of 700, 700, 700 and 160. A short write counts as a failure
  // and stops the loop.
  for (std::size_t at = 0; written && at < data.size(); at += 700) {
    const std::string piece = data.substr(at, 700);
    written = write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
    usleep(20000);
  }
  // Closing the only writer is what gives the program its end of file, so it must come before
  // Finish, which would otherwise wait for a program that is itself waiting for data.
  close(fd);
  EXPECT_TRUE(written);
  const ProcessRun run = program.Finish();
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(Shows(run, "NOT FOUND")) << run.output;
  const std::string saved = Get("out.dat");
  // The names row and 300 observations, each of two 13-character items and CR LF: 301 lines of 28
  // bytes.
  EXPECT_EQ(saved.size(), 301u * 28u) << "every observation";
  EXPECT_EQ(saved.substr(saved.size() - 28), "      300.000      900.000\r\n");
}

TEST_F(ScriptOutcomes, AFifoOutputWithoutAReaderIsToldAtTheQuestionAndOneWithAReaderTakesTheSave) {
  Put("data.dat", DataFile(3));
  ASSERT_EQ(mkfifo(Path("out.pip").c_str(), 0644), 0);
  // The FIFO exists already, so the overwrite question comes first and takes the y; the n then
  // declines a new output choice.
  const ProcessRun unread = Run({"/idata.dat"}, "\n\n\nout.pip\ny\nn\n");
  EXPECT_EQ(unread.exit_code, 2) << unread.output;
  EXPECT_TRUE(Shows(unread, "OVERWRITE (N,y)? y\n\a" + ScreenLine("FILE " + Path("out.pip") + " HAS NO READER") +
                                "\nAGAIN (from output choice) (n,Y)? n\n"))
      << unread.output;

  // A reader that has the FIFO open: the pipe's buffer takes the small save whole.
  const int reader = open(Path("out.pip").c_str(), O_RDONLY | O_NONBLOCK);
  // With O_NONBLOCK the reading end opens at once, without waiting for a writer. It has to stay
  // open until the run is over, or the program would again find no reader.
  ASSERT_GE(reader, 0);
  const ProcessRun read = Run({"/idata.dat"}, "\n\n\nout.pip\ny\n\nsave\n\n");
  std::string received;
  char buffer[4096];
  // The program has ended, so no writer is left: read returns 0 once the pipe is empty, and the
  // loop cannot hang.
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(n));
  close(reader);
  EXPECT_EQ(read.exit_code, 0) << read.output;
  EXPECT_EQ(received.size(), 4u * 28u);
  // The size is what the FIFO was sent.
  EXPECT_TRUE(Shows(read, ScreenLine("NEW DATA SAVED IN FILE " + Path("out.pip") + ", SIZE 112 BYTES") + "\n"))
      << read.output;
}

TEST_F(ScriptOutcomes, AnOutputInAFolderThatIsNotThereIsRefusedAtItsQuestion) {
  Put("data.dat", DataFile(3));
  Put("plain.dat", "x");
  // The message names only the folder part as it was typed, while the later save message has the
  // full path and may wrap.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* typed;
    const char* message;
  } cases[] = {
      {"no folder", {"/idata.dat"}, "nosuch/out.dat", "FOLDER nosuch NOT FOUND"},
      {"a file for a folder", {"/idata.dat"}, "plain.dat\\out.dat", "FOLDER plain.dat NOT FOUND"},
      {"the extended mode", {"/x", "/idata.dat"}, "no such/out.dat", "FOLDER no such NOT FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Yes at the AGAIN question: the output question again, and a name there is saved to.
    const ProcessRun run = Run(c.arguments, "\n\n\n" + std::string(c.typed) + "\n\nout.dat\n\nsave\n\n");
    EXPECT_EQ(run.exit_code, 2) << "the first output was refused: " << run.output;
    EXPECT_TRUE(Shows(run, "OUTPUT FILE NAME? " + std::string(c.typed) + "\n\a" + c.message +
                               "\nAGAIN (from output choice) (n,Y)? \nOUTPUT FILE NAME? out.dat\n"))
        << run.output;
    EXPECT_TRUE(Shows(run, ScreenLine("NEW DATA SAVED IN FILE " + Path("out.dat"))));
    EXPECT_FALSE(Shows(run, "DENIED")) << run.output;
    // Frees the name for the next case and proves that the file was made. An out.dat left behind
    // would bring the overwrite question, for which these keys have no answer.
    ASSERT_EQ(unlink(Path("out.dat").c_str()), 0);
  }
}

TEST_F(ScriptOutcomes, AnInputThatCannotBeReadSaysWhy) {
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
  // Mode 0222 allows writing but not reading.
  Put("secret.dat", DataFile(3), 0222);
  const struct {
    const char* name;
    std::string message;
  } cases[] = {{"sub", "FILE " + Path("sub") + " IS A DIRECTORY"},
               {"secret.dat", "ACCESS TO " + Path("secret.dat") + " DENIED BY MS-DOS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two empty answers accept the file input and the name from /i; the refusal follows at once,
    // so the third answers DIRECTORY and n answers AGAIN.
    const ProcessRun run = Run({std::string("/i") + c.name}, "\n\n\nn\n", true);
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_TRUE(Shows(run, "\a" + ScreenLine(c.message) + "\nDIRECTORY (N,y)? \nAGAIN (from beginning) (n,Y)? n\n"))
        << run.output;
  }
}

TEST_F(ScriptOutcomes, AnAnswerTooLongForItsQuestionEndsTheRunBeforeAnythingIsSaved) {
  Put("data.dat", DataFile(3));
  // 71 characters where the output question has room for 61.
  std::string name;
  for (int i = 0; i < 8; ++i) name += "d123456/";
  // Eight parts of 8 characters and 7 more make 71. The cut after 61 falls in the eighth part,
  // leaving seven whole folders and "d1234".
  name += "out.dat";
  const ProcessRun run = Run({"/idata.dat"}, "\n\n\n" + name + "\n\nsave\n\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Shows(run, "OUTPUT FILE NAME? " + name.substr(0, 61) + "\n\aANSWER TOO LONG FOR THIS QUESTION\n DATE: "))
      << run.output;
  EXPECT_FALSE(Shows(run, "DISPLAY OBSERVATIONS"));
  EXPECT_EQ(Get("d123456"), "<missing>") << "nothing made under a cut name";
}

TEST_F(ScriptOutcomes, TheExitCodeTellsWhetherTheRunReachedItsEnd) {
  Put("data.dat", DataFile(3));
  Put("bad.dat", "A B\n1 2\n3 x\n5 6\n");
  Put("locked.dat", "old\n", 0444);
  const struct {
    // The codes keep an order: 1 when the keys run out or the last save failed, 2 when the run
    // reached its end but refused something on the way, 0 otherwise. 1 outweighs 2, as the last
    // case shows: a refused answer, then no more keys.
    const char* name;
    std::vector<std::string> arguments;
    const char* keys;
    int exit_code;
    bool as_nobody = false;
  } cases[] = {
      {"the normal end", {"/idata.dat"}, "\n\n\nout.dat\n\nsave\n\n", 0},
      {"help asked for", {"/idata.dat"}, "?\n\n\n\nout.dat\n?\n\nsave\n\n", 0},
      {"a confirmed abort", {"/idata.dat"}, "\n\x03\t", 0},
      {"the keys end at a question", {"/idata.dat"}, "\n\n\n", 1},
      {"the keys end at the abort question", {"/idata.dat"}, "\n\x03", 1},
      {"a refused transformation", {"/idata.dat"}, "\n\n\nout.dat\n\nlogar\n1\n2\na\nla\n\nsave\n\n", 2},
      {"an unknown word", {"/idata.dat"}, "\n\n\nout.dat\n\nlogea\nbreak\n\n", 2},
      {"a refused answer", {"/idata.dat"}, "x\n\n\n\nout.dat\n\nsave\n\n", 2},
      {"a data file that cannot be read", {"/ibad.dat"}, "\n\n\nn\n", 2},
      {"a missing input", {"/inone.dat"}, "\n\n\nn\n", 2},
      {"the last save failed", {"/idata.dat"}, "\n\n\nlocked.dat\ny\n\nsave\n\nbreak\n\n", 1, true},
      {"a save failed, the next one worked", {"/idata.dat"}, "\n\n\nlocked.dat\ny\n\nsave\nout.dat\nsave\n\n", 2, true},
      {"a refusal, then the keys end", {"/idata.dat"}, "x\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is ignored, since the file need not exist; a leftover would add an overwrite
    // question and shift the answers that follow.
    std::remove(Path("out.dat").c_str());
    const ProcessRun run = Run(c.arguments, c.keys, c.as_nobody);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_TRUE(Shows(run, " DATE: ")) << "the closing line in every case";
  }
}

// With /s a script ends at its first refusal, with the refusal's message and the line of the
// keys where it came; nothing is done after it.
TEST_F(ScriptOutcomes, StrictEndsTheRunAtTheFirstRefusal) {
  Put("data.dat", DataFile(3));
  Put("bad.dat", "A B\n1 2\n3\n5 6\n");
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* keys;
    const char* ending;  // the end of the transcript
    int exit_code;
  } cases[] = {
      {"a refused transformation",
       {"/s", "/idata.dat"},
       "\n\n\nout.dat\n\nlogar\n1\n2\na\nla\n\nsave\n\n",
       "BASE (2 TO 100)? 1\n\aMINIMUM 2 MAXIMUM 100\nSCRIPT STOPPED AT KEY LINE 7\n",
       2},
      {"a data file that cannot be read",
       {"/x", "/S", "/ibad.dat"},
       "\n\n\nout.dat\n\nsave\n\n",
       "LINE 3 HAS 1 ITEMS, THE NAMES ROW 2\n\aSCRIPT STOPPED AT KEY LINE 3\n",
       2},
      {"help is no refusal",
       {"/s", "/idata.dat"},
       "?\n\n\n\nout.dat\n?\n\nsave\n\n",
       "AGAIN (from the beginning of the program) (N,y)? \n",
       0},
      {"a run without a refusal",
       {"/s", "/idata.dat"},
       "\n\n\nout.dat\n\nsave\n\n",
       "AGAIN (from the beginning of the program) (N,y)? \n",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(Path("out.dat").c_str());
    const ProcessRun run = Run(c.arguments, c.keys);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    // With the start of the closing line appended, the match proves that nothing was printed
    // between the ending and the close.
    const std::string ending = std::string(c.ending) + " DATE: ";
    EXPECT_TRUE(Shows(run, ending)) << run.output;
    // Compares two truth values, so it also demands that the file exists whenever the exit code is
    // 0.
    EXPECT_EQ(Get("out.dat") != "<missing>", c.exit_code == 0) << "nothing saved after the refusal";
  }
  // /s with anything after the s is no switch of the program.
  EXPECT_TRUE(Shows(Run({"/sx"}, ""), "Invalid switch /sx"));
}

}  // namespace
