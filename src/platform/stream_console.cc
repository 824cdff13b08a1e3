#include "platform/stream_console.h"

#include <algorithm>
#include <cstring>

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
  plain_row_.reserve(kScreenColumns);
}

StreamConsole::StreamConsole(std::unique_ptr<ByteChannel> streams, bool utf8, bool keyboard)
    : owned_(std::move(streams)), streams_(*owned_), utf8_(utf8), keyboard_(keyboard) {
  plain_row_.reserve(kScreenColumns);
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
  if (plain_) MakeCells();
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
    if (plain_) {
      if (at == plain_row_.size()) {
        // Appending, the usual case: nothing that shows changes before the row's end.
        if (at < changed_) Touch(at);
        plain_row_.append(part);
      } else {
        PutPlainBytes(at, part);
      }
    } else {
      // The run breaks a wide character before it only where it starts on that character's second half.
      Touch(at > 0 && at < row_.size() && row_[at].IsSecondHalf() ? at - 1 : at);
      PutPlainCells(row_, cursor_, part);
    }
    cursor_ += static_cast<int>(part.size());
    plain.remove_prefix(part.size());
  }
}

void StreamConsole::PutPlainBytes(std::size_t at, std::string_view part) {
  // What the row holds already stays as the transcript shows it: the line editor writes its
  // entry again on every key.
  std::size_t same = 0;
  const std::size_t inside = at < plain_row_.size() ? std::min(part.size(), plain_row_.size() - at) : 0;
  while (same < inside && plain_row_[at + same] == part[same]) ++same;
  if (same == part.size()) return;
  if (at + same < changed_) Touch(at + same);
  if (plain_row_.size() < at + part.size()) plain_row_.resize(at + part.size(), ' ');
  std::memcpy(plain_row_.data() + at + same, part.data() + same, part.size() - same);
}

void StreamConsole::MakeCells() {
  row_.clear();
  for (const char byte : plain_row_) row_.emplace_back(byte);
  // saved_plain_ holds the columns from changed_ to shown_length_ when changed_ is below it.
  if (changed_ < shown_length_) {
    if (saved_.size() < shown_length_) saved_.resize(shown_length_);
    for (std::size_t i = changed_; i < shown_length_; ++i) saved_[i].SetByte(saved_plain_[i]);
  }
  plain_ = false;
}

void StreamConsole::ClearRow() {
  plain_ = true;
  plain_row_.clear();
  row_.clear();
  shown_length_ = 0;
  cursor_ = 1;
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
  ClearRow();
  changed_ = kUnchanged;
}

void StreamConsole::GoToColumn(int column) { cursor_ = std::max(1, column); }

void StreamConsole::Beep() {
  Sync();
  out_ += '\a';
}

std::size_t StreamConsole::TargetLength() const {
  std::size_t text_end = 0;
  if (plain_) {
    const std::size_t last = plain_row_.find_last_not_of(' ');
    text_end = last == std::string::npos ? 0 : last + 1;
  } else {
    text_end = row_.size();
    while (text_end > 0 && row_[text_end - 1].IsBlank()) --text_end;
  }
  return std::max(text_end, static_cast<std::size_t>(cursor_ - 1));
}

const ScreenCell& StreamConsole::RowCell(std::size_t at) const { return at < row_.size() ? row_[at] : kBlankCell; }

bool StreamConsole::ShownBlank(std::size_t at) const {
  if (plain_) return (at < changed_ ? RowByte(at) : saved_plain_[at]) == ' ';
  return (at < changed_ ? RowCell(at) : saved_[at]).IsBlank();
}

std::size_t StreamConsole::FirstChange(std::size_t to) const {
  std::size_t at = std::min(changed_, to);
  if (plain_) {
    while (at < to && RowByte(at) == saved_plain_[at]) ++at;
  } else {
    while (at < to && RowCell(at) == saved_[at]) ++at;
  }
  return at;
}

void StreamConsole::Touch(std::size_t at) {
  if (at >= changed_) return;
  // The columns from `at` up to changed_ are still as shown: they are kept before they change.
  const std::size_t end = std::min(changed_, shown_length_);
  if (plain_) {
    if (saved_plain_.size() < end) saved_plain_.resize(end);
    for (std::size_t i = at; i < end; ++i) saved_plain_[i] = RowByte(i);
  } else {
    if (saved_.size() < end) saved_.resize(end);
    for (std::size_t i = at; i < end; ++i) saved_[i] = RowCell(i);
  }
  changed_ = at;
}

void StreamConsole::Emit(std::size_t from, std::size_t to) {
  const std::size_t size = plain_ ? plain_row_.size() : row_.size();
  if (plain_) {
    if (from < size) out_.append(plain_row_, from, std::min(to, size) - from);
  } else {
    AppendCells(out_, row_, from, to);
  }
  const std::size_t blanks_from = std::max(from, size);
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
  bool again = FirstChange(common) < common;
  if (!again && length < shown) {
    for (std::size_t i = length; i < shown && !again; ++i) again = !ShownBlank(i);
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
  ClearRow();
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
      // A wait of 0 ms does not prove that a sequence is over, so Timeout is not called and the
      // decoder goes on from there at the next read.
      break;
    }
  }
  return TakeCtrlC(keys_);
}

}  // namespace morvalix
