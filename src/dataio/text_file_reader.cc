#include "dataio/text_file_reader.h"

#include <algorithm>
#include <cstring>

namespace morvalix {

TextState TextFileReader::Fill() {
  if (failed_) return abandoned_ ? TextState::Abandoned : TextState::ReadError;
  if (ended_) return TextState::AtEnd;
  if (position_ == filled_) {
    const long n = file_.Read(buffer_.get(), kBufferSize);
    if (n < 0) {
      failed_ = true;
      abandoned_ = n == InputFile::kAbandoned;
      return abandoned_ ? TextState::Abandoned : TextState::ReadError;
    }
    position_ = 0;
    filled_ = n > static_cast<long>(kBufferSize) ? kBufferSize : static_cast<std::size_t>(n);
    bytes_read_ += static_cast<std::int64_t>(filled_);
    const void* const ctrl_z = std::memchr(buffer_.get(), kCtrlZ, filled_);
    ctrl_z_ = ctrl_z != nullptr ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - buffer_.get()) : filled_;
    if (filled_ == 0) {
      // A file that ends before the size it had when opened was cut short: its data is incomplete.
      if (bytes_read_ < expected_size_) {
        failed_ = true;
        return TextState::ReadError;
      }
      ended_ = true;
      return TextState::AtEnd;
    }
  }
  if (buffer_[position_] == kCtrlZ) {
    ended_ = true;
    return TextState::AtEnd;
  }
  return TextState::More;
}

TextState TextFileReader::State() { return Fill(); }

TextLine TextFileReader::ReadLine() {
  // Most lines lie whole in the buffer before its first Ctrl+Z: they are found in one search,
  // as the loop below finds them.
  if (!skipping_ && !failed_ && !ended_ && position_ < ctrl_z_) {
    const char* const begin = buffer_.get() + position_;
    const std::size_t room = std::min(MaxLineLength + 2, ctrl_z_ - position_);
    if (const auto* line_end = static_cast<const char*>(std::memchr(begin, '\n', room))) {
      ++lines_read_;
      const auto taken = static_cast<std::size_t>(line_end - begin);
      position_ += taken + 1;
      const std::size_t size = taken > 0 && line_end[-1] == '\r' ? taken - 1 : taken;
      return TextLine{std::string_view(begin, std::min(size, MaxLineLength)), false};
    }
  }
  if (skipping_ && !SkipRestOfLine()) return TextLine{{}, true};
  if (Fill() == TextState::More) ++lines_read_;
  std::size_t length = 0;  // characters of the line so far, up to two past the kept ones
  bool last_was_cr = false;
  for (;;) {
    const TextState state = Fill();
    if (state == TextState::ReadError || state == TextState::Abandoned) return TextLine{{}, true};
    if (state == TextState::AtEnd) break;
    // The buffered bytes up to a line end or a Ctrl+Z go in one step; a Ctrl+Z is left in place
    // for Fill to end the text at. Past the kept characters and a CR that may belong to the line
    // end, the line is known to be too long. Its rest is skipped only when the next line is asked
    // for: a device that sends bytes without end and never a line end (/dev/zero) must not hold
    // the program here.
    const std::size_t room = MaxLineLength + 2 - length;
    // The search for the line end stops at the buffer's first Ctrl+Z, found once for the buffer.
    const char* const begin = buffer_.get() + position_;
    const char* const end = buffer_.get() + std::min({filled_, position_ + room, ctrl_z_});
    const auto* line_end = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
    const char* const stop = line_end != nullptr ? line_end : end;
    const auto taken = static_cast<std::size_t>(stop - begin);
    if (length == 0 && stop == line_end) {
      // The whole line is in the buffer, which stays as it is until the next call: no copy.
      position_ += taken + 1;
      const std::size_t size = taken > 0 && stop[-1] == '\r' ? taken - 1 : taken;
      return TextLine{std::string_view(begin, std::min(size, MaxLineLength)), false};
    }
    if (length < MaxLineLength) std::copy_n(begin, std::min(taken, MaxLineLength - length), line_.begin() + length);
    if (taken > 0) last_was_cr = stop[-1] == '\r';
    length += taken;
    position_ += taken;
    if (stop != end && *stop == '\n') {
      ++position_;
      // The CR before the LF is part of the line end, not of the line.
      if (last_was_cr) --length;
      break;
    }
    if (length == MaxLineLength + 2) {
      skipping_ = true;
      break;
    }
  }
  return TextLine{std::string_view(line_.data(), length < MaxLineLength ? length : MaxLineLength), false};
}

bool TextFileReader::SkipRestOfLine() {
  skipping_ = false;
  for (;;) {
    const TextState state = Fill();
    if (state == TextState::ReadError || state == TextState::Abandoned) return false;
    if (state == TextState::AtEnd) return true;
    if (buffer_[position_++] == '\n') return true;
  }
}

}  // namespace morvalix
