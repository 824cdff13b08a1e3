// Random bytes and timeouts into the key decoder. Every delivered code must be a PC code: an
// ordinary key from 1 to 255, or 0 followed in the same delivery by a scan code from 1 to 255;
// a step delivers codes exactly when it says Key, and after a timeout nothing is pending.
//
// Input: bytes as the terminal sends them, except that 0xFF 0x00 stands for a timeout (0xFF
// followed by anything else is that byte, then the next).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/key_decoder.h"

namespace {

void Check(const morvalix::DecodedKeys& keys) {
  using morvalix::DecodeOutcome;
  if (keys.count < 0 || keys.count > static_cast<int>(keys.codes.size())) std::abort();
  if ((keys.outcome == DecodeOutcome::Key) != (keys.count > 0)) std::abort();
  for (int i = 0; i < keys.count; ++i) {
    const int code = keys.codes[static_cast<std::size_t>(i)];
    if (code < 0 || code > 255) std::abort();
    if (code == 0) {
      // The scan code comes with its 0, never in a later delivery.
      if (i + 1 >= keys.count) std::abort();
      const int scan = keys.codes[static_cast<std::size_t>(++i)];
      if (scan < 1 || scan > 255) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvalix::KeyDecoder decoder;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0x00) {
      ++i;
      Check(decoder.Timeout());
      if (!decoder.Idle()) std::abort();
      continue;
    }
    const morvalix::DecodedKeys keys = decoder.Feed(data[i]);
    Check(keys);
    if (keys.outcome == morvalix::DecodeOutcome::NeedMore && decoder.Idle()) std::abort();
  }
  // The end of the input: whatever is pending comes out as keys.
  Check(decoder.Timeout());
  if (!decoder.Idle()) std::abort();
  return 0;
}
