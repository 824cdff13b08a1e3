#pragma once
// The console on plain streams (a keystroke script in, a transcript out): keys are decoded from
// the input bytes as on a terminal, and the output is plain text without escape sequences. The
// console keeps a model of the current row and writes only what changed, before each key is read
// and at each line end: plain appending when the row has only grown at its end, otherwise a
// carriage return and the row again, with blanks over what was shown before. Shown as a terminal
// shows it, the transcript holds every prompt with its final answer. The bytes go out in one
// write whenever a key has to be waited for, so that a script read in at once costs a few
// writes, not one per key. A row of printable ASCII characters only (nearly every row) is kept
// as its bytes, so that it is written, compared and copied as text; the first other character
// turns it into cells for the rest of the row.

#include <deque>
#include <memory>
#include <string>

#include "platform/byte_channel.h"
#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/screen_row.h"

namespace morvalix {

/// The console on plain streams.
class StreamConsole : public Console {
 public:
  /// Writes to and reads from `streams`, which must outlive the console; `utf8` tells whether the
  /// locale's character set is UTF-8, which the text is written in. With `keyboard`, the keys come from a terminal in raw mode rather than
  /// from a script: a lone Esc is one that nothing follows within 50 ms, and the keyboard may be
  /// looked at while the program waits for a file.
  StreamConsole(ByteChannel& streams, bool utf8, bool keyboard = false);
  /// Owns `streams`.
  StreamConsole(std::unique_ptr<ByteChannel> streams, bool utf8, bool keyboard = false);
  /// Writes the current row as far as it has changed, and everything still buffered.
  ~StreamConsole() override;

  void SetTextEncoding(TextEncoding encoding) override;
  void StartScreen(std::string_view banner) override;
  void Write(std::string_view text) override;
  void WriteGlyphs(std::string_view text) override;
  void SetColours(int, int) override {}
  /// A transcript has no screen to measure: the window of a 25-row screen, so that long output
  /// pauses where it does on a full screen.
  int WindowRows() const override { return FullWindowRows; }
  void ClearWindow() override;
  void GoToColumn(int column) override;
  int Column() const override { return cursor_; }
  void SetCursorShape(CursorShape) override {}
  void Beep() override;
  int ReadKey() override;
  /// Does nothing: a script's keys are never typed ahead by mistake.
  void FlushKeyboard() override {}
  bool KeysFromScript() const override { return !keyboard_; }
  int LinesRead() const override { return lines_read_; }
  bool TakeInterrupt() override;

 private:
  // Writes `text` on the row, a "\n" ending the row when `line_ends`.
  void PutText(std::string_view text, bool line_ends);
  // Writes a run of printable ASCII characters on the row, going on on the next row past column 80.
  void PutPlain(std::string_view plain);
  // Writes `part` (printable ASCII, within the row's 80 columns) from `at` (from 0) on a plain row.
  void PutPlainBytes(std::size_t at, std::string_view part);
  void Put(std::string_view cell, int columns);
  // Turns the plain row, and what the transcript shows of it, into cells.
  void MakeCells();
  // Keeps what the transcript shows from `at` (from 0) on, before the cells there may change.
  void Touch(std::size_t at);
  // The cell at `at` (from 0) of the row of cells, a blank beyond its end.
  const ScreenCell& RowCell(std::size_t at) const;
  // The byte at `at` (from 0) of the plain row, a blank beyond its end.
  char RowByte(std::size_t at) const { return at < plain_row_.size() ? plain_row_[at] : ' '; }
  // True when the column at `at` (below shown_length_) of the row as the transcript shows it is blank.
  bool ShownBlank(std::size_t at) const;
  // The first column (from 0) before `to` where the row differs from what the transcript shows;
  // `to` when there is none. Below changed_ the two are the same.
  std::size_t FirstChange(std::size_t to) const;
  // Starts a new, empty row.
  void ClearRow();
  void EndRow();
  void Sync();
  // Appends the cells from `from` up to `to` of the row, blanks beyond its end.
  void Emit(std::size_t from, std::size_t to);
  void Flush();
  // The columns of the row that show: up to the cursor, or to its last character that is not blank.
  std::size_t TargetLength() const;
  void Take(const DecodedKeys& keys);

  std::unique_ptr<ByteChannel> owned_;
  ByteChannel& streams_;
  bool utf8_;
  bool keyboard_;
  TextEncoding encoding_ = TextEncoding::Cp437;
  KeyDecoder decoder_;
  std::deque<int> keys_;
  bool ended_ = false;
  int lines_read_ = 0;
  // The current row as the program has drawn it: while `plain_`, the bytes of plain_row_ (one
  // column each), else the cells of row_.
  bool plain_ = true;
  std::string plain_row_;
  ScreenCells row_;
  int cursor_ = 1;
  // The current row as the transcript shows it: its first shown_length_ columns, those of the
  // row before changed_ and those saved (in saved_plain_ or saved_ as the row is kept) from
  // there on, from changed_ to shown_length_. A Sync after typing at the end of the row, or with
  // nothing written since the last one, so compares and copies next to nothing.
  std::size_t shown_length_ = 0;
  std::size_t changed_ = kUnchanged;
  std::string saved_plain_;
  ScreenCells saved_;
  static constexpr std::size_t kUnchanged = static_cast<std::size_t>(-1);
  std::string out_;
};

}  // namespace morvalix
