// SAVE refused or failed: the messages tell what became of the file, nothing of the data set is
// lost, and after another output the menu comes back with every variable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/abortable_wait.h"
#include "driver/main_loop.h"
#include "main_loop_program.h"

namespace morvalix {
namespace {

using testing::FakeFileSystem;
using testing::kMenu;
using testing::Program;

// The scripts type the bare names out.dat and good.dat; these are the full paths under which the
// file system and the messages know them.
constexpr const char* kOut = "/home/user/out.dat";
constexpr const char* kGood = "/home/user/good.dat";

// Reads prices.dat, names out.dat (agreeing to overwrite it when it exists), makes LNP, saves,
// and after the failure saves to good.dat.
std::string SaveTwice(bool out_exists) {
  // The overwrite question appears only when out.dat exists, so its y may be typed only then;
  // otherwise it would answer the display question. After the failed save the program asks for an
  // output at once, which is why good.dat follows save directly. No display question comes after
  // it, so the next answer is already for the menu.
  return std::string("<Enter><Enter><Enter>out.dat<Enter>") + (out_exists ? "y<Enter>" : "") +
         "<Enter>logae<Enter>price<Enter>lnp<Enter><Enter>save<Enter>good.dat<Enter>save<Enter><Enter>";
}

// Four lines of 3 * 13 + 2 = 41 bytes, the 164 bytes that the closing message reports.
const std::string kSavedWithLnp =
    "        PRICE        QUANT          LNP\r\n"
    "       10.000        5.000        2.303\r\n"
    "       20.000        4.000        2.996\r\n"
    "       40.000        2.000        3.689\r\n";

TEST(SaveFailure, AnotherOutputAndTheMenuWithEveryVariable) {
  struct Case {
    const char* name;
    void (*prepare)(FakeFileSystem&);
    bool exists;
    std::vector<std::string> messages;  // the lines after "save"
    int beep_line;                      // the message line the beep stands on (from 0)
    const char* previous;               // out.dat afterwards; null when there is none
  };
  const Case cases[] = {
      {"refused at the opening",
       [](FakeFileSystem& fs) { fs.refuse_create.insert(kOut); },
       false,
       {"ACCESS TO /home/user/out.dat DENIED BY MS-DOS"},
       1,
       nullptr},
      {"a file to be written in place that cannot be read by now",
       [](FakeFileSystem& fs) {
         fs.Add(kOut, "old");
         fs.copy_refusals[kOut] = CopyObstacle::Unreadable;
       },
       true,
       {"CANNOT KEEP A COPY OF /home/user/out.dat BEFORE WRITING IT IN PLACE: IT CANNOT BE READ"},
       1,
       "old"},
      {"no room for the copy before writing in place",
       [](FakeFileSystem& fs) {
         FakeFileSystem::File& out = fs.Add(kOut, "old");
         out.fail_close = true;
         out.failure_status =
             OutputStatus{TargetState::Intact, OutputStep::Copy, 28, false, 0, "", CopyObstacle::DiskFull};
       },
       true,
       {"CANNOT KEEP A COPY OF /home/user/out.dat BEFORE WRITING IT IN PLACE: DISK FULL",
        "THE PREVIOUS FILE IS KEPT AS IT WAS"},
       0,
       "old"},
      {"a FIFO without a reader by now",
       [](FakeFileSystem& fs) { fs.output_refusals[kOut] = OpenFailure::NoReader; },
       false,
       {"FILE /home/user/out.dat HAS NO READER"},
       1,
       nullptr},
      {"a write fails",
       [](FakeFileSystem& fs) { fs.Add(kOut, "old").fail_write_at = 30; },
       true,
       {"I/O error: Device not ready or is full", "THE PREVIOUS FILE IS KEPT AS IT WAS"},
       0,
       "old"},
      {"a write to a new file fails",
       [](FakeFileSystem& fs) { fs.fail_new_write_at[kOut] = 30; },
       false,
       {"I/O error: Device not ready or is full"},
       0,
       nullptr},
      {"a write to a device fails",
       [](FakeFileSystem& fs) {
         FakeFileSystem::File& device = fs.Add(kOut, "");
         device.device = true;
         device.fail_write_at = 30;
       },
       true,
       {"I/O error: Device not ready or is full"},
       0,
       ""},
      {"the close fails, the previous file intact",
       [](FakeFileSystem& fs) { fs.Add(kOut, "old").fail_close = true; },
       true,
       {"FAILED TO CLOSE /home/user/out.dat PROPERLY", "THE PREVIOUS FILE IS KEPT AS IT WAS"},
       0,
       "old"},
      {"the close fails, the file may be cut",
       [](FakeFileSystem& fs) {
         FakeFileSystem::File& out = fs.Add(kOut, "old");
         out.fail_close = true;
         out.failure_status =
             OutputStatus{TargetState::MayBeCut, OutputStep::Place, 5, false, 0, "/home/user/.morvalix-copy-Ab12Cd"};
       },
       true,
       {"FAILED TO CLOSE /home/user/out.dat PROPERLY", "DISK FULL(?), FILE MAY BE TRUNCATED",
        "THE PREVIOUS CONTENT IS KEPT IN /home/user/.morvalix-copy-Ab12Cd"},
       0,
       "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(SaveTwice(c.exists));
    c.prepare(p.fs);
    EXPECT_EQ(p.Run(), LoopEnd::Normal);
    const auto rows = p.console.Rows();
    const int first_save = p.RowOf(kMenu.substr(kMenu.rfind('\n') + 1) + "save");
    ASSERT_GT(first_save, 0) << p.console.Text();
    const auto at = static_cast<std::size_t>(first_save) + 1;
    ASSERT_GT(rows.size(), at + c.messages.size() + 4);
    for (std::size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(rows[at + i], c.messages[i]);
    const std::size_t question = at + c.messages.size();
    EXPECT_EQ(rows[question], "OUTPUT FILE NAME? good.dat");
    EXPECT_EQ(rows[question + 1], "        PRICE        QUANT          LNP") << "the menu with every variable";
    EXPECT_TRUE(
        p.console.Text().ends_with("save\nNEW DATA SAVED IN FILE /home/user/good.dat, SIZE 164 BYTES\n"
                                   "AGAIN (from the beginning of the program) (N,y)?\n"))
        << p.console.Text();
    ASSERT_EQ(p.console.beeps, 1);
    EXPECT_EQ(p.console.beep_rows[0], static_cast<int>(at) + c.beep_line);
    ASSERT_NE(p.Saved(kGood), nullptr);
    EXPECT_EQ(*p.Saved(kGood), kSavedWithLnp);
    if (c.previous == nullptr) {
      EXPECT_EQ(p.Saved(kOut), nullptr);
    } else if (!p.fs.files.at(kOut).device) {
      EXPECT_EQ(*p.Saved(kOut), c.previous);
    }
    EXPECT_FALSE(p.state.LastSaveFailed) << "the last save worked";
  }
}

// Run returns Normal in both sessions although nothing was saved, so LastSaveFailed is what tells
// the failure apart. In the first session prices.dat, the input just read, is not taken as the
// output; this leads to the AGAIN question, where n ends the program.
TEST(SaveFailure, TheLastSaveFailedWhateverFollows) {
  // No other output: the AGAIN question of the output choice, and no ends the program.
  Program none("<Enter><Enter><Enter>out.dat<Enter><Enter>save<Enter>prices.dat<Enter>n<Enter>");
  none.fs.refuse_create.insert(kOut);
  EXPECT_EQ(none.Run(), LoopEnd::Normal);
  EXPECT_TRUE(none.Shows("ACCESS TO /home/user/out.dat DENIED BY MS-DOS\nOUTPUT FILE NAME? prices.dat\n"))
      << none.console.Text();
  EXPECT_TRUE(none.Shows("AGAIN (from output choice) (n,Y)? n\n"));
  EXPECT_TRUE(none.state.LastSaveFailed);

  // BREAK after another output saves nothing either.
  Program broken("<Enter><Enter><Enter>out.dat<Enter><Enter>save<Enter>good.dat<Enter>break<Enter><Enter>");
  // Choosing good.dat after the failure neither creates that file nor clears the flag; only a save
  // that works does.
  broken.fs.refuse_create.insert(kOut);
  EXPECT_EQ(broken.Run(), LoopEnd::Normal);
  EXPECT_TRUE(broken.Shows("break\nBREAK: NO NEW DATA SAVED\n"));
  EXPECT_EQ(broken.Saved(kGood), nullptr);
  EXPECT_TRUE(broken.state.LastSaveFailed);
}

// A FIFO counts as an existing file, so the overwrite question must be answered. The save then
// writes to the output opened at that question: a second opening would show up in outputs_opened.
TEST(SaveFailure, AFifoIsOpenedByTheOutputQuestionAndWrittenBySave) {
  Program p("<Enter><Enter><Enter>pipe<Enter>y<Enter><Enter>save<Enter><Enter>");
  FakeFileSystem::File& fifo = p.fs.Add("/home/user/pipe");
  fifo.fifo = true;
  EXPECT_EQ(p.Run(), LoopEnd::Normal);
  ASSERT_EQ(p.fs.outputs_opened.size(), 1u) << "opened once, at the question";
  EXPECT_TRUE(p.Shows("FILE /home/user/pipe ALREADY EXISTS\nOVERWRITE (N,y)? y\nDISPLAY OBSERVATIONS"));
  // The size is what the FIFO was sent: four lines of 26 characters and CR LF.
  EXPECT_TRUE(p.Shows("NEW DATA SAVED IN FILE /home/user/pipe, SIZE 112 BYTES\n")) << p.console.Text();
}

TEST(SaveFailure, AWaitForTheOutputCanBeLeftAtTheAbortQuestion) {
  // The FIFO's reader does not read: Ctrl+C, then a cancel waits on, and Tab ends the program.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    Program p(std::string("<Enter><Enter><Enter>pipe<Enter>y<Enter><Enter>save<Enter>") +
              (confirm ? "<Tab>" : "x<Enter>"));
    // The io keeps only the address of this object, so it must stay alive until Run has returned.
    AbortableWait wait(p.io);
    p.io.FileWait = &wait;
    FakeFileSystem::File& fifo = p.fs.Add("/home/user/pipe");
    fifo.fifo = true;
    fifo.waits = 3;
    // The interrupt comes from the console and not from the typing, because no question is reading
    // keys while the save waits. The next typed key then answers the abort question: Tab confirms,
    // while x cancels and leaves the Enter for the AGAIN question.
    p.console.interrupts = 1;
    EXPECT_EQ(p.Run(), confirm ? LoopEnd::Stopped : LoopEnd::Normal);
    const std::string text = p.console.Text();
    EXPECT_TRUE(p.Shows("save\n\nYou requested program abort\nPress TAB to confirm, any other key to cancel\n"))
        << text;
    // The two endings exclude each other: a cancelled abort lets the save finish and report its
    // size, while a confirmed one prints the closing line with the date instead.
    EXPECT_EQ(p.Shows("NEW DATA SAVED IN FILE /home/user/pipe"), !confirm);
    EXPECT_EQ(p.Shows(" DATE: "), confirm);
    EXPECT_FALSE(p.Shows("I/O error")) << "a wait given up is no write error";
    // Holds for the confirmed abort too: a save given up by the user is not counted as failed.
    EXPECT_FALSE(p.state.LastSaveFailed);
  }
}

}  // namespace
}  // namespace morvalix
