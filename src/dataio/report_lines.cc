#include "dataio/report_lines.h"

#include <algorithm>

namespace morvalix {

ReportLines::ReportLines(ReportFile& report, LineCounter& counter)
    : report_(report), counter_(counter), to_file_(report.OutputToFile()), line_end_(report.LineEnd()) {
  if (to_file_) block_.reserve(ReportBlockBytes);
}

Flow ReportLines::Add(std::string_view line) {
  if (!to_file_) return WriteReportLine(report_, line, counter_);
  const std::size_t size = line.size() + line_end_.size();
  // The block is written before it would grow beyond its reserved size; nothing in a file pauses.
  if (block_.size() + size > ReportBlockBytes && WriteBlock() == Flow::End) return Flow::End;
  block_.append(line);
  // The line end's byte or two without a call to copy them.
  for (const char c : line_end_) block_.push_back(c);
  return Flow::Continue;
}

Flow ReportLines::AddLines(std::string_view lines) {
  // Where all of them fit the block, so does each of them after the ones before it.
  if (to_file_ && block_.size() + lines.size() <= ReportBlockBytes) {
    block_.append(lines);
    return Flow::Continue;
  }
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find(line_end_), lines.size());
    if (Add(lines.substr(0, end)) == Flow::End) return Flow::End;
    lines.remove_prefix(std::min(end + line_end_.size(), lines.size()));
  }
  return Flow::Continue;
}

Flow ReportLines::Finish() { return WriteBlock(); }

Flow ReportLines::WriteBlock() {
  if (block_.empty()) return Flow::Continue;
  const bool written = report_.Write(block_);
  block_.clear();
  if (written) return Flow::Continue;
  // A wait given up at the abort question has ended the program already: no message follows it.
  if (report_.FileStatus().failed == OutputStep::Abandoned) return Flow::End;
  return ReportWriteFailure(report_.io().console);
}

}  // namespace morvalix
