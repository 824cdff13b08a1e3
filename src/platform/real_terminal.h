#pragma once
// The real terminal on standard input and output.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/restore_plan.h"
#include "platform/terminal.h"

namespace morvalix {

/// The real terminal on standard input and output: raw mode (no echo, no line mode, no signals
/// from keys, no flow control, no CR translation; output processing kept), the signal handlers,
/// and the restore on every way out. One may exist at a time.
class RealTerminal : public Terminal {
 public:
  /// Takes over the terminal on `in_fd` and `out_fd`; null when its settings cannot be read.
  static std::unique_ptr<RealTerminal> Open(int in_fd, int out_fd);
  /// Restores the terminal.
  ~RealTerminal() override;
  RealTerminal(const RealTerminal&) = delete;
  RealTerminal& operator=(const RealTerminal&) = delete;

  void Write(std::string_view bytes) override;
  ReadResult ReadByte(int timeout_ms) override;
  bool InputPending() const override { return next_ < buffered_; }
  int Rows() override;
  void DiscardInput() override;
  void RegisterUndo(std::string_view undo_bytes) override;
  void NoteRowStarted(bool started) override;

  /// Undoes every change in reverse order (the undo bytes, raw mode, the signal handlers); the
  /// terminal is then as it was found. Later calls do nothing.
  void Restore();

 private:
  RealTerminal(int in_fd, int out_fd);
  bool TakeOver();
  // What a signal has asked of the key reader since the last read (raw mode comes back after a
  // stop), or nothing.
  std::optional<ReadStatus> TakeSignalEvent();
  void PublishRestoreBytes();

  int in_fd_;
  int out_fd_;
  RestorePlan plan_;
  bool restored_ = false;
  bool raw_ = false;
  bool handlers_ = false;
  unsigned char buffer_[256] = {};
  long buffered_ = 0;
  long next_ = 0;
};

}  // namespace morvalix
