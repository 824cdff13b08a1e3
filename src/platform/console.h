#pragma once
// The console: the screen and keyboard of the program, behind one small interface.
// Every dialog writes and reads through it; the terminal console, the stream console
// and the test console implement it.

#include <string_view>

#include "platform/text_encoding.h"

namespace morvalix {

/// Palette numbers of the 16-colour text screen.
enum PaletteColour : int {
  Black = 0,
  Blue = 1,
  Green = 2,
  Cyan = 3,
  Red = 4,
  Magenta = 5,
  Brown = 6,
  LightGrey = 7,
  DarkGrey = 8,
  LightBlue = 9,
  LightGreen = 10,
  LightCyan = 11,
  LightRed = 12,
  LightMagenta = 13,
  Yellow = 14,
  White = 15,
};

/// The editor's two cursor shapes and the terminal's own.
enum class CursorShape { Insert, Overwrite, Default };

/// ReadKey's result when the input has ended (only a stream console ends).
inline constexpr int KeyEndOfInput = -1;

/// The working window under the three banner rows: rows 4 to 24 of the screen.
inline constexpr int WindowTop = 4;
inline constexpr int WindowBottom = 24;
/// The rows of the working window on a screen of 25 rows or more (and of a console that has no
/// screen to measure, such as a transcript).
inline constexpr int FullWindowRows = WindowBottom - WindowTop + 1;

/// The rows that output scrolls in on a screen of `screen_rows` rows: the working window, which
/// ends at the screen's last row when that comes before row 24; on a screen of four rows or fewer,
/// where no window fits below the banner, the whole screen scrolls (at least one row).
constexpr int WindowRowsOfScreen(int screen_rows) {
  if (screen_rows <= WindowTop) return screen_rows < 1 ? 1 : screen_rows;
  return (screen_rows < WindowBottom ? screen_rows : WindowBottom) - WindowTop + 1;
}

/// PC key codes as the key tables use them.
namespace key {
inline constexpr int CtrlC = 3, BackSpace = 8, Tab = 9, Enter = 13, Esc = 27;
inline constexpr int Extended = 0;  // followed by a scan code
// Scan codes of extended keys.
inline constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
inline constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81;
inline constexpr int Insert = 82, Delete = 83, F11 = 133, F12 = 134;
// A sequence that names no key of the table: delivered as 0 and this scan code, which nothing serves.
inline constexpr int Unknown = 255;
}  // namespace key

/// The screen and keyboard of the program. Its text is code page 437 until SetTextEncoding says
/// otherwise.
class Console {
 public:
  virtual ~Console() = default;

  /// Sets the encoding of the program's text that the console writes and that typed characters
  /// go into: called once, before anything but a command-line error has been written.
  virtual void SetTextEncoding(TextEncoding encoding) = 0;

  /// Clears the screen, writes the three banner rows (code page 437, rows separated by "\n")
  /// and makes rows 4 to 24 the scrolling window with the cursor on row 4.
  virtual void StartScreen(std::string_view banner) = 0;
  /// Writes the program's own text at the cursor (in the text's encoding), each character in as
  /// many columns as it takes (AppendScreenText). "\n" ends the row; every other character below
  /// 32, and 127, is shown as its code page 437 glyph, so that nothing written steers the screen.
  virtual void Write(std::string_view text) = 0;
  /// Writes text from outside the program (a name, an entry, an answer) at the cursor with every
  /// control character shown as its glyph, "\n" too: such text never ends the row.
  virtual void WriteGlyphs(std::string_view text) = 0;
  /// Sets the text colour and the background colour (palette numbers).
  virtual void SetColours(int foreground, int background) = 0;
  /// The rows that output scrolls in now (WindowRowsOfScreen of the screen's height): long
  /// output pauses before more lines than these would push a line away unseen. After a resize the
  /// answer changes once the console has next read the keys or looked at them.
  virtual int WindowRows() const = 0;
  /// Clears the working window (the banner stays) and puts the cursor on its first row.
  virtual void ClearWindow() = 0;
  /// Moves the cursor to `column` (counted from 1) of the current row.
  virtual void GoToColumn(int column) = 0;
  /// The cursor's column (counted from 1) on the current row.
  virtual int Column() const = 0;
  /// Shows the cursor in the given shape.
  virtual void SetCursorShape(CursorShape shape) = 0;
  /// Sounds the warning beep.
  virtual void Beep() = 0;
  /// Waits for a key and returns its PC code: an ordinary key as one code (a typed character as
  /// the KeyDecoder gives it for the text's encoding), an extended key as 0 followed, at the next
  /// call, by its scan code; KeyEndOfInput once the input has ended.
  virtual int ReadKey() = 0;
  /// Discards keys typed ahead and not yet read.
  virtual void FlushKeyboard() = 0;
  /// True when the keys come from a script (a file or a pipe) rather than from someone at a
  /// keyboard, who sees each answer while typing it.
  virtual bool KeysFromScript() const = 0;
  /// How many Enter keys have been read so far: after an answer, the line of a script that it
  /// came from.
  virtual int LinesRead() const = 0;
  /// Looks at the keyboard without waiting, for a wait that is not a wait for a key: true when
  /// Ctrl+C has been pressed, which is then taken together with the keys typed before it; other
  /// keys stay to be read. Always false when the keys come from a script.
  virtual bool TakeInterrupt() = 0;
};

/// Writes one message line that shows text from outside (a name, an answer): `line` glyph for
/// glyph, then the row's end.
inline void WriteLine(Console& console, std::string_view line) {
  console.WriteGlyphs(line);
  console.Write("\n");
}

}  // namespace morvalix
