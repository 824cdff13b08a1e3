#pragma once
// The conversion of a data file: a byte scanner over the source that passes the names of
// the first line, drops comments, re-joins continued lines and rewrites every number as an
// 18-character plain decimal value, four items to an output line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "byte_stream.h"

namespace zelmor {

/// How a conversion ended.
enum class Outcome {
  kComplete,        // the whole source was converted
  kValueTooLarge,   // a value was too large; its message was written
  kNotANumber,      // an item after the first line was no number; its message was written
  kOutputFailed,    // the output took not all bytes
  kMessageFailed,   // the message sink took not all bytes of a data message
  kSourceFailed,    // the source could not be read
  kOutOfMemory,     // an item was too long to be held in memory
};

/// Buffer sizes of a conversion; small ones serve tests of the buffer boundaries.
struct BufferSizes {
  std::size_t input = std::size_t{256} << 10;   // grows only for an item longer than this
  std::size_t output = std::size_t{128} << 10;  // at least 82 is used
};

/// Converts the whole source into `output`, writing a data message (which ends the conversion) into `messages`.
Outcome Convert(ByteSource& source, ByteSink& output, ByteSink& messages, BufferSizes sizes = {});

/// Result of converting a text held in memory.
struct TextConversion {
  std::string output;
  std::string messages;
  Outcome outcome = Outcome::kComplete;
};

/// Converts `source`, delivered in reads of at most `chunk` bytes, with the given buffer sizes.
TextConversion ConvertText(std::string_view source, std::size_t chunk = std::size_t{1} << 20,
                           BufferSizes sizes = {});

}  // namespace zelmor
