#pragma once
// The report writers: the destination of listings and saves, items placed ColumnsPerRow to a line,
// lines counted for the screenful pause, the two field formatters, and the message of a write
// error. Every writer that may end the program returns Flow::End after writing what that way out
// writes; the caller then returns at once. A write error stops the writers in the same way, after
// its message: ReportFile::WriteFailed tells it apart, and the caller decides what follows.

#include <memory>
#include <string>
#include <string_view>

#include "dialogs/interaction.h"
#include "platform/file_system.h"

namespace morvalix {

/// The lines written since the last screenful pause; each listing or save keeps its own, from 0.
struct LineCounter {
  int count = 0;
  /// The lines since a full screen's last pause, where it differs from `count` on a smaller
  /// window (the record of a session keeps to a full screen's pauses).
  int full_screen_count = 0;
};

/// A screenful of a full screen: the pause comes when the line counter passes this. On a smaller
/// window a page holds no more lines than there are rows above the pause prompt's own, so that
/// none has scrolled away when the pause comes; output to a file or a device keeps the full
/// screenful.
inline constexpr int LinesBeforePause = 17;

/// The field width and the decimals of the numbers in the listing and in a saved data set.
inline constexpr int NumberFieldWidth = 12;
inline constexpr int NumberDecimals = 3;

/// The report destination: the screen (through the Console) or a file or device opened for
/// writing. It starts on the screen, and Close always brings it back there.
class ReportFile {
 public:
  /// A report on the screen of `io`, writing `columns_per_row` items per line (1 to 15; below 1 counts as 1).
  ReportFile(Interaction& io, int columns_per_row);
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile();

  /// Binds the report to the screen, dropping a file that was left open without Close.
  void BindToScreen();
  /// Binds the report to `file`, an output already opened, which the report takes; a null file
  /// leaves the report on the screen.
  void Bind(std::unique_ptr<OutputFile> file);
  /// Finishes a bound file and binds the report to the screen again; false when the file could not
  /// be finished (FileStatus tells what became of it). On the screen there is nothing to finish:
  /// true.
  bool Close();
  /// What became of the file bound last: as it stands while it is bound, as Close left it after;
  /// Pending when no file has been bound.
  OutputStatus FileStatus() const;
  /// True once a write to the bound file has failed: the writers have stopped with Flow::End
  /// (after the message of ReportWriteFailure, unless the wait for the file was given up at the
  /// abort question, which has ended the program).
  bool WriteFailed() const { return write_failed_; }

  /// True while the report goes to a file or a device: lines end in CR LF and nothing pauses.
  bool OutputToFile() const { return file_ != nullptr; }
  /// The items per line of WriteReportItem and EndReportRow.
  int ColumnsPerRow() const { return columns_per_row_; }
  /// The console, clock and start time behind the report.
  Interaction& io() const { return io_; }

  /// Writes the text without a line end (on the screen every byte of it as its glyph); false when
  /// the write failed.
  bool Write(std::string_view text);
  /// Ends the line: CR LF in a file, a line end on the screen; false when the write failed.
  bool EndLine();
  /// The line end that EndLine writes: CR LF in a file, "\n" on the screen.
  std::string_view LineEnd() const;

 private:
  Interaction& io_;
  int columns_per_row_;
  std::unique_ptr<OutputFile> file_;
  OutputStatus closed_status_;
  bool write_failed_ = false;
};

/// The text preceded by (width - length) blanks; a text longer than the width gives width stars.
std::string RightAlignField(std::string_view text, int width);

/// A text longer than the width gives width stars with "." at position width - decimals (from 1);
/// any other text is returned unchanged.
std::string NumberFieldOverflow(std::string_view text, int width, int decimals);

/// Writes the text and a line end to the report, then counts the line (with the screenful pause).
[[nodiscard]] Flow WriteReportLine(ReportFile& report, std::string_view text, LineCounter& counter);

/// Writes the text to the report; after an item whose number is a multiple of ColumnsPerRow,
/// ends the line and counts it.
[[nodiscard]] Flow WriteReportItem(ReportFile& report, int item, std::string_view text, LineCounter& counter);

/// The items of a line of the screen's listings.
inline constexpr int ScreenItemsPerLine = 6;

/// Writes a line of screen items gathered in `line` (at most ScreenItemsPerLine) and ends it,
/// counting it and pausing after a screenful as every screen output does. `line` is left empty,
/// its room kept for the next line.
[[nodiscard]] Flow WriteScreenLine(Interaction& io, std::string& line, LineCounter& counter);

/// Ends the unfinished line of a row of `item_count` items on the report and counts it; does
/// nothing when the count is a multiple of ColumnsPerRow (the last item has ended the line).
[[nodiscard]] Flow EndReportRow(ReportFile& report, int item_count, LineCounter& counter);

/// The screenful pause: the counter goes back to 0 and, unless the output goes to a file, the
/// keys typed ahead are discarded and "ENTER TO CONTINUE: " waits for Enter; Ctrl+C there asks
/// whether to abort, and a cancel simply ends the pause.
[[nodiscard]] Flow PauseScreen(Interaction& io, bool output_to_file, LineCounter& counter);

/// The message of a failed report write: beep, "I/O error: Device not ready or is full" and a
/// line end on the screen; always Flow::End, which stops the writing.
[[nodiscard]] Flow ReportWriteFailure(Console& console);

}  // namespace morvalix
