#pragma once
// A byte channel and a terminal held in memory: scripted bytes in (each after a delay, in
// milliseconds of a clock that moves only when the console waits), every written byte kept, and,
// for the terminal, the restore plan that a real terminal would carry out.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_channel.h"
#include "platform/restore_plan.h"
#include "platform/terminal.h"

namespace morvalix::testing {

/// The scripted input and the recorded output of `Channel` (ByteChannel or Terminal).
template <class Channel>
class FakeChannel : public Channel {
 public:
  /// Bytes that arrive `delay_ms` after the previous arrival (the first byte; the rest at once).
  void Send(std::string_view bytes, int delay_ms = 0) {
    for (const char c : bytes) {
      arrivals_.push_back({delay_ms, ReadStatus::Byte, static_cast<unsigned char>(c)});
      delay_ms = 0;
    }
  }

  void Write(std::string_view bytes) override {
    written += bytes;
    writes.emplace_back(bytes);
  }
  ReadResult ReadByte(int timeout_ms) override {
    timeouts.push_back(timeout_ms);
    if (arrivals_.empty()) return {ReadStatus::Closed, 0};
    Arrival& next = arrivals_.front();
    if (next.event != ReadStatus::Byte) {
      const ReadStatus event = next.event;
      arrivals_.pop_front();
      return {event, 0};
    }
    if (timeout_ms >= 0 && next.delay_ms > 0 && next.delay_ms >= timeout_ms) {
      next.delay_ms -= timeout_ms;
      return {ReadStatus::TimedOut, 0};
    }
    const unsigned char byte = next.byte;
    arrivals_.pop_front();
    return {ReadStatus::Byte, byte};
  }
  /// A byte is pending when the next arrival is a byte that comes without delay.
  bool InputPending() const override { return !arrivals_.empty() && ArrivedByte(arrivals_.front()); }

  /// The bytes written since the last call.
  std::string TakeWritten() {
    std::string taken = written.substr(taken_);
    taken_ = written.size();
    return taken;
  }

  std::string written;
  std::vector<std::string> writes;  // one entry per Write call
  std::vector<int> timeouts;        // the time limit of every read

 protected:
  struct Arrival {
    int delay_ms;
    ReadStatus event;  // Byte, or the Relayout or Resumed that comes instead of one
    unsigned char byte;
    int rows = 0;  // for a Relayout: the screen's new height (0: as it was)
  };
  static bool ArrivedByte(const Arrival& arrival) { return arrival.event == ReadStatus::Byte && arrival.delay_ms == 0; }
  std::deque<Arrival> arrivals_;

 private:
  std::size_t taken_ = 0;
};

/// The byte channel under a stream console.
using FakeByteChannel = FakeChannel<ByteChannel>;

/// The terminal under a terminal console.
class FakeTerminal : public FakeChannel<Terminal> {
 public:
  /// A resize of the window before the next byte.
  void SendRelayout() { arrivals_.push_back({0, ReadStatus::Relayout, 0}); }
  /// A resize of the window to `new_rows` rows before the next byte: Rows answers `new_rows`
  /// from the time the console reads the event.
  void SendResize(int new_rows) { arrivals_.push_back({0, ReadStatus::Relayout, 0, new_rows}); }

  ReadResult ReadByte(int timeout_ms) override {
    if (!arrivals_.empty() && arrivals_.front().rows > 0) rows = arrivals_.front().rows;
    return FakeChannel<Terminal>::ReadByte(timeout_ms);
  }
  /// A return from a stop before the next byte.
  void SendResume() { arrivals_.push_back({0, ReadStatus::Resumed, 0}); }

  int Rows() override { return rows; }
  void DiscardInput() override {
    ++discards;
    // Bytes already arrived are typed ahead; later ones are still to come.
    while (!arrivals_.empty() && ArrivedByte(arrivals_.front())) arrivals_.pop_front();
  }
  void RegisterUndo(std::string_view undo_bytes) override { plan.Register(undo_bytes); }
  void NoteRowStarted(bool started) override { plan.SetRowStarted(started); }

  RestorePlan plan;
  int rows = 25;
  int discards = 0;
};

}  // namespace morvalix::testing
