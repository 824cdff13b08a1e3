#pragma once
// The output of a conversion: a buffer in front of the output sink, and the item count of the
// current output line with the continuation rule (four items to a line, "&" where it goes on).
//
// Written behind, a full buffer goes to the sink on a thread of its own while the conversion fills
// a second one; Flush waits until every byte has reached the sink, so that whatever is written
// elsewhere after it (a message on standard error) comes after the data.

#include <cstddef>
#include <memory>
#include <string_view>

#include "byte_stream.h"
#include "number_text.h"
#include "platform/background_thread.h"

namespace zelmor {

/// Writes output lines of at most four items through a buffer.
class LineWriter {
 public:
  /// The most items of an output line.
  static constexpr int kItemsPerLine = 4;
  /// Room that a value placed at a cursor needs: "&", a line end and kInPlaceRoom bytes.
  static constexpr std::size_t kValueRoom = 2 + kInPlaceRoom;

  /// A writer with a buffer of `capacity` bytes (at least kValueRoom is used); `behind` writes
  /// full buffers on a thread of their own, which looks for the next for `spin_microseconds` before
  /// it sleeps.
  LineWriter(ByteSink& sink, std::size_t capacity, bool behind, int spin_microseconds = 0);

  /// Whether the buffer could be allocated.
  bool allocated() const { return buffer_ != nullptr; }
  /// Whether the current output line holds an item already.
  bool LineHasItems() const { return item_count_ > 1; }

  /// Where the next value goes: kInPlaceRoom writable bytes. PutPlacedValue then completes it.
  char* NextValue() {
    Reserve(kValueRoom);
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

  /// The free part of the buffer and the item count, for a loop that writes many values and line
  /// ends itself: it writes at `at`, keeps kValueRoom free before `end` for each value, and hands
  /// the cursor back with Commit.
  struct Cursor {
    char* at;
    char* end;
    int item_count;  // one more than the items on the current output line
  };
  /// The cursor at the end of what is written, with room for at least one value.
  Cursor Open() {
    Reserve(kValueRoom);
    return {buffer_.get() + length_, buffer_.get() + capacity_, item_count_};
  }
  /// Takes what was written up to the cursor.
  void Commit(const Cursor& cursor) {
    length_ = static_cast<std::size_t>(cursor.at - buffer_.get());
    item_count_ = cursor.item_count;
  }

  /// Writes a value of kValueWidth characters and its blank, with the continuation rule.
  void PutValue(const char* value);
  /// Starts an item by the continuation rule; the caller then writes it with Put and PutBlanks.
  void StartItem();
  /// Writes `bytes` as they are.
  void Put(std::string_view bytes);
  /// Writes `bytes`, complete output lines and the start of one with `item_count` less one items, as
  /// they are; the current line is empty.
  void Append(std::string_view bytes, int item_count);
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
  /// Delivers the buffered output and waits until the sink has taken it; false once the sink has
  /// refused bytes (nothing more is delivered then).
  bool Flush();
  /// Whether the sink has refused bytes, as far as is known yet: a buffer written behind tells at
  /// the next hand-over.
  bool failed() const { return failed_; }
  /// Gives up writing behind, and the memory of its second buffer, and goes on with a buffer of
  /// `capacity` bytes (at least kValueRoom) where it can have one; what is buffered is delivered.
  void Shrink(std::size_t capacity);

 private:
  // The write of one full buffer on the thread.
  struct Delivery final : morvalix::BackgroundThread::Task {
    void Run() override { taken = sink->Write(bytes); }
    ByteSink* sink = nullptr;
    std::string_view bytes;
    bool taken = true;
  };

  void Reserve(std::size_t n) {
    if (capacity_ - length_ < n) HandOver();
  }
  // Sends the buffered output on its way and empties the buffer: written behind when it can be.
  void HandOver();
  // Waits for the buffer written behind, and learns whether the sink took it.
  void Settle();
  // Writes on the caller's thread.
  void Deliver(std::string_view bytes);

  ByteSink& sink_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<char[]> spare_;  // the buffer written behind, or to be filled next
  std::size_t length_ = 0;
  int item_count_ = 1;  // one more than the items already on the current output line
  bool failed_ = false;
  bool behind_;
  bool in_flight_ = false;  // `delivery_` runs or has run on the thread and is not settled
  Delivery delivery_;
  // Last, so that it ends, and waits for its write, before the buffers go.
  morvalix::BackgroundThread thread_;
};

}  // namespace zelmor
