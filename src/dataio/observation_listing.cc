#include "dataio/observation_listing.h"

#include <string>

#include "dosutil/fixed_point.h"

namespace morvalix {
namespace {

constexpr int kNameWidth = 12;

}  // namespace

Flow ListObservations(ReportFile& report, const Workspace& ws, int width, int decimals, WideValues wide) {
  LineCounter counter;
  if (WriteReportLine(report, "", counter) == Flow::End) return Flow::End;
  const int n = ws.NumberOfVariables;
  for (int v = 1; v <= n; ++v)
    if (WriteReportItem(report, v, " " + RightAlignField(ws.name(v), width), counter) == Flow::End) return Flow::End;
  if (EndReportRow(report, n, counter) == Flow::End) return Flow::End;
  for (int i = 1; i <= ws.NumberOfObservations; ++i) {
    if (WriteReportLine(report, "OBSERVATION " + std::to_string(i), counter) == Flow::End) return Flow::End;
    for (int v = 1; v <= n; ++v) {
      const std::string field = ws.missing(v, i) != 0 ? RightAlignField("missing", width)
                                                      : FixedPointText(ws.value(v, i), width, decimals);
      const std::string shown = wide == WideValues::Whole ? field : NumberFieldOverflow(field, width, decimals);
      if (WriteReportItem(report, v, " " + shown, counter) == Flow::End) return Flow::End;
    }
    if (EndReportRow(report, n, counter) == Flow::End) return Flow::End;
  }
  return Flow::Continue;
}

Flow ListVariableNames(Interaction& io, const Workspace& ws) {
  LineCounter counter;
  for (int v = 1; v <= ws.NumberOfVariables; ++v)
    if (WriteScreenItem(io, v, " " + RightAlignField(ws.name(v), kNameWidth), counter) == Flow::End) return Flow::End;
  if (ws.NumberOfVariables % 6 != 0) io.console.Write("\n");
  return Flow::Continue;
}

}  // namespace morvalix
