#include "dataio/observation_listing.h"

#include <string>

#include "dosutil/fixed_point.h"

namespace morvalix {
namespace {

constexpr int kNameWidth = 12;

}  // namespace

std::string TextField(std::string_view item, int width) {
  const auto w = static_cast<std::size_t>(width < 1 ? 1 : width);
  if (item.size() <= w) return RightAlignField(item, width);
  // Cut at a character's start, so that no UTF-8 character is left half.
  std::size_t cut = w - 1;
  while (cut > 0 && (static_cast<unsigned char>(item[cut]) & 0xC0) == 0x80) --cut;
  std::string shown(item.substr(0, cut));
  shown += '~';
  return std::string(w - (cut + 1), ' ') + shown;
}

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
      const Column& column = ws.column(v);
      if (column.is_text() && !column.is_missing(i)) {
        if (WriteReportItem(report, v, " " + TextField(column.item(i), width), counter) == Flow::End) return Flow::End;
        continue;
      }
      const std::string field = column.is_missing(i) ? RightAlignField("missing", width)
                                                     : FixedPointText(column.value(i), width, decimals);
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
