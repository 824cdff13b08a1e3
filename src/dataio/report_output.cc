#include "dataio/report_output.h"

#include <algorithm>

#include "dialogs/line_editor.h"
#include "dialogs/page_waits.h"

namespace morvalix {
namespace {

constexpr std::string_view kContinuePrompt = "ENTER TO CONTINUE: ";
constexpr std::string_view kWriteFailure = "I/O error: Device not ready or is full";

// A data file's line end; the screen's rows end with "\n".
constexpr std::string_view kFileLineEnd = "\r\n";

// A wait given up at the abort question has ended the program already: no message follows it.
Flow WriteFailure(ReportFile& report) {
  if (report.FileStatus().failed == OutputStep::Abandoned) return Flow::End;
  return ReportWriteFailure(report.io().console);
}

constexpr int kFullScreenful = LinesBeforePause + 1;

// The lines of a page of the report: on the screen, as many as the window holds above the row of
// the pause prompt, and never more than a full screen's.
int PageLines(const ReportFile& report) {
  if (report.OutputToFile()) return kFullScreenful;
  return std::clamp(report.io().console.WindowRows() - 1, 1, kFullScreenful);
}

// Counts a line, pausing after the last line of a page. The record of the session keeps to a
// full screen's pauses (page_waits.h), where a smaller window pauses elsewhere.
Flow CountLine(Interaction& io, bool output_to_file, int page_lines, LineCounter& counter) {
  ++counter.count;
  const bool full_screen_pauses = ++counter.full_screen_count > LinesBeforePause;
  if (full_screen_pauses) counter.full_screen_count = 0;
  const bool here = counter.count >= page_lines;
  // Output to a file never waits.
  if (output_to_file && !here) return Flow::Continue;
  const bool going_on = WaitAtPageEnd(io, PageWait{here, full_screen_pauses},
                                      [&] { return PauseScreen(io, output_to_file, counter) == Flow::Continue; });
  return going_on ? Flow::Continue : Flow::End;
}

}  // namespace

ReportFile::ReportFile(Interaction& io, int columns_per_row)
    : io_(io), columns_per_row_(columns_per_row < 1 ? 1 : columns_per_row) {}

ReportFile::~ReportFile() = default;

void ReportFile::BindToScreen() { file_.reset(); }

void ReportFile::Bind(std::unique_ptr<OutputFile> file) {
  file_ = std::move(file);
  closed_status_ = OutputStatus{};
  write_failed_ = false;
}

bool ReportFile::Close() {
  if (file_ == nullptr) return true;
  const bool closed = file_->Close();
  closed_status_ = file_->Status();
  file_.reset();
  return closed;
}

OutputStatus ReportFile::FileStatus() const { return file_ != nullptr ? file_->Status() : closed_status_; }

bool ReportFile::Write(std::string_view text) {
  if (file_ == nullptr) {
    // On the screen only EndLine ends a row: a name in the text shows every byte as its glyph.
    io_.console.WriteGlyphs(text);
    return true;
  }
  if (file_->Write(text)) return true;
  write_failed_ = true;
  return false;
}

bool ReportFile::EndLine() {
  if (file_ != nullptr) return Write(kFileLineEnd);
  io_.console.Write("\n");
  return true;
}

std::string_view ReportFile::LineEnd() const { return file_ == nullptr ? "\n" : kFileLineEnd; }

std::string RightAlignField(std::string_view text, int width) {
  if (width < 0) width = 0;
  const auto w = static_cast<std::size_t>(width);
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + std::string(text);
}

std::string NumberFieldOverflow(std::string_view text, int width, int decimals) {
  if (width < 0) width = 0;
  if (text.size() <= static_cast<std::size_t>(width)) return std::string(text);
  std::string stars(static_cast<std::size_t>(width), '*');
  const int point = width - decimals;
  if (point >= 1 && point <= width) stars[static_cast<std::size_t>(point - 1)] = '.';
  return stars;
}

Flow WriteReportLine(ReportFile& report, std::string_view text, LineCounter& counter) {
  if (!report.Write(text) || !report.EndLine()) return WriteFailure(report);
  return CountLine(report.io(), report.OutputToFile(), PageLines(report), counter);
}

Flow WriteReportItem(ReportFile& report, int item, std::string_view text, LineCounter& counter) {
  const bool line_ends = item % report.ColumnsPerRow() == 0;
  if (!report.Write(text) || (line_ends && !report.EndLine())) return WriteFailure(report);
  if (!line_ends) return Flow::Continue;
  return CountLine(report.io(), report.OutputToFile(), PageLines(report), counter);
}

Flow WriteScreenLine(Interaction& io, std::string& line, LineCounter& counter) {
  line += '\n';
  io.console.Write(line);
  line.clear();
  return CountLine(io, false, kFullScreenful, counter);
}

Flow EndReportRow(ReportFile& report, int item_count, LineCounter& counter) {
  if (item_count % report.ColumnsPerRow() == 0) return Flow::Continue;
  if (!report.EndLine()) return WriteFailure(report);
  return CountLine(report.io(), report.OutputToFile(), PageLines(report), counter);
}

Flow PauseScreen(Interaction& io, bool output_to_file, LineCounter& counter) {
  counter.count = 0;
  if (output_to_file) return Flow::Continue;
  io.console.FlushKeyboard();
  // Whatever is typed is dropped, and a cancelled abort ends the pause as Enter does.
  return AskLine(io, kContinuePrompt, "", "", OnCancel::Return) ? Flow::Continue : Flow::End;
}

Flow ReportWriteFailure(Console& console) {
  console.Beep();
  console.Write(std::string(kWriteFailure) + "\n");
  return Flow::End;
}

}  // namespace morvalix
