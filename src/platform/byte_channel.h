#pragma once
// The byte channel under a console: bytes out, and one byte in with a time limit.

#include <string_view>

namespace morvalix {

/// What a read of one byte found.
enum class ReadStatus {
  Byte,      // a byte arrived
  TimedOut,  // nothing arrived within the time limit
  Relayout,  // (a terminal only) the window changed size: lay out again
  Resumed,   // (a terminal only) the program came back from a stop: the screen may hold
             // anything, and the cursor stand anywhere, so lay out again from scratch
  Closed,    // the input has ended (end of file, or the terminal is gone)
};

/// The result of ByteChannel::ReadByte.
struct ReadResult {
  ReadStatus status = ReadStatus::Closed;
  unsigned char byte = 0;
};

/// Bytes out and bytes in.
class ByteChannel {
 public:
  virtual ~ByteChannel() = default;
  /// Writes all of `bytes` at once.
  virtual void Write(std::string_view bytes) = 0;
  /// Waits for one byte, at most `timeout_ms` milliseconds (-1 waits without limit).
  virtual ReadResult ReadByte(int timeout_ms) = 0;
  /// True when the next ReadByte has a byte already read in and will not wait; false when it
  /// may wait.
  virtual bool InputPending() const = 0;
};

}  // namespace morvalix
