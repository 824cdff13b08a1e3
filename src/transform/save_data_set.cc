#include "transform/save_data_set.h"

#include <string>

#include "dosutil/fixed_point.h"

namespace morvalix {
namespace {

constexpr std::string_view kMissingMark = "#";
constexpr char kContinuationMark = '&';

// Writes one row of items (the names row or an observation) and ends its last line.
template <typename FieldOf>
Flow SaveRow(ReportFile& report, int variables, LineCounter& counter, FieldOf field_of) {
  const int columns = report.ColumnsPerRow();
  std::string item;
  for (int v = 1; v <= variables; ++v) {
    item.clear();
    item += ' ';
    item += field_of(v);
    if (v % columns == 0 && v < variables) item += kContinuationMark;
    if (WriteReportItem(report, v, item, counter) == Flow::End) return Flow::End;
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
