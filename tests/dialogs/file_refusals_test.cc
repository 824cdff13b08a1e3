// The file questions ask the file system what stands against reading or saving a file, and tell
// it before any work is done: a folder, a file that may not be read, a link to nothing, a folder
// that takes no new file, a FIFO without a reader, a serial port.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "choosing.h"
#include "dialogs/abortable_wait.h"
#include "dialogs/file_choice.h"

namespace morvalix {
namespace {

using testing::Choosing;
using testing::FakeFileSystem;
using testing::kChosen;
using testing::kEnded;
using testing::kNotChosen;

// Each case gets a fresh Choosing, so nothing one case puts into the fake file system reaches the
// next. A dangling link must give the same NOT FOUND text as a name that is not there at all,
// whereas the output question has its own message for such a link.
TEST(AskInputFileName, TheFileSystemSaysWhyANameCannotBeRead) {
  const struct {
    const char* name;
    // A lambda without captures converts to this plain function pointer, so a case can only change
    // the file system handed to it.
    void (*prepare)(FakeFileSystem&);
    const char* message;
  } cases[] = {
      {"missing", [](FakeFileSystem&) {}, "FILE /home/user/in.dat NOT FOUND"},
      {"a link to nothing", [](FakeFileSystem& fs) { fs.dangling_links.insert("/home/user/in.dat"); },
       "FILE /home/user/in.dat NOT FOUND"},
      {"a folder", [](FakeFileSystem& fs) { fs.directories.insert("/home/user/in.dat"); },
       "FILE /home/user/in.dat IS A DIRECTORY"},
      {"not readable", [](FakeFileSystem& fs) { fs.Add("/home/user/in.dat").readable = false; },
       "ACCESS TO /home/user/in.dat DENIED BY MS-DOS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first Enter ends the name, and the second takes the default N of the DIRECTORY question
    // that follows a refusal, which leaves the result at not chosen.
    Choosing k("in.dat<Enter><Enter>");
    c.prepare(k.fs);
    EXPECT_EQ(k.Input(), kNotChosen);
    EXPECT_EQ(k.console.Text(), "INPUT FILE NAME? in.dat\n" + std::string(c.message) + "\nDIRECTORY (N,y)?\n");
    // Rows count from 0: the prompt with the typed name is row 0 and the message is row 1. A beep
    // noted on row 1 was sounded with the cursor already there but before the message ended its
    // line.
    EXPECT_EQ(k.console.beep_rows, std::vector<int>{1}) << "before the message";
    EXPECT_EQ(k.input.file, nullptr);
    EXPECT_TRUE(k.fs.opened_inputs.empty()) << "nothing is opened that cannot be read";
  }
}

TEST(AskInputFileName, TheFileFoundIsOpenedOnceAndHandedOn) {
  Choosing c("in.dat<Enter>");
  c.fs.Add("/home/user/in.dat", "X\n1\n");
  EXPECT_EQ(c.Input(), kChosen);
  ASSERT_NE(c.input.file, nullptr);
  EXPECT_TRUE(c.input.facts.is_regular);
  // The contents "X\n1\n" are four bytes: X, newline, 1, newline.
  EXPECT_EQ(c.input.facts.size, 4);
  EXPECT_EQ(c.fs.opened_inputs, std::vector<std::string>{"/home/user/in.dat"});
  // The count guards against a file being opened once to test it and again to read it. A second
  // open would matter for a FIFO, where the data goes to whoever holds it open.
  EXPECT_EQ(c.fs.opens_for_reading, 1);

  // A FIFO waits for its writer, with the abort question at hand: a confirmation ends the program.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    // The last key answers the abort question: Tab confirms it and x cancels it. After x the wait
    // goes on, and the pipe is chosen as if nothing had happened.
    Choosing fifo(confirm ? "pipe<Enter><Tab>" : "pipe<Enter>x");
    AbortableWait wait(fifo.io);
    // The wait has to be hooked into io before Input runs, since the pipe is opened inside that
    // call.
    fifo.io.FileWait = &wait;
    FakeFileSystem::File& pipe = fifo.fs.Add("/home/user/pipe", "X\n1\n");
    pipe.fifo = true;
    // The pipe is not ready at once, which leaves time for the single interrupt set below to bring
    // up the abort question.
    pipe.waits = 2;
    fifo.console.interrupts = 1;
    EXPECT_EQ(fifo.Input(), confirm ? kEnded : kChosen);
    EXPECT_EQ(fifo.input.file != nullptr, !confirm);
    EXPECT_NE(fifo.console.Text().find("You requested program abort"), std::string::npos);
    // An aborted wait must not be reported as a missing file, though in both cases no file is
    // handed on.
    EXPECT_EQ(fifo.console.Text().find("NOT FOUND"), std::string::npos);
    EXPECT_EQ(fifo.console.Text().find(" DATE: ") != std::string::npos, confirm);
  }
}

TEST(ChooseOutput, SerialPortsAreRefusedAuxAmongThem) {
  for (const char* name : {"AUX", "aux", "Com3"}) {
    SCOPED_TRACE(name);
    Choosing c(std::string(name) + "<Enter>");
    c.fs.Add("/dev/ttyS0");
    EXPECT_EQ(c.Output(), kNotChosen);
    // The name comes back in the case it was typed, so "aux" gives "aux IS NOT ACCEPTABLE" and is
    // not turned into capitals or a device path.
    EXPECT_EQ(c.console.Rows()[1], std::string(name) + " IS NOT ACCEPTABLE");
    EXPECT_EQ(c.console.beep_rows, std::vector<int>{1}) << "before the message";
  }
}

// The script ends after the name, with no key for an overwrite question. Several cases have an
// existing file, so the refusal has to come in place of that question, not after it.
TEST(ChooseOutput, WhatStandsAgainstTheSaveIsToldBeforeAnyWork) {
  const struct {
    const char* name;
    void (*prepare)(FakeFileSystem&);
    const char* message;
  } cases[] = {
      {"a folder", [](FakeFileSystem& fs) { fs.directories.insert("/home/user/out.dat"); },
       "FILE /home/user/out.dat IS A DIRECTORY"},
      {"a link to nothing", [](FakeFileSystem& fs) { fs.dangling_links.insert("/home/user/out.dat"); },
       "FILE /home/user/out.dat IS A BROKEN LINK"},
      {"a new file in a folder that takes none",
       [](FakeFileSystem& fs) {
         // The folder goes into both sets: one makes it a folder that is there, the other makes it
         // refuse new files.
         fs.directories.insert("/home/user");
         fs.read_only_directories.insert("/home/user");
       },
       "ACCESS TO /home/user/out.dat DENIED BY MS-DOS"},
      {"a writable file in such a folder",
       [](FakeFileSystem& fs) {
         // The file itself could be written, yet the text is the same as for a new file, because
         // here the folder decides.
         fs.Add("/home/user/out.dat", "old");
         fs.directories.insert("/home/user");
         fs.read_only_directories.insert("/home/user");
       },
       "ACCESS TO /home/user/out.dat DENIED BY MS-DOS"},
      {"a file written in place that may not be read",
       [](FakeFileSystem& fs) {
         // A file written in place needs a copy of its old contents first. This one cannot be
         // read, so no copy can be made and the save is refused before it starts.
         FakeFileSystem::File& out = fs.Add("/home/user/out.dat", "old");
         out.written_in_place = true;
         out.readable = false;
       },
       "CANNOT KEEP A COPY OF /home/user/out.dat BEFORE WRITING IT IN PLACE: IT CANNOT BE READ"},
      {"a file written in place in a folder that takes no new file",
       [](FakeFileSystem& fs) {
         // The same folder as two cases above, but the file is written in place, so the message
         // speaks of the copy that finds no room there and not of denied access.
         fs.Add("/home/user/out.dat", "old").written_in_place = true;
         fs.directories.insert("/home/user");
         fs.read_only_directories.insert("/home/user");
       },
       "CANNOT KEEP A COPY OF /home/user/out.dat BEFORE WRITING IT IN PLACE: ITS FOLDER TAKES NO NEW FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Choosing k("out.dat<Enter>");
    c.prepare(k.fs);
    EXPECT_EQ(k.Output(), kNotChosen);
    // The whole screen is compared, so an extra question or a second message would fail the case
    // too.
    EXPECT_EQ(k.console.Text(), "OUTPUT FILE NAME? out.dat\n" + std::string(c.message) + "\n");
    EXPECT_EQ(k.console.beep_rows, std::vector<int>{1}) << "before the message";
    EXPECT_TRUE(k.fs.created.empty());
  }
  // A folder that takes new files: chosen, and nothing written yet.
  Choosing open("out.dat<Enter>");
  open.fs.directories.insert("/home/user");
  EXPECT_EQ(open.Output(), kChosen);
  EXPECT_TRUE(open.fs.created.empty());
}

// The message must show the folder part just as typed: case, drive letter, backslashes and ".."
// all stay, and nothing is resolved to a full path.
TEST(ChooseOutput, ANameInAFolderThatIsNotThereIsRefusedWithTheFolderAsTyped) {
  const struct {
    const char* typed;
    // The mode changes how a name is split. In the last case, in extended mode, only the slash
    // separates, so "a\b" is the folder and "c\d.dat" the file; in standard mode the backslash
    // separates as well.
    bool extended;
    void (*prepare)(FakeFileSystem&);
    const char* message;
  } cases[] = {
      {"nosuch/out.dat", false, [](FakeFileSystem&) {}, "FOLDER nosuch NOT FOUND"},
      {"NoSuch\\Deeper\\out.dat", false, [](FakeFileSystem&) {}, "FOLDER NoSuch\\Deeper NOT FOUND"},
      {"c:nosuch\\out.dat", false, [](FakeFileSystem&) {}, "FOLDER c:nosuch NOT FOUND"},
      {"/home/user/gone/out.dat", false, [](FakeFileSystem&) {}, "FOLDER /home/user/gone NOT FOUND"},
      {"nosuch/../../x/out.dat", false, [](FakeFileSystem&) {}, "FOLDER nosuch/../../x NOT FOUND"},
      {"a file/out.dat", true, [](FakeFileSystem& fs) { fs.Add("/home/user/a file", "X\n"); },
       "FOLDER a file NOT FOUND"},
      {"link/out.dat", true, [](FakeFileSystem& fs) { fs.dangling_links.insert("/home/user/link"); },
       "FOLDER link NOT FOUND"},
      {"  ~/no such/out put.dat", true, [](FakeFileSystem&) {}, "FOLDER ~/no such NOT FOUND"},
      {"a\\b/c\\d.dat", true, [](FakeFileSystem&) {}, "FOLDER a\\b NOT FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Choosing k(std::string(c.typed) + "<Enter>");
    c.prepare(k.fs);
    k.io.mode = c.extended ? ExtendedMode : StandardMode;
    EXPECT_EQ(ChooseOutput(k.io, k.fs, k.lister, k.texts, k.InputFileName, k.OutputFileName, k.OutputToFile, k.output),
              kNotChosen);
    EXPECT_EQ(k.console.Rows(), (std::vector<std::string>{"OUTPUT FILE NAME? " + std::string(c.typed), c.message, ""}));
    EXPECT_EQ(k.console.beep_rows, std::vector<int>{1}) << "before the message";
    EXPECT_TRUE(k.fs.outputs_opened.empty());
    // The recalled name keeps even the leading blanks of "  ~/no such/out put.dat", although the
    // message leaves them out.
    EXPECT_EQ(k.texts.OutputNameRecall, c.typed) << "CursorUp offers the name again";
  }
  // The folder there: chosen.
  Choosing there("sub/out.dat<Enter>");
  there.fs.directories.insert("/home/user/sub");
  EXPECT_EQ(there.Output(), kChosen);
  // Once chosen, the name is stored as a full path, unlike the folder in the refusals above.
  EXPECT_EQ(there.OutputFileName, "/home/user/sub/out.dat");
}

TEST(ChooseOutput, AFileThatMayBeWrittenButNotReadExists) {
  // A file that cannot be read must still bring up the overwrite question; the second Enter takes
  // its default N.
  Choosing c("out.dat<Enter><Enter>");
  c.fs.Add("/home/user/out.dat", "old").readable = false;
  EXPECT_EQ(c.Output(), kNotChosen);
  EXPECT_EQ(c.console.Text(), "OUTPUT FILE NAME? out.dat\nFILE /home/user/out.dat ALREADY EXISTS\nOVERWRITE (N,y)?\n");
}

TEST(ChooseOutput, AFifoIsOpenedNowAndKeptForTheSave) {
  // The pipe already exists, so "y" and Enter answer the overwrite question before it is opened.
  Choosing read("pipe<Enter>y<Enter>");
  read.fs.Add("/home/user/pipe").fifo = true;
  EXPECT_EQ(read.Output(), kChosen);
  EXPECT_TRUE(read.OutputToFile);
  ASSERT_NE(read.output, nullptr);
  // This has to be an ASSERT, since the next line indexes the first element.
  ASSERT_EQ(read.fs.outputs_opened.size(), 1u);
  EXPECT_EQ(read.fs.outputs_opened[0].path, "/home/user/pipe");

  Choosing unread("pipe<Enter>y<Enter>");
  FakeFileSystem::File& fifo = unread.fs.Add("/home/user/pipe");
  fifo.fifo = true;
  fifo.no_reader = true;
  EXPECT_EQ(unread.Output(), kNotChosen);
  EXPECT_EQ(unread.output, nullptr);
  // The pipe is opened only after the "y", so the refusal comes late: row 0 is the name, row 1
  // ALREADY EXISTS, row 2 the overwrite question and row 3 this message.
  EXPECT_EQ(unread.console.Rows()[3], "FILE /home/user/pipe HAS NO READER");
  EXPECT_EQ(unread.console.beep_rows, std::vector<int>{3}) << "before the message";

  // Declined: never opened, so its reader sees nothing.
  Choosing declined("pipe<Enter><Enter>");
  declined.fs.Add("/home/user/pipe").fifo = true;
  EXPECT_EQ(declined.Output(), kNotChosen);
  EXPECT_TRUE(declined.fs.outputs_opened.empty());
}

TEST(OutputRefusal, TheMessageOfEachReason) {
  EXPECT_EQ(OutputRefusal(OpenFailure::AccessDenied, "x"), "ACCESS TO x DENIED BY MS-DOS");
  EXPECT_EQ(OutputRefusal(OpenFailure::FolderRefusesTemporary, "x"), "ACCESS TO x DENIED BY MS-DOS");
  // For a missing file the message names the folder, cut from the path before its last slash:
  // "/home/user/gone/x" gives "/home/user/gone".
  EXPECT_EQ(OutputRefusal(OpenFailure::Missing, "/home/user/gone/x"), "FOLDER /home/user/gone NOT FOUND");
  // A failure without a text of its own falls back to the access message.
  EXPECT_EQ(OutputRefusal(OpenFailure::Other, "x"), "ACCESS TO x DENIED BY MS-DOS");
  EXPECT_EQ(OutputRefusal(OpenFailure::IsDirectory, "x"), "FILE x IS A DIRECTORY");
  EXPECT_EQ(OutputRefusal(OpenFailure::DanglingLink, "x"), "FILE x IS A BROKEN LINK");
  EXPECT_EQ(OutputRefusal(OpenFailure::NoReader, "x"), "FILE x HAS NO READER");
  const struct {
    CopyObstacle why;
    const char* message;
  } copies[] = {
      {CopyObstacle::Unreadable, "CANNOT KEEP A COPY OF x BEFORE WRITING IT IN PLACE: IT CANNOT BE READ"},
      {CopyObstacle::FolderRefuses, "CANNOT KEEP A COPY OF x BEFORE WRITING IT IN PLACE: ITS FOLDER TAKES NO NEW FILE"},
      {CopyObstacle::DiskFull, "CANNOT KEEP A COPY OF x BEFORE WRITING IT IN PLACE: DISK FULL"},
      {CopyObstacle::Other, "CANNOT KEEP A COPY OF x BEFORE WRITING IT IN PLACE"},
  };
  for (const auto& c : copies) {
    SCOPED_TRACE(c.message);
    // The third argument gives the reason after the colon. With CopyObstacle::Other there is none
    // to tell, so the sentence ends without a colon.
    EXPECT_EQ(OutputRefusal(OpenFailure::CopyNotKept, "x", c.why), c.message);
  }
}

}  // namespace
}  // namespace morvalix
