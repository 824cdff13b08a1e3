// The terminal console. Every escape sequence it writes:
//   ESC [ fg ; bg m    SGR: text and background colour (30-37/90-97 on 40-47/100-107)
//   ESC [ 0 m          SGR: attributes back to the terminal's own (way out)
//   ESC [ H            cursor to row 1, column 1
//   ESC [ 2 J          erase the whole screen
//   ESC [ 4 ; b r      DECSTBM: rows 4 to b (24, or the last row of a smaller screen) scroll
//   ESC [ r            DECSTBM: the whole screen scrolls again (way out)
//   ESC [ 4 ; 1 H      cursor to the first row of the window
//   ESC [ n ; 1 H      cursor to row n (the banner rows, and the cursor's row after a resize
//                      that has made room below the window)
//   ESC [ J            erase from the cursor to the end of the screen (clearing the window, and
//                      after a stop, when the window starts afresh with the row being edited)
//   ESC [ 2 K          erase the cursor's row (rewriting the banner)
//   ESC [ n G          cursor to column n of its row
//   ESC 7, ESC 8       DECSC/DECRC: save and restore the cursor (around the relayout after a
//                      resize and the way out, since DECSTBM moves the cursor home)
//   ESC [ 2 SP q       DECSCUSR: steady block (insert mode)
//   ESC [ 4 SP q       DECSCUSR: steady underline (overwrite mode)
//   ESC [ 0 SP q       DECSCUSR: the terminal's own cursor (elsewhere, and at the way out)
//   ESC [ ? 6 c, ESC [ ? 2 c, ESC [ ? 0 c   the same three shapes on the Linux console
//   ESC [ ? 25 h       show the cursor
// Besides these only text, CR LF and BEL (7) are written. Without colours (NO_COLOR) no colour
// SGR is written at all; the layout, the cursor and its shapes stay as they are.

#include "platform/terminal_console.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace morvalix {
namespace {

constexpr int kScreenColumns = 80;
constexpr int kEscapeWaitMs = 50;
constexpr std::size_t kFlushAt = 8192;

constexpr char kHome[] = "\x1b[H";
constexpr char kEraseScreen[] = "\x1b[2J";
constexpr char kEraseBelow[] = "\x1b[J";
constexpr char kEraseRow[] = "\x1b[2K";
constexpr char kWindowStart[] = "\x1b[4;1H";
constexpr char kSaveCursor[] =
    "\x1b"
    "7";
constexpr char kRestoreCursor[] =
    "\x1b"
    "8";
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kAttributesOff[] = "\x1b[0m";
// The full scroll region, keeping the cursor where it is.
constexpr char kFullScrollRegion[] =
    "\x1b"
    "7"
    "\x1b[r"
    "\x1b"
    "8";

// PC palette order (blue 1, red 4) to ANSI order (red 1, blue 4).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int SgrOfColour(int palette_colour, bool background) {
  const int colour = std::clamp(palette_colour, 0, 15);
  const int ansi = kAnsiOfPc[colour & 7];
  const bool bright = colour >= 8;
  if (background) return (bright ? 100 : 40) + ansi;
  return (bright ? 90 : 30) + ansi;
}

TerminalConsole::TerminalConsole(Terminal& terminal, TerminalConsoleOptions options)
    : terminal_(terminal), options_(options) {}

TerminalConsole::TerminalConsole(std::unique_ptr<Terminal> terminal, TerminalConsoleOptions options)
    : owned_(std::move(terminal)), terminal_(*owned_), options_(options) {}

TerminalConsole::~TerminalConsole() { Flush(); }

std::string TerminalConsole::ColourSequence(int foreground, int background) const {
  if (!options_.colours) return {};
  return "\x1b[" + std::to_string(SgrOfColour(foreground, false)) + ";" +
         std::to_string(SgrOfColour(background, true)) + "m";
}

std::string TerminalConsole::ShapeSequence(CursorShape shape) const {
  switch (shape) {
    case CursorShape::Insert:
      return options_.linux_console ? "\x1b[?6c" : "\x1b[2 q";
    case CursorShape::Overwrite:
      return options_.linux_console ? "\x1b[?2c" : "\x1b[4 q";
    case CursorShape::Default:
      break;
  }
  return options_.linux_console ? "\x1b[?0c" : "\x1b[0 q";
}

int TerminalConsole::MeasureWindowBottom() {
  screen_rows_ = terminal_.Rows();
  return std::min(WindowBottom, screen_rows_);
}

int TerminalConsole::WindowRows() const {
  // Before the screen is laid out nothing pauses; the terminal is asked all the same.
  return WindowRowsOfScreen(screen_rows_ > 0 ? screen_rows_ : terminal_.Rows());
}

void TerminalConsole::WriteBannerRows() {
  std::size_t start = 0;
  for (int row = 0; row < 3; ++row) {
    const std::size_t end = std::min(banner_.find('\n', start), banner_.size());
    out_ += "\x1b[" + std::to_string(row + 1) + ";1H";
    out_ += kEraseRow;
    for (std::size_t i = start; i < end;) i += AppendScreenText(out_, banner_, i, encoding_, options_.utf8);
    start = std::min(end + 1, banner_.size());
  }
}

void TerminalConsole::StartScreen(std::string_view banner) {
  banner_ = std::string(banner);
  banner_foreground_ = foreground_;
  banner_background_ = background_;
  screen_started_ = true;
  terminal_.RegisterUndo(kShowCursor);
  terminal_.RegisterUndo(kFullScrollRegion);
  out_ += kShowCursor;
  out_ += kHome;
  out_ += kEraseScreen;
  WriteBannerRows();
  const int bottom = MeasureWindowBottom();
  // On a screen of four rows or fewer there is no room for a window below the banner.
  if (bottom > WindowTop) out_ += "\x1b[4;" + std::to_string(bottom) + "r";
  out_ += kWindowStart;
  cursor_row_ = std::min(WindowTop, ScrollBottom());
  column_ = 1;
  row_.clear();
  row_started_ = false;
}

void TerminalConsole::Relayout(bool resumed) {
  if (!screen_started_) {
    out_ += ShapeSequence(shape_);
    out_ += kShowCursor;
    if (foreground_ >= 0) out_ += ColourSequence(foreground_, background_);
    return;
  }
  const int rows_before = screen_rows_;
  const int bottom = MeasureWindowBottom();
  // A terminal that grows may pull earlier rows back down from its history, the cursor with
  // them: where that makes room below the window, the cursor may now stand there, where nothing
  // would scroll.
  const bool room_below = screen_rows_ > rows_before && screen_rows_ > WindowBottom;
  if (!resumed && !room_below) out_ += kSaveCursor;
  if (banner_foreground_ >= 0) out_ += ColourSequence(banner_foreground_, banner_background_);
  if (bottom > WindowTop) out_ += "\x1b[4;" + std::to_string(bottom) + "r";
  WriteBannerRows();
  if (resumed) {
    // While the program was stopped others wrote to the screen, and the cursor may stand
    // anywhere, even below the window, where nothing would scroll: the window starts afresh
    // (erased in the colours in use) with the row being edited.
    cursor_row_ = WindowTop;
    RedrawRowBeingEdited();
  } else if (room_below) {
    // The row being edited goes back to the row of the window where it was written.
    RedrawRowBeingEdited();
  } else {
    out_ += kRestoreCursor;
    // A terminal that shrinks keeps the cursor on the screen, pushing the rows above it away.
    cursor_row_ = std::min(cursor_row_, ScrollBottom());
    if (foreground_ >= 0) out_ += ColourSequence(foreground_, background_);
  }
  out_ += ShapeSequence(shape_);
  out_ += kShowCursor;
}

int TerminalConsole::ScrollBottom() const {
  // On a screen of four rows or fewer the whole screen scrolls.
  return screen_rows_ > WindowTop ? std::min(WindowBottom, screen_rows_) : std::max(1, screen_rows_);
}

void TerminalConsole::RedrawRowBeingEdited() {
  if (foreground_ >= 0) out_ += ColourSequence(foreground_, background_);
  out_ += "\x1b[" + std::to_string(cursor_row_) + ";1H";
  out_ += kEraseBelow;
  AppendCells(out_, row_, 0, row_.size());
  out_ += "\x1b[" + std::to_string(column_) + "G";
}

void TerminalConsole::NextRow() {
  out_ += "\r\n";
  column_ = 1;
  row_.clear();
  cursor_row_ = std::min(cursor_row_ + 1, ScrollBottom());
}

void TerminalConsole::SetTextEncoding(TextEncoding encoding) {
  encoding_ = encoding;
  decoder_.SetTextEncoding(encoding);
}

void TerminalConsole::Put(std::string_view cell, int columns) {
  // A row of the screen holds 80 columns; a wider terminal must not run on past them.
  if (columns > 0 && column_ + columns - 1 > kScreenColumns) NextRow();
  out_ += cell;
  PutCell(row_, column_, cell, columns);
  column_ += columns;
  row_started_ = true;
}

void TerminalConsole::PutText(std::string_view text, bool line_ends) {
  std::string cell;
  for (std::size_t at = 0; at < text.size();) {
    if (line_ends && text[at] == '\n') {
      NextRow();
      row_started_ = false;
      ++at;
      continue;
    }
    cell.clear();
    const int columns = CharacterColumns(text, at, encoding_);
    at += AppendScreenText(cell, text, at, encoding_, options_.utf8);
    Put(cell, columns);
  }
  if (out_.size() >= kFlushAt) Flush();
}

void TerminalConsole::Write(std::string_view text) { PutText(text, true); }

void TerminalConsole::WriteGlyphs(std::string_view text) { PutText(text, false); }

void TerminalConsole::SetColours(int foreground, int background) {
  if (foreground == foreground_ && background == background_) return;
  foreground_ = foreground;
  background_ = background;
  if (!options_.colours) return;
  terminal_.RegisterUndo(kAttributesOff);
  out_ += ColourSequence(foreground, background);
}

void TerminalConsole::ClearWindow() {
  out_ += kWindowStart;
  out_ += kEraseBelow;
  cursor_row_ = std::min(WindowTop, ScrollBottom());
  column_ = 1;
  row_.clear();
  row_started_ = false;
}

void TerminalConsole::GoToColumn(int column) {
  column = std::max(1, column);
  out_ += "\x1b[" + std::to_string(column) + "G";
  column_ = column;
}

void TerminalConsole::SetCursorShape(CursorShape shape) {
  terminal_.RegisterUndo(ShapeSequence(CursorShape::Default));
  shape_ = shape;
  out_ += ShapeSequence(shape);
}

void TerminalConsole::Beep() { out_ += '\a'; }

void TerminalConsole::Flush() {
  terminal_.NoteRowStarted(row_started_);
  if (out_.empty()) return;
  terminal_.Write(out_);
  out_.clear();
}

int TerminalConsole::Deliver(const DecodedKeys& keys) {
  for (const int code : keys.Codes()) keys_.push_back(code);
  if (keys_.empty()) return KeyEndOfInput;
  const int code = keys_.front();
  keys_.pop_front();
  // The code after an extended key's 0 is its scan code, and no scan code is 13.
  if (code == key::Enter) ++lines_read_;
  return code;
}

int TerminalConsole::ReadKey() {
  if (!keys_.empty()) return Deliver({});
  if (ended_) return KeyEndOfInput;
  Flush();
  for (;;) {
    const ReadResult read = terminal_.ReadByte(decoder_.Idle() ? -1 : kEscapeWaitMs);
    switch (read.status) {
      case ReadStatus::Byte: {
        const DecodedKeys keys = decoder_.Feed(read.byte);
        if (keys.count > 0) return Deliver(keys);
        break;
      }
      case ReadStatus::TimedOut: {
        const DecodedKeys keys = decoder_.Timeout();
        if (keys.count > 0) return Deliver(keys);
        break;
      }
      case ReadStatus::Relayout:
      case ReadStatus::Resumed:
        Serve(read.status);
        break;
      case ReadStatus::Closed:
        ended_ = true;
        return Deliver(decoder_.Timeout());
    }
  }
}

void TerminalConsole::Serve(ReadStatus event) {
  Relayout(event == ReadStatus::Resumed);
  Flush();
}

bool TerminalConsole::TakeInterrupt() {
  Flush();
  // Every byte that has arrived is decoded now; a sequence still pending waits for the next read.
  for (bool more = !ended_; more;) {
    const ReadResult read = terminal_.ReadByte(0);
    switch (read.status) {
      case ReadStatus::Byte: {
        const DecodedKeys keys = decoder_.Feed(read.byte);
        for (const int code : keys.Codes()) keys_.push_back(code);
        break;
      }
      case ReadStatus::Relayout:
      case ReadStatus::Resumed:
        Serve(read.status);
        break;
      case ReadStatus::Closed: {
        ended_ = true;
        const DecodedKeys keys = decoder_.Timeout();
        for (const int code : keys.Codes()) keys_.push_back(code);
        more = false;
        break;
      }
      case ReadStatus::TimedOut:
        more = false;
        break;
    }
  }
  return TakeCtrlC(keys_);
}

void TerminalConsole::FlushKeyboard() {
  keys_.clear();
  decoder_.Reset();
  terminal_.DiscardInput();
}

}  // namespace morvalix
