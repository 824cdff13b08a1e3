#pragma once
// The two ends of a conversion: where source bytes come from and where output bytes go.

#include <cstddef>
#include <string_view>

namespace zelmor {

/// What one read from a source gave.
struct ReadResult {
  std::size_t count = 0;  // bytes delivered; 0 at the end of the source
  bool failed = false;    // the source could not be read
};

/// A supplier of source bytes.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Delivers up to `capacity` bytes into `into`; a count of 0 means the source has ended.
  virtual ReadResult Read(char* into, std::size_t capacity) = 0;
};

/// A receiver of output bytes.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Takes all of `bytes`; false when they could not all be delivered.
  virtual bool Write(std::string_view bytes) = 0;
};

}  // namespace zelmor
