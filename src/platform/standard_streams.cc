/*
 * Hands out input bytes one at a time from a block and reads the next block only when next_ has
 * caught up with buffered_; output is passed on at once.
 */
#include "platform/standard_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/write_all.h"

namespace morvalix {

void StandardStreams::Write(std::string_view bytes) { WriteAll(out_fd_, bytes); }

ReadResult StandardStreams::ReadByte(int timeout_ms) {
  if (next_ < buffered_) return {ReadStatus::Byte, buffer_[next_++]};
  if (closed_) return {ReadStatus::Closed, 0};
  for (;;) {
    // A negative timeout skips the poll, so the read below waits as long as it takes; 0 only looks
    // at what is there.
    if (timeout_ms >= 0) {
      struct pollfd fd = {in_fd_, POLLIN, 0};
      const int ready = poll(&fd, 1, timeout_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return {ReadStatus::TimedOut, 0};
    }
    const ssize_t n = read(in_fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      buffered_ = static_cast<long>(n);
      next_ = 1;
      return {ReadStatus::Byte, buffer_[0]};
    }
    if (n < 0 && errno == EINTR) continue;
    // End of input, or an input that cannot be read: the input has ended for good.
    closed_ = true;
    return {ReadStatus::Closed, 0};
  }
}

}  // namespace morvalix
