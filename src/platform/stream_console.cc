#include "platform/stream_console.h"

#include <algorithm>

#include "platform/cp437.h"

namespace morvalix {
namespace {

constexpr int kScreenColumns = 80;
constexpr std::size_t kFlushAt = 8192;
constexpr int kEscapeWaitMs = 50;

}  // namespace

StreamConsole::StreamConsole(ByteChannel& streams, bool utf8, bool keyboard)
    : streams_(streams), utf8_(utf8), keyboard_(keyboard) {}

StreamConsole::StreamConsole(std::unique_ptr<ByteChannel> streams, bool utf8, bool keyboard)
    : owned_(std::move(streams)), streams_(*owned_), utf8_(utf8), keyboard_(keyboard) {}

StreamConsole::~StreamConsole() {
  Sync();
  Flush();
}

void StreamConsole::StartScreen(std::string_view banner) {
  if (!Target().empty()) EndRow();
  Write(banner);
  EndRow();
}

void StreamConsole::Put(unsigned char byte) {
  if (cursor_ > kScreenColumns) EndRow();
  const auto at = static_cast<std::size_t>(cursor_ - 1);
  if (row_.size() <= at) row_.resize(at + 1, ' ');
  row_[at] = static_cast<char>(byte);
  ++cursor_;
}

void StreamConsole::Write(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      EndRow();
    } else {
      Put(static_cast<unsigned char>(c));
    }
  }
  if (out_.size() >= kFlushAt) Flush();
}

void StreamConsole::WriteGlyphs(std::string_view text) {
  for (const char c : text) Put(static_cast<unsigned char>(c));
  if (out_.size() >= kFlushAt) Flush();
}

void StreamConsole::ClearWindow() {
  if (!Target().empty()) EndRow();
  row_.clear();
  shown_.clear();
  cursor_ = 1;
}

void StreamConsole::GoToColumn(int column) { cursor_ = std::max(1, column); }

void StreamConsole::Beep() {
  Sync();
  out_ += '\a';
}

// The row as far as it shows: up to the cursor, or to its last character that is not blank.
std::string StreamConsole::Target() const {
  const std::size_t last = row_.find_last_not_of(' ');
  const std::size_t text_end = last == std::string::npos ? 0 : last + 1;
  const std::size_t length = std::max(text_end, static_cast<std::size_t>(cursor_ - 1));
  std::string target = row_.substr(0, std::min(length, row_.size()));
  target.resize(length, ' ');
  return target;
}

void StreamConsole::Emit(std::string_view cp437) {
  for (const char c : cp437) AppendScreenCharacter(out_, static_cast<unsigned char>(c), utf8_);
}

void StreamConsole::Sync() {
  const std::string target = Target();
  if (target.size() >= shown_.size() && target.compare(0, shown_.size(), shown_) == 0) {
    Emit(std::string_view(target).substr(shown_.size()));
    shown_ = target;
    return;
  }
  // Nothing to write when the row shows the same, with only blanks left over behind it.
  if (shown_.compare(0, target.size(), target) == 0 &&
      shown_.find_first_not_of(' ', target.size()) == std::string::npos) {
    return;
  }
  out_ += '\r';
  Emit(target);
  std::string shown = target;
  if (shown_.size() > target.size()) {
    const std::string blanks(shown_.size() - target.size(), ' ');
    Emit(blanks);
    shown += blanks;
  }
  shown_ = shown;
}

void StreamConsole::EndRow() {
  Sync();
  out_ += '\n';
  row_.clear();
  shown_.clear();
  cursor_ = 1;
}

void StreamConsole::Flush() {
  if (out_.empty()) return;
  streams_.Write(out_);
  out_.clear();
}

void StreamConsole::Take(const DecodedKeys& keys) {
  for (const int code : keys.Codes()) keys_.push_back(code);
}

int StreamConsole::ReadKey() {
  if (keys_.empty() && !ended_) {
    Sync();
    while (keys_.empty() && !ended_) {
      // What the program has written shows before it waits; keys already read in need no wait.
      if (!streams_.InputPending()) Flush();
      // From a keyboard, a lone Esc is told apart by the time nothing follows it; in a script, by
      // the next byte.
      const ReadResult read = streams_.ReadByte(keyboard_ && !decoder_.Idle() ? kEscapeWaitMs : -1);
      if (read.status == ReadStatus::Byte) {
        Take(decoder_.Feed(read.byte));
      } else if (read.status == ReadStatus::TimedOut) {
        Take(decoder_.Timeout());
      } else if (read.status == ReadStatus::Closed) {
        Take(decoder_.Timeout());
        ended_ = true;
      }
    }
  }
  if (keys_.empty()) return KeyEndOfInput;
  const int code = keys_.front();
  keys_.pop_front();
  // The code after an extended key's 0 is its scan code, and no scan code is 13.
  if (code == key::Enter) ++lines_read_;
  return code;
}

bool StreamConsole::TakeInterrupt() {
  if (!keyboard_) return false;
  Sync();
  Flush();
  while (!ended_) {
    const ReadResult read = streams_.ReadByte(0);
    if (read.status == ReadStatus::Byte) {
      Take(decoder_.Feed(read.byte));
    } else if (read.status == ReadStatus::Closed) {
      Take(decoder_.Timeout());
      ended_ = true;
    } else if (read.status == ReadStatus::TimedOut) {
      break;
    }
  }
  return TakeCtrlC(keys_);
}

}  // namespace morvalix
