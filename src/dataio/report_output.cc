#include "dataio/report_output.h"

#include "dialogs/line_editor.h"
#include "dosutil/file_names.h"

namespace morvalix {
namespace {

constexpr std::string_view kContinuePrompt = "ENTER TO CONTINUE: ";
constexpr std::string_view kWriteFailure = "I/O error: Device not ready or is full";
constexpr int kScreenItemsPerLine = 6;

// A data file's line end; the screen's rows end with "\n".
constexpr std::string_view kFileLineEnd = "\r\n";

Flow CountLine(Interaction& io, bool output_to_file, LineCounter& counter) {
  ++counter.count;
  if (counter.count > LinesBeforePause) return PauseScreen(io, output_to_file, counter);
  return Flow::Continue;
}

}  // namespace

ReportFile::ReportFile(Interaction& io, int columns_per_row)
    : io_(io), columns_per_row_(columns_per_row < 1 ? 1 : columns_per_row) {}

ReportFile::~ReportFile() = default;

void ReportFile::BindToScreen() { file_.reset(); }

bool ReportFile::BindToFile(FileSystem& fs, std::string_view name) {
  file_.reset();
  const std::string path = HostPath(name);
  if (path.empty()) return false;
  file_ = fs.CreateForWriting(path);
  return file_ != nullptr;
}

bool ReportFile::Close() {
  if (file_ == nullptr) return true;
  const bool closed = file_->Close();
  file_.reset();
  return closed;
}

bool ReportFile::Write(std::string_view text) {
  if (file_ == nullptr) {
    io_.console.Write(text);
    return true;
  }
  return file_->Write(text);
}

bool ReportFile::EndLine() { return Write(LineEnd()); }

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
  if (!report.Write(text) || !report.EndLine()) return ReportWriteFailure(report.io().console);
  return CountLine(report.io(), report.OutputToFile(), counter);
}

Flow WriteReportItem(ReportFile& report, int item, std::string_view text, LineCounter& counter) {
  const bool line_ends = item % report.ColumnsPerRow() == 0;
  if (!report.Write(text) || (line_ends && !report.EndLine())) return ReportWriteFailure(report.io().console);
  if (!line_ends) return Flow::Continue;
  return CountLine(report.io(), report.OutputToFile(), counter);
}

Flow WriteScreenItem(Interaction& io, int item, std::string_view text, LineCounter& counter) {
  io.console.Write(text);
  if (item % kScreenItemsPerLine != 0) return Flow::Continue;
  io.console.Write("\n");
  return CountLine(io, false, counter);
}

Flow EndReportRow(ReportFile& report, int item_count, LineCounter& counter) {
  if (item_count % report.ColumnsPerRow() == 0) return Flow::Continue;
  if (!report.EndLine()) return ReportWriteFailure(report.io().console);
  return CountLine(report.io(), report.OutputToFile(), counter);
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
