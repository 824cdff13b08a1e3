#pragma once
// The lines of a long report, such as a saved data set: gathered into large blocks for a file or
// a device, so that thousands of lines cost a few writes; on the screen written one by one with
// the screenful pauses.

#include <cstddef>
#include <string>
#include <string_view>

#include "dataio/report_output.h"

namespace morvalix {

/// The size from which a gathered block is written.
inline constexpr std::size_t ReportBlockBytes = 16 * 1024;

/// Writes lines to a report. To a file or a device each line and its CR LF are gathered, and a
/// block goes out once it would pass ReportBlockBytes; to the screen each line goes out at once
/// through WriteReportLine, counted on `counter` for the screenful pause. Finish writes the last
/// block: the report is not complete before it.
class ReportLines {
 public:
  /// Lines for `report`, which must stay bound to the same destination until Finish.
  ReportLines(ReportFile& report, LineCounter& counter);
  ReportLines(const ReportLines&) = delete;
  ReportLines& operator=(const ReportLines&) = delete;

  /// Writes or gathers `line` and a line end; Flow::End after a write error (reported) or a
  /// confirmed abort at a screenful pause.
  [[nodiscard]] Flow Add(std::string_view line);
  /// Adds the whole lines of `lines`, each ending in the report's LineEnd() and holding none
  /// before it, exactly as Add adds them one by one; to a file they go in at once while they fit
  /// the block.
  [[nodiscard]] Flow AddLines(std::string_view lines);
  /// Writes what has been gathered; Flow::End after a write error (reported).
  [[nodiscard]] Flow Finish();

 private:
  // Writes the block and empties it; Flow::End after a write error (reported).
  Flow WriteBlock();

  ReportFile& report_;
  LineCounter& counter_;
  bool to_file_;               // the destination, which stays the same until Finish
  std::string_view line_end_;  // a file's line end
  std::string block_;          // the gathered lines, for a file or a device only
};

}  // namespace morvalix
