// The real terminal on a pseudo-terminal: raw mode, reading with a time limit, and the restore
// on the normal way out and after SIGTERM.

#include "platform/real_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/process_run.h"

namespace morvalix {
namespace {

// The test plays the user at the master side, while RealTerminal works on the slave side. The
// slave's settings are saved before any terminal is opened, so each test can compare against them
// afterwards.
class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process. The slave can be opened only after grantpt and unlockpt.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }
  // TearDown also runs when SetUp failed half-way; the descriptors start at -1 so that only those
  // really opened are closed.
  void TearDown() override {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }

  // Everything the terminal side has written so far.
  std::string ReadMaster() {
    std::string bytes;
    char buffer[512];
    struct pollfd fd = {master_, POLLIN, 0};
    // There is no end of file to wait for, so 100 ms of silence counts as the end of the output.
    while (poll(&fd, 1, 100) > 0) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

  void ExpectSettingsAsBefore() {
    struct termios now {};
    ASSERT_EQ(tcgetattr(slave_, &now), 0);
    EXPECT_EQ(now.c_iflag, before_.c_iflag);
    EXPECT_EQ(now.c_oflag, before_.c_oflag);
    EXPECT_EQ(now.c_lflag, before_.c_lflag);
    EXPECT_EQ(now.c_cflag, before_.c_cflag);
    EXPECT_EQ(std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc), 0);
  }

  int master_ = -1;
  int slave_ = -1;
  struct termios before_ {};
};

// The inner block ends the terminal's life, and its destructor does the restoring that is checked
// after it.
TEST_F(PseudoTerminal, RawModeWhileOpenAndSettingsAsFoundAfterwards) {
  {
    std::unique_ptr<RealTerminal> terminal = RealTerminal::Open(slave_, slave_);
    ASSERT_NE(terminal, nullptr);
    struct termios raw {};
    ASSERT_EQ(tcgetattr(slave_, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_NE(raw.c_oflag & OPOST, 0u);
    // With VMIN 1 and VTIME 0 a plain read waits for one byte without a limit of its own, so the
    // limit given to ReadByte has to come from elsewhere.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);

    // Ctrl+C and CR arrive as bytes.
    ASSERT_EQ(write(master_, "\x03\r", 2), 2);
    EXPECT_EQ(terminal->ReadByte(1000).byte, 3);
    EXPECT_EQ(terminal->ReadByte(1000).byte, '\r');
    EXPECT_EQ(terminal->ReadByte(20).status, ReadStatus::TimedOut);

    // The undo strings are sent in reverse order of registration and a repeated one only once:
    // these three calls come out as "\x1b[0 q" and then "\x1b[0m".
    terminal->RegisterUndo("\x1b[0m");
    terminal->RegisterUndo("\x1b[0 q");
    terminal->RegisterUndo("\x1b[0m");  // once is enough
    terminal->Write("row");
    // A row noted as started is ended with CR LF before the undo strings, so that whatever follows
    // begins on a fresh line.
    terminal->NoteRowStarted(true);
  }
  ExpectSettingsAsBefore();
  // The tty's output processing turns the LF of CR LF into CR LF again.
  EXPECT_EQ(ReadMaster(), "row\r\r\n\x1b[0 q\x1b[0m");
}

TEST_F(PseudoTerminal, ResizeAndContinueWakeTheKeyReader) {
  const std::vector<std::pair<int, ReadStatus>> cases = {{SIGWINCH, ReadStatus::Relayout},
                                                         {SIGCONT, ReadStatus::Resumed}};
  for (const auto& [signal_number, status] : cases) {
    SCOPED_TRACE(signal_number);
    std::unique_ptr<RealTerminal> terminal = RealTerminal::Open(slave_, slave_);
    ASSERT_NE(terminal, nullptr);
    // The signal arrives before ReadByte is called and must still be reported by it. It is
    // reported once: the next call returns the key.
    raise(signal_number);
    EXPECT_EQ(terminal->ReadByte(1000).status, status);
    ASSERT_EQ(write(master_, "k", 1), 1);
    EXPECT_EQ(terminal->ReadByte(1000).byte, 'k');
  }
}

TEST_F(PseudoTerminal, SigtermRestoresAndEndsTheProgram) {
  // Terminal settings belong to the device and not to the process, so the parent can check through
  // its own descriptor what the dying child restored.
  const int result = testing::InChild([this]() {
    std::unique_ptr<RealTerminal> terminal = RealTerminal::Open(slave_, slave_);
    if (!terminal) return 3;
    // The literal is split because a hex escape takes in every hex digit that follows: "\x1b7"
    // would be read as one escape.
    terminal->RegisterUndo(
        "\x1b"
        "7\x1b[r\x1b"
        "8");
    terminal->Write("waiting");
    terminal->NoteRowStarted(true);
    raise(SIGTERM);
    return 4;  // not reached: SIGTERM ends the program with its default action
  });
  EXPECT_EQ(result, 128 + SIGTERM) << "an exit code below 128 is an exit, not the signal";
  ExpectSettingsAsBefore();
  EXPECT_EQ(ReadMaster(),
            "waiting\r\r\n\x1b"
            "7\x1b[r\x1b"
            "8");
}

}  // namespace
}  // namespace morvalix
