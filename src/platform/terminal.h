#pragma once
// The terminal seam: the byte channel under a console. Bytes out, one byte in with a time limit,
// the screen height, and the undo of every mode change, which the terminal carries out on every
// way out of the program (signals from outside included).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvalix {

/// What a read of one byte found.
enum class ReadStatus {
  Byte,      // a byte arrived
  TimedOut,  // nothing arrived within the time limit
  Relayout,  // the window changed size: lay out again
  Resumed,   // the program came back from a stop: the screen may hold anything, and the
             // cursor stand anywhere, so lay out again from scratch
  Closed,    // the input has ended (end of file, or the terminal is gone)
};

/// The result of Terminal::ReadByte.
struct ReadResult {
  ReadStatus status = ReadStatus::Closed;
  unsigned char byte = 0;
};

/// The byte channel under a console.
class Terminal {
 public:
  virtual ~Terminal() = default;
  /// Writes all of `bytes` at once.
  virtual void Write(std::string_view bytes) = 0;
  /// Waits for one byte, at most `timeout_ms` milliseconds (-1 waits without limit).
  virtual ReadResult ReadByte(int timeout_ms) = 0;
  /// True when the next ReadByte has a byte already read in and will not wait; false when it
  /// may wait (or when the channel cannot tell).
  virtual bool InputPending() const { return false; }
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

/// The bytes that put a terminal back as it was: a line end when a row has been started, then the
/// registered undo bytes in reverse order of registration.
class RestorePlan {
 public:
  /// Adds an undo unless the same bytes are already registered; false when they were.
  bool Register(std::string_view undo_bytes);
  /// Records whether the cursor's row holds output.
  void SetRowStarted(bool started) { row_started_ = started; }
  /// True when the cursor's row holds output.
  bool RowStarted() const { return row_started_; }
  /// The undo bytes, last registered first, without the line end.
  std::string UndoBytes() const;
  /// The whole restore: the line end if needed, then UndoBytes.
  std::string Bytes() const;

 private:
  std::vector<std::string> undo_;
  bool row_started_ = false;
};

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
