/*
 * Collects output in one buffer and passes it to the sink when the next bytes do not fit, either
 * directly or by giving the full buffer to the thread and filling the spare. At most one buffer is
 * in flight: HandOver and Flush settle it first, which keeps the bytes in order. After the first
 * refusal failed_ stays set and later output is dropped.
 */
#include "line_writer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace zelmor {

LineWriter::LineWriter(ByteSink& sink, std::size_t capacity, bool behind, int spin_microseconds)
    : sink_(sink),
      capacity_(std::max(capacity, kValueRoom)),
      buffer_(new (std::nothrow) char[capacity_]),
      behind_(behind),
      thread_(spin_microseconds) {
  delivery_.sink = &sink_;
}

void LineWriter::PutValue(const char* value) {
  std::memcpy(NextValue(), value, kValueWidth);
  PutPlacedValue();
}

void LineWriter::PutBlanks(std::size_t n) {
  while (n > 0) {
    // An empty buffer of 1000 bytes takes 2500 blanks as 1000, 1000 and 500.
    Reserve(std::min(n, capacity_));
    const std::size_t blanks = std::min(n, capacity_ - length_);
    std::memset(buffer_.get() + length_, ' ', blanks);
    length_ += blanks;
    n -= blanks;
  }
}

void LineWriter::StartItem() {
  // A count of 5 means that four items already stand on the line.
  if (item_count_ > kItemsPerLine) {
    Reserve(2);
    EndContinuedLine();
  }
  ++item_count_;
}

void LineWriter::Put(std::string_view bytes) {
  if (capacity_ - length_ < bytes.size()) {
    if (bytes.size() > capacity_) {  // only a long name: written at once, after all before it
      if (Flush()) Deliver(bytes);
      return;
    }
    HandOver();
  }
  bytes.copy(buffer_.get() + length_, bytes.size());
  length_ += bytes.size();
}

void LineWriter::Append(std::string_view bytes, int item_count) {
  while (!bytes.empty()) {
    if (length_ == capacity_) HandOver();
    const std::size_t taken = std::min(bytes.size(), capacity_ - length_);
    bytes.copy(buffer_.get() + length_, taken);
    length_ += taken;
    bytes.remove_prefix(taken);
  }
  item_count_ = item_count;
}

void LineWriter::Settle() {
  if (!in_flight_) return;
  // The thread sets `taken`, so it is read only after the wait.
  thread_.Wait();
  in_flight_ = false;
  if (!delivery_.taken) failed_ = true;
}

void LineWriter::Deliver(std::string_view bytes) {
  if (!bytes.empty() && !failed_ && !sink_.Write(bytes)) failed_ = true;
}

void LineWriter::HandOver() {
  Settle();
  const std::string_view bytes(buffer_.get(), length_);
  // Emptied even after a failure, so that callers still get the room they reserved.
  length_ = 0;
  if (bytes.empty() || failed_) return;
  // The second buffer is made at the first hand-over, so that a short output needs one only.
  if (behind_ && !spare_) spare_.reset(new (std::nothrow) char[capacity_]);
  if (!spare_) {
    Deliver(bytes);
    return;
  }
  delivery_.bytes = bytes;
  delivery_.taken = true;
  in_flight_ = true;
  thread_.Start(delivery_);
  // The thread still reads the old buffer, now in spare_, which is not filled before the next
  // hand-over settles.
  std::swap(buffer_, spare_);
}

void LineWriter::Shrink(std::size_t capacity) {
  // Leaves nothing in flight or buffered, so both buffers can go without a copy.
  Flush();
  behind_ = false;
  spare_.reset();
  capacity = std::max(capacity, kValueRoom);
  if (capacity >= capacity_) return;
  std::unique_ptr<char[]> smaller(new (std::nothrow) char[capacity]);
  if (!smaller) return;  // the buffer it has stays
  buffer_ = std::move(smaller);
  capacity_ = capacity;
}

bool LineWriter::Flush() {
  Settle();
  Deliver(std::string_view(buffer_.get(), length_));
  length_ = 0;
  return !failed_;
}

}  // namespace zelmor
