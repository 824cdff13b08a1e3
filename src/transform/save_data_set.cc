#include "transform/save_data_set.h"

#include <string>

#include "dosutil/fixed_point.h"
#include "transform/line_continuation.h"

namespace morvalix {
namespace {

constexpr std::string_view kMissingMark = "#";
constexpr char kContinuationMark = '&';

// Writes one row of items (the names row or an observation) and ends its last line. A line ends
// after every ColumnsPerRow items, and before an item that would make it longer than the reader
// takes back.
template <typename FieldOf>
Flow SaveRow(ReportFile& report, int variables, LineCounter& counter, FieldOf field_of) {
  const int columns = report.ColumnsPerRow();
  const std::string mark(1, kContinuationMark);
  std::string item;
  int line_length = 0;
  for (int v = 1; v <= variables; ++v) {
    item.clear();
    item += ' ';
    item += field_of(v);
    const bool last = v == variables;
    if (ContinuesBeforeItem(line_length, static_cast<int>(item.size()), last)) {
      if (WriteReportLine(report, mark, counter) == Flow::End) return Flow::End;
      line_length = 0;
    }
    const bool line_ends = v % columns == 0;
    if (line_ends && !last) item += kContinuationMark;
    if (WriteReportItem(report, v, item, counter) == Flow::End) return Flow::End;
    line_length = line_ends ? 0 : line_length + static_cast<int>(item.size());
  }
  return EndReportRow(report, variables, counter);
}

}  // namespace

Flow SaveDataSet(ReportFile& report, const Workspace& workspace, int width, int decimals) {
  const int variables = workspace.NumberOfVariables;
  LineCounter counter;
  if (SaveRow(report, variables, counter, [&](int v) { return RightAlignField(workspace.name(v), width); }) ==
      Flow::End)
    return Flow::End;
  for (int i = 1; i <= workspace.NumberOfObservations; ++i) {
    const auto field_of = [&](int v) {
      if (workspace.missing(v, i) != 0) return RightAlignField(kMissingMark, width);
      return FixedPointText(workspace.value(v, i), width, decimals);
    };
    if (SaveRow(report, variables, counter, field_of) == Flow::End) return Flow::End;
  }
  return Flow::Continue;
}

}  // namespace morvalix
