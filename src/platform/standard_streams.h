#pragma once
// Standard input and output as plain byte streams.

#include <string_view>

#include "platform/byte_channel.h"

namespace morvalix {

/// Two file descriptors as plain byte streams under a stream console. The input is read in blocks;
/// once it has ended (end of file, or an input that cannot be read) it stays ended.
class StandardStreams : public ByteChannel {
 public:
  /// Reads from `in_fd` and writes to `out_fd`, which stay open.
  StandardStreams(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}
  void Write(std::string_view bytes) override;
  ReadResult ReadByte(int timeout_ms) override;
  bool InputPending() const override { return next_ < buffered_; }

 private:
  int in_fd_;
  int out_fd_;
  unsigned char buffer_[4096] = {};
  long buffered_ = 0;
  long next_ = 0;
  bool closed_ = false;
};

}  // namespace morvalix
