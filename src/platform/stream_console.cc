#include "platform/stream_console.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace morvalix {
namespace {

constexpr int kScreenColumns = 80;
constexpr std::size_t kFlushAt = 8192;
constexpr int kEscapeWaitMs = 50;
constexpr ScreenCell kBlankCell;

}  // namespace

StreamConsole::StreamConsole(ByteChannel& streams, bool utf8, bool keyboard)
    : streams_(streams), utf8_(utf8), keyboard_(keyboard) {
  row_.reserve(kScreenColumns);
}

StreamConsole::StreamConsole(std::unique_ptr<ByteChannel> streams, bool utf8, bool keyboard)
    : owned_(std::move(streams)), streams_(*owned_), utf8_(utf8), keyboard_(keyboard) {
  row_.reserve(kScreenColumns);
}

StreamConsole::~StreamConsole() {
  Sync();
  Flush();
}

void StreamConsole::SetTextEncoding(TextEncoding encoding) {
  encoding_ = encoding;
  decoder_.SetTextEncoding(encoding);
}

void StreamConsole::StartScreen(std::string_view banner) {
  if (TargetLength() > 0) EndRow();
  Write(banner);
  EndRow();
}

void StreamConsole::Put(std::string_view cell, int columns) {
  if (columns > 0 && cursor_ + columns - 1 > kScreenColumns) EndRow();
  const auto at = static_cast<std::size_t>(cursor_ - 1);
  // A character may break the wide one before it; a mark of no width joins a character somewhere
  // before the cursor.
  Touch(columns > 0 && at > 0 ? at - 1 : 0);
  PutCell(row_, cursor_, cell, columns);
  cursor_ += columns;
}

void StreamConsole::PutPlain(std::string_view plain) {
  while (!plain.empty()) {
    if (cursor_ > kScreenColumns) EndRow();
    const std::string_view part = plain.substr(0, static_cast<std::size_t>(kScreenColumns + 1 - cursor_));
    const auto at = static_cast<std::size_t>(cursor_ - 1);
    // The run breaks a wide character before it only where it starts on that character's second half.
    Touch(at > 0 && at < row_.size() && row_[at].IsSecondHalf() ? at - 1 : at);
    PutPlainCells(row_, cursor_, part);
    cursor_ += static_cast<int>(part.size());
    plain.remove_prefix(part.size());
  }
}

void StreamConsole::PutText(std::string_view text, bool line_ends) {
  std::string cell;
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t plain = PlainCharacters(text, at); plain > 0) {
      PutPlain(text.substr(at, plain));
      at += plain;
      continue;
    }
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
  if (TargetLength() > 0) EndRow();
  row_.clear();
  shown_length_ = 0;
  changed_ = kUnchanged;
  cursor_ = 1;
}

void StreamConsole::GoToColumn(int column) { cursor_ = std::max(1, column); }

void StreamConsole::Beep() {
  Sync();
  out_ += '\a';
}

std::size_t StreamConsole::TargetLength() const {
  std::size_t text_end = row_.size();
  while (text_end > 0 && row_[text_end - 1].IsBlank()) --text_end;
  return std::max(text_end, static_cast<std::size_t>(cursor_ - 1));
}

const ScreenCell& StreamConsole::RowCell(std::size_t at) const { return at < row_.size() ? row_[at] : kBlankCell; }

const ScreenCell& StreamConsole::ShownCell(std::size_t at) const { return at < changed_ ? RowCell(at) : saved_[at]; }

void StreamConsole::Touch(std::size_t at) {
  if (at >= changed_) return;
  // The cells from `at` up to changed_ are still as shown: they are kept before they change.
  const std::size_t end = std::min(changed_, shown_length_);
  if (saved_.size() < end) saved_.resize(end);
  for (std::size_t i = at; i < end; ++i) saved_[i] = RowCell(i);
  changed_ = at;
}

void StreamConsole::Emit(std::size_t from, std::size_t to) {
  AppendCells(out_, row_, from, to);
  const std::size_t blanks_from = std::max(from, row_.size());
  if (to > blanks_from) out_.append(to - blanks_from, ' ');
}

// The row that shows (TargetLength's columns of row_, blanks beyond its end) is written as
// plain appending when it starts with what the transcript shows; otherwise, unless it shows the
// same with only blanks left over behind it, a carriage return and the row again, with blanks
// over what was shown before.
void StreamConsole::Sync() {
  const std::size_t length = TargetLength();
  const std::size_t shown = shown_length_;
  const std::size_t common = std::min(length, shown);
  std::size_t same = std::min(changed_, common);
  while (same < common && RowCell(same) == saved_[same]) ++same;
  bool again = same < common;
  if (!again && length < shown) {
    for (std::size_t i = length; i < shown && !again; ++i) again = !ShownCell(i).IsBlank();
    if (!again) {
      changed_ = kUnchanged;
      return;
    }
  }
  changed_ = kUnchanged;
  if (!again) {
    Emit(shown, length);
    shown_length_ = length;
    return;
  }
  out_ += '\r';
  Emit(0, length);
  if (shown > length) out_.append(shown - length, ' ');
  shown_length_ = std::max(length, shown);
}

void StreamConsole::EndRow() {
  Sync();
  out_ += '\n';
  row_.clear();
  shown_length_ = 0;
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
