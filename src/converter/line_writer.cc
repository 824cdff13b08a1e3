/*
 * Gathers output in one buffer that goes to the sink when the next piece does not fit; after a
 * refused write, later output is dropped.
 */
#include "line_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "number_text.h"

namespace zelmor {
namespace {

// A placed value may take "&", a line end and kInPlaceRoom bytes.
constexpr std::size_t kSmallestLineBuffer = 2 + kInPlaceRoom;

}  // namespace

LineWriter::LineWriter(ByteSink& sink, std::size_t capacity)
    : sink_(sink), capacity_(std::max(capacity, kSmallestLineBuffer)), buffer_(new (std::nothrow) char[capacity_]) {}

void LineWriter::PutValue(const char* value) {
  // On a full line NextValue leaves two bytes free for the "&" and line end that PutPlacedValue
  // adds.
  std::memcpy(NextValue(), value, kValueWidth);
  PutPlacedValue();
}

void LineWriter::PutBlanks(std::size_t n) {
  while (n > 0) {
    // From empty at capacity 98, 200 blanks go as 98, 98 and 4.
    Reserve(std::min(n, capacity_));
    const std::size_t blanks = std::min(n, capacity_ - length_);
    std::memset(buffer_.get() + length_, ' ', blanks);
    length_ += blanks;
    n -= blanks;
  }
}

void LineWriter::StartItem() {
  if (item_count_ > kItemsPerLine) {
    Reserve(2);
    EndContinuedLine();
  }
  ++item_count_;
}

void LineWriter::Put(std::string_view bytes) {
  if (capacity_ - length_ < bytes.size()) {
    Flush();
    if (bytes.size() > capacity_) {  // only a long name
      // Flush has just emptied the buffer, so the bytes stay in order.
      if (!failed_ && !sink_.Write(bytes)) failed_ = true;
      return;
    }
  }
  bytes.copy(buffer_.get() + length_, bytes.size());
  length_ += bytes.size();
}

bool LineWriter::Flush() {
  if (length_ > 0 && !failed_ && !sink_.Write(std::string_view(buffer_.get(), length_))) failed_ = true;
  // Emptied even after a failure, so Reserve still makes room.
  length_ = 0;
  return !failed_;
}

}  // namespace zelmor
