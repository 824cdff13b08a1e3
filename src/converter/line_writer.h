#pragma once
// The output of a conversion: a buffer in front of the output sink, and the item count of the
// current output line with the continuation rule (four items to a line, "&" where it goes on).

#include <cstddef>
#include <memory>
#include <string_view>

#include "byte_stream.h"
#include "number_text.h"

namespace zelmor {

/// Writes output lines of at most four items through a buffer.
class LineWriter {
 public:
  /// A writer with a buffer of `capacity` bytes (at least kSmallestLineBuffer is used).
  LineWriter(ByteSink& sink, std::size_t capacity);

  /// Whether the buffer could be allocated.
  bool allocated() const { return buffer_ != nullptr; }
  /// Whether the current output line holds an item already.
  bool LineHasItems() const { return item_count_ > 1; }

  /// Where the next value goes: kInPlaceRoom writable bytes. PutPlacedValue then completes it.
  char* NextValue() {
    Reserve(2 + kInPlaceRoom);
    return buffer_.get() + length_ + (item_count_ > kItemsPerLine ? 2 : 0);
  }
  /// Completes the value written at NextValue(): a fifth item on the line first ends the line with
  /// "&" and a line end; the value is followed by a blank.
  void PutPlacedValue() {
    if (item_count_ > kItemsPerLine) EndContinuedLine();
    buffer_[length_ + kValueWidth] = ' ';
    length_ += kValueWidth + 1;
    ++item_count_;
  }
  /// Writes a value of kValueWidth characters and its blank, with the continuation rule.
  void PutValue(const char* value);
  /// Starts an item by the continuation rule; the caller then writes it with Put and PutBlanks.
  void StartItem();
  /// Writes `bytes` as they are.
  void Put(std::string_view bytes);
  /// Writes `n` blanks.
  void PutBlanks(std::size_t n);
  /// Ends the current line with "&" and a line end.
  void EndContinuedLine() {
    Reserve(2);
    buffer_[length_++] = '&';
    buffer_[length_++] = '\n';
    item_count_ = 1;
  }
  /// Ends the current line; the next item is the first of its line.
  void EndLine() {
    Reserve(1);
    buffer_[length_++] = '\n';
    item_count_ = 1;
  }
  /// Delivers the buffered output; false once the sink has refused bytes (nothing more is delivered then).
  bool Flush();
  /// Whether the sink has refused bytes.
  bool failed() const { return failed_; }

 private:
  static constexpr int kItemsPerLine = 4;

  void Reserve(std::size_t n) {
    if (capacity_ - length_ < n) Flush();
  }

  ByteSink& sink_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t length_ = 0;
  int item_count_ = 1;  // one more than the items already on the current output line
  bool failed_ = false;
};

}  // namespace zelmor
