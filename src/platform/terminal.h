#pragma once
// The terminal seam: a byte channel with a screen. Besides bytes in and out, the screen height,
// the discarding of keys typed ahead, and the undo of every mode change, which the terminal
// carries out on every way out of the program (signals from outside included).

#include <string_view>

#include "platform/byte_channel.h"

namespace morvalix {

/// The byte channel under the terminal console.
class Terminal : public ByteChannel {
 public:
  /// The number of rows of the screen (24 when unknown).
  virtual int Rows() = 0;
  /// Discards the bytes typed ahead and not yet read.
  virtual void DiscardInput() = 0;
  /// Registers the bytes that undo a mode change the caller has made (registering the same
  /// bytes again adds nothing); every undo is written, last registered first, on the way out.
  virtual void RegisterUndo(std::string_view undo_bytes) = 0;
  /// Tells whether the cursor's row holds output, so that the way out ends that row first.
  virtual void NoteRowStarted(bool started) = 0;
};

}  // namespace morvalix
