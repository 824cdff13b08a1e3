/*
 * Formats the data set for a report and the variable names for the screen. Both listings pad each
 * item to its place and pass the text to the shared report writers, which end lines and pause; a
 * Flow::End from them stops the listing at once. Each listing keeps one LineCounter across all its
 * lines, so pauses follow the lines written, not the observations.
 */
#include "dataio/observation_listing.h"

#include <algorithm>
#include <string>

#include "dosutil/fixed_point.h"

namespace morvalix {
namespace {

constexpr int kNameWidth = 12;
constexpr int kCellColumns = 1 + kNameWidth;  // a blank and the name's field

// `text` of `columns` screen columns after the blanks that bring it to `width` columns.
std::string RightAligned(std::string_view text, int columns, int width) {
  return std::string(static_cast<std::size_t>(std::max(width - columns, 0)), ' ') + std::string(text);
}

}  // namespace

std::string TextField(std::string_view text, int width, TextEncoding encoding) {
  width = std::max(width, 1);
  const int columns = TextColumns(text, encoding);
  if (columns <= width) return RightAligned(text, columns, width);
  std::string shown(text.substr(0, BytesWithinColumns(text, width - 1, encoding)));
  // Counted again, since a character two columns wide may not fit the last place: the cut then
  // leaves width - 2 columns, and a blank in front fills the field.
  const int shown_columns = TextColumns(shown, encoding) + 1;
  shown += '~';
  return RightAligned(shown, shown_columns, width);
}

Flow ListObservations(ReportFile& report, const Workspace& ws, int width, int decimals, WideValues wide) {
  const Mode& mode = report.io().mode;
  const bool as_written = mode.variable_names == VariableNames::AsWritten;
  const TextEncoding encoding = TextEncodingOf(mode);
  LineCounter counter;
  if (WriteReportLine(report, "", counter) == Flow::End) return Flow::End;
  const int n = ws.NumberOfVariables;
  for (int v = 1; v <= n; ++v) {
    const std::string field = as_written ? TextField(ws.name(v), width, encoding) : RightAlignField(ws.name(v), width);
    if (WriteReportItem(report, v, " " + field, counter) == Flow::End) return Flow::End;
  }
  if (EndReportRow(report, n, counter) == Flow::End) return Flow::End;
  for (int i = 1; i <= ws.NumberOfObservations; ++i) {
    if (WriteReportLine(report, "OBSERVATION " + std::to_string(i), counter) == Flow::End) return Flow::End;
    for (int v = 1; v <= n; ++v) {
      const Column& column = ws.column(v);
      // A missing text item falls through to the number path, which writes "missing" for it.
      if (column.is_text() && !column.is_missing(i)) {
        if (WriteReportItem(report, v, " " + TextField(column.item(i), width, encoding), counter) == Flow::End)
          return Flow::End;
        continue;
      }
      const std::string field = column.is_missing(i) ? RightAlignField("missing", width)
                                                     : FixedPointText(column.value(i), width, decimals);
      // Stars keep the decimal point's place: width 8 with 3 decimals gives "****.***". A
      // "missing" too long for its field is stars already and passes unchanged.
      const std::string shown = wide == WideValues::Whole ? field : NumberFieldOverflow(field, width, decimals);
      if (WriteReportItem(report, v, " " + shown, counter) == Flow::End) return Flow::End;
    }
    if (EndReportRow(report, n, counter) == Flow::End) return Flow::End;
  }
  return Flow::Continue;
}

Flow ListVariableNames(Interaction& io, const Workspace& ws) {
  LineCounter counter;
  // The cells of a line are gathered and written with its end at once.
  std::string line;
  line.reserve(ScreenItemsPerLine * kCellColumns + 1);
  if (io.mode.variable_names == VariableNames::Dos) {
    for (int v = 1; v <= ws.NumberOfVariables; ++v) {
      const std::string& name = ws.name(v);
      if (name.size() > static_cast<std::size_t>(kNameWidth)) {
        line.append(1, ' ').append(kNameWidth, '*');
      } else {
        line.append(kCellColumns - name.size(), ' ').append(name);
      }
      if (v % ScreenItemsPerLine == 0 && WriteScreenLine(io, line, counter) == Flow::End) return Flow::End;
    }
    // A last line that is not full goes out uncounted, so it brings no pause.
    if (!line.empty()) io.console.Write(line + "\n");
    return Flow::Continue;
  }
  const TextEncoding encoding = TextEncodingOf(io.mode);
  int cells = 0;  // the cells written, those that a line ended early left empty among them
  for (int v = 1; v <= ws.NumberOfVariables; ++v) {
    const std::string& name = ws.name(v);
    const int columns = TextColumns(name, encoding);
    // One cell more than the name fills completely, so a blank stays in front: 12 columns take 1
    // cell, 13 take 2.
    const int needed = columns / kCellColumns + 1;
    const int left = ScreenItemsPerLine - cells % ScreenItemsPerLine;
    // On an empty line even a name of more than six cells is written, since another break would
    // give it no more room.
    if (needed > left && left < ScreenItemsPerLine) {
      if (WriteScreenLine(io, line, counter) == Flow::End) return Flow::End;
      // Rounds up to a full line: after 4 cells a name of 30 columns needs 3, so the count goes to
      // 6, then 9.
      cells += left;
    }
    cells += needed;
    line.append(static_cast<std::size_t>(std::max(needed * kCellColumns - columns, 1)), ' ').append(name);
    if (cells % ScreenItemsPerLine == 0 && WriteScreenLine(io, line, counter) == Flow::End) return Flow::End;
  }
  if (!line.empty()) io.console.Write(line + "\n");
  return Flow::Continue;
}

}  // namespace morvalix
