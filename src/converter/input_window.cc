#include "input_window.h"

#include <algorithm>
#include <cstring>

namespace zelmor {
namespace {

constexpr char kEndOfText = 26;  // Ctrl+Z ends the source as it ends a data file

}  // namespace

// The buffer carries kWindowPadding bytes behind its capacity. Only the bytes behind the data
// are cleared, so that memory is touched only as the data fills it.
InputWindow::InputWindow(ByteSource& source, std::size_t capacity, std::size_t largest)
    : source_(source),
      capacity_(std::max<std::size_t>(capacity, 1)),
      largest_(std::max(largest, capacity_)),
      buffer_(static_cast<char*>(std::malloc(capacity_ + kWindowPadding))) {
  if (buffer_) ClearPadding();
}

// The scans may read kWindowPadding bytes past the end of the data: they must be initialised,
// the first of them 0.
void InputWindow::ClearPadding() { std::memset(buffer_.get() + end_, 0, kWindowPadding); }

bool InputWindow::Refill(std::size_t n) {
  while (end_ - next_ < n) {
    if (source_ended_) return false;
    if (next_ > 0) {
      std::memmove(buffer_.get(), buffer_.get() + next_, end_ - next_);
      end_ -= next_;
      next_ = 0;
      ClearPadding();
    }
    if (end_ == capacity_ && !Grow(n)) return false;
    const ReadResult got = source_.Read(buffer_.get() + end_, capacity_ - end_);
    if (got.failed) {
      source_failed_ = true;
      source_ended_ = true;
      return false;
    }
    std::size_t count = std::min(got.count, capacity_ - end_);
    if (count == 0) {
      source_ended_ = true;
      continue;
    }
    if (const void* mark = std::memchr(buffer_.get() + end_, kEndOfText, count)) {
      count = static_cast<std::size_t>(static_cast<const char*>(mark) - (buffer_.get() + end_));
      source_ended_ = true;
    }
    end_ += count;
    ClearPadding();  // its 0 stops the scans at the end of the data
  }
  return true;
}

bool InputWindow::Grow(std::size_t n) {
  // The conversion never asks for more than `largest_` bytes; the limit keeps memory bounded
  // whatever the source holds.
  const std::size_t capacity = std::min(std::max(capacity_ * 2, n), largest_);
  if (capacity <= capacity_) {
    out_of_memory_ = true;
    source_ended_ = true;
    return false;
  }
  if (listener_ != nullptr) listener_->BeforeGrowth();
  // A large block grows where it stands or is moved by the system, without a second copy held.
  char* const larger = static_cast<char*>(std::realloc(buffer_.get(), capacity + kWindowPadding));
  if (larger == nullptr) {
    out_of_memory_ = true;
    source_ended_ = true;
    return false;
  }
  (void)buffer_.release();
  buffer_.reset(larger);
  capacity_ = capacity;
  return true;
}

}  // namespace zelmor
