/*
 * Builds the history rows of a data set: the input's comments, then the line about this save, the
 * renamings and the formulas, in that order.
 */
#include "driver/provenance.h"

#include <cstddef>
#include <cstdio>

#include "dialogs/banners.h"
#include "dosutil/text_case.h"

namespace morvalix {

std::string TimestampText(Clock& clock) {
  const ClockReading now = clock.Now();
  char text[32];
  // Zero padding keeps the text at 19 characters for a four-digit year, within the 32 of the
  // buffer.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  return text;
}

std::vector<std::string> ProvenanceRows(const Workspace& ws, std::string_view input_file_name, Clock& clock) {
  std::vector<std::string> rows = ws.InputComments;
  std::string saved = "! Saved by " + LowerCaseAscii(ProgramTitle) + " " + std::string(ProgramVersion) + " on " +
                      TimestampText(clock) + " from ";
  saved += input_file_name.empty() ? std::string("the keyboard") : std::string(input_file_name);
  rows.push_back(std::move(saved));
  for (const std::string& renaming : ws.Renamings) rows.push_back("! " + renaming);
  for (int v = 1; v <= ws.NumberOfVariables; ++v) {
    const std::string& formula = ws.Formulas[static_cast<std::size_t>(v - 1)];
    // Variables that were read have an empty formula and get no row; a made one gives a row such
    // as "! B = LOGAE(A)".
    if (!formula.empty()) rows.push_back("! " + ws.name(v) + " = " + formula);
  }
  return rows;
}

}  // namespace morvalix
