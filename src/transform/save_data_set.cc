#include "transform/save_data_set.h"

#include <string>

#include "dataio/report_lines.h"
#include "dosutil/fixed_point.h"

namespace morvalix {
namespace {

constexpr std::string_view kMissingMark = "#";
constexpr char kContinuationMark = '&';

// Writes one row of items (the names row or an observation), ColumnsPerRow items to a line;
// `append_field(line, v)` appends the field of variable v to the line.
template <typename AppendField>
Flow SaveRow(ReportLines& lines, int variables, int columns, std::string& line, AppendField append_field) {
  line.clear();
  for (int v = 1; v <= variables; ++v) {
    line += ' ';
    append_field(line, v);
    const bool last = v == variables;
    if (v % columns != 0 && !last) continue;
    if (!last) line += kContinuationMark;
    if (lines.Add(line) == Flow::End) return Flow::End;
    line.clear();
  }
  return Flow::Continue;
}

}  // namespace

Flow SaveDataSet(ReportFile& report, const Workspace& workspace, int width, int decimals) {
  const int variables = workspace.NumberOfVariables;
  const int columns = report.ColumnsPerRow();
  LineCounter counter;
  ReportLines lines(report, counter);
  std::string line;
  const auto name_field = [&](std::string& out, int v) { out += RightAlignField(workspace.name(v), width); };
  if (SaveRow(lines, variables, columns, line, name_field) == Flow::End) return Flow::End;
  const std::string missing_field = RightAlignField(kMissingMark, width);
  for (int i = 1; i <= workspace.NumberOfObservations; ++i) {
    const auto value_field = [&](std::string& out, int v) {
      if (workspace.missing(v, i) != 0) {
        out += missing_field;
      } else {
        AppendFixedPointText(out, workspace.value(v, i), width, decimals);
      }
    };
    if (SaveRow(lines, variables, columns, line, value_field) == Flow::End) return Flow::End;
  }
  return lines.Finish();
}

}  // namespace morvalix
