#pragma once
// The console on a real terminal: ANSI output in the 80 x 25 layout of the program (the banner on
// rows 1 to 3, rows 4 to 24 scrolling under it), the PC colours, the editor's cursor shapes, the
// program's text (code page 437 or UTF-8) shown in the locale's character set, and keys decoded
// into PC codes.

#include <deque>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/screen_row.h"
#include "platform/terminal.h"

namespace morvalix {

/// How the terminal shows things.
struct TerminalConsoleOptions {
  bool utf8 = true;            // the locale's character set is UTF-8
  bool linux_console = false;  // TERM=linux: its own cursor-shape sequences in place of DECSCUSR
  bool colours = true;         // false when the user has asked for no colours (NO_COLOR)
};

/// The console on a terminal.
class TerminalConsole : public Console {
 public:
  /// Writes to and reads from `terminal`, which must outlive the console.
  TerminalConsole(Terminal& terminal, TerminalConsoleOptions options);
  /// Owns `terminal`: the terminal is restored when the console goes.
  TerminalConsole(std::unique_ptr<Terminal> terminal, TerminalConsoleOptions options);
  /// Writes what is still buffered.
  ~TerminalConsole() override;

  void SetTextEncoding(TextEncoding encoding) override;
  void StartScreen(std::string_view banner) override;
  void Write(std::string_view text) override;
  void WriteGlyphs(std::string_view text) override;
  void SetColours(int foreground, int background) override;
  /// The window of the screen's height as found at StartScreen and at each resize since.
  int WindowRows() const override;
  void ClearWindow() override;
  void GoToColumn(int column) override;
  int Column() const override { return column_; }
  void SetCursorShape(CursorShape shape) override;
  void Beep() override;
  int ReadKey() override;
  void FlushKeyboard() override;
  bool KeysFromScript() const override { return false; }
  int LinesRead() const override { return lines_read_; }
  bool TakeInterrupt() override;

 private:
  // Writes `text` at the cursor, a "\n" ending the row when `line_ends`.
  void PutText(std::string_view text, bool line_ends);
  void Put(std::string_view cell, int columns);
  void Flush();
  void Relayout(bool resumed);
  void WriteBannerRows();
  int MeasureWindowBottom();
  // The last row that output reaches before the screen scrolls.
  int ScrollBottom() const;
  // Ends the cursor's row: the next row, scrolling at the bottom of the window.
  void NextRow();
  // Writes the row being edited again on the cursor's row, erasing what stands below it.
  void RedrawRowBeingEdited();
  std::string ColourSequence(int foreground, int background) const;
  std::string ShapeSequence(CursorShape shape) const;
  int Deliver(const DecodedKeys& keys);
  // Lays the screen out again after a resize or a stop, as the key reader found it.
  void Serve(ReadStatus event);

  std::unique_ptr<Terminal> owned_;
  Terminal& terminal_;
  TerminalConsoleOptions options_;
  KeyDecoder decoder_;
  std::deque<int> keys_;
  int lines_read_ = 0;
  bool ended_ = false;
  std::string out_;
  int column_ = 1;
  TextEncoding encoding_ = TextEncoding::Cp437;
  ScreenCells row_;  // the cursor's row as written, to draw it again after a stop
  bool row_started_ = false;
  int foreground_ = -1;
  int background_ = -1;
  CursorShape shape_ = CursorShape::Default;
  bool screen_started_ = false;
  int screen_rows_ = 0;  // the height found at the last layout; 0 before the first
  int cursor_row_ = 1;   // the screen row of the cursor as the output has moved it
  std::string banner_;
  int banner_foreground_ = -1;
  int banner_background_ = -1;
};

/// The SGR parameter of a palette colour: 30 + n (90 + n for the bright ones) as foreground,
/// 40 + n (100 + n) as background, with the PC order of red and blue turned into ANSI's.
int SgrOfColour(int palette_colour, bool background);

}  // namespace morvalix
