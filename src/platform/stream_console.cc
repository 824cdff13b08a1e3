#include "platform/stream_console.h"

#include <algorithm>

#include "platform/text_encoding.h"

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

void StreamConsole::SetTextEncoding(TextEncoding encoding) {
  encoding_ = encoding;
  decoder_.SetTextEncoding(encoding);
}

void StreamConsole::StartScreen(std::string_view banner) {
  if (!Target().empty()) EndRow();
  Write(banner);
  EndRow();
}

void StreamConsole::Put(std::string_view cell, int columns) {
  if (columns > 0 && cursor_ + columns - 1 > kScreenColumns) EndRow();
  PutCell(row_, cursor_, cell, columns);
  cursor_ += columns;
}

void StreamConsole::PutText(std::string_view text, bool line_ends) {
  std::string cell;
  for (std::size_t at = 0; at < text.size();) {
    if (line_ends && text[at] == '\n') {
      EndRow();
      ++at;
      continue;
    }
    cell.clear();
    const int columns = CharacterColumns(text, at, encoding_);
    at += AppendScreenText(cell, text, at, encoding_, utf8_);
    Put(cell, columns);
  }
  if (out_.size() >= kFlushAt) Flush();
}

void StreamConsole::Write(std::string_view text) { PutText(text, true); }

void StreamConsole::WriteGlyphs(std::string_view text) { PutText(text, false); }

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
ScreenCells StreamConsole::Target() const {
  std::size_t text_end = row_.size();
  while (text_end > 0 && row_[text_end - 1].IsBlank()) --text_end;
  const std::size_t length = std::max(text_end, static_cast<std::size_t>(cursor_ - 1));
  ScreenCells target(row_.begin(), row_.begin() + static_cast<std::ptrdiff_t>(std::min(length, row_.size())));
  target.resize(length);
  return target;
}

void StreamConsole::Emit(const ScreenCells& cells, std::size_t from) { AppendCells(out_, cells, from, cells.size()); }

void StreamConsole::Sync() {
  ScreenCells target = Target();
  const auto starts_with = [](const ScreenCells& whole, const ScreenCells& start) {
    return whole.size() >= start.size() && std::equal(start.begin(), start.end(), whole.begin());
  };
  if (starts_with(target, shown_)) {
    Emit(target, shown_.size());
    shown_ = std::move(target);
    return;
  }
  // Nothing to write when the row shows the same, with only blanks left over behind it.
  if (starts_with(shown_, target) && std::all_of(shown_.begin() + static_cast<std::ptrdiff_t>(target.size()),
                                                 shown_.end(), [](const ScreenCell& cell) { return cell.IsBlank(); })) {
    return;
  }
  out_ += '\r';
  Emit(target, 0);
  if (shown_.size() > target.size()) {
    const std::size_t blanks = shown_.size() - target.size();
    out_.append(blanks, ' ');
    target.resize(shown_.size());
  }
  shown_ = std::move(target);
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
