#include "dataio/delimited_save.h"

#include <charconv>

#include "dataio/report_lines.h"
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

constexpr char kQuote = '"';

bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
  return name.size() > ending.size() && LowerCaseAscii(name.substr(name.size() - ending.size())) == ending;
}

bool NeedsQuotes(std::string_view field, char delimiter) {
  if (field.empty()) return false;
  if (field.front() == ' ' || field.back() == ' ') return true;
  for (const char c : field)
    if (c == delimiter || c == kQuote || c == '\n' || c == '\r') return true;
  return false;
}

void AppendField(std::string& out, std::string_view field, char delimiter) {
  if (!NeedsQuotes(field, delimiter)) {
    out += field;
    return;
  }
  out += kQuote;
  for (const char c : field) {
    if (c == kQuote) out += kQuote;
    out += c;
  }
  out += kQuote;
}

}  // namespace

std::optional<char> DelimiterForName(std::string_view name) {
  if (EndsWithIgnoringCase(name, ".csv")) return ',';
  if (EndsWithIgnoringCase(name, ".tsv")) return '\t';
  return std::nullopt;
}

std::string DelimitedField(std::string_view field, char delimiter) {
  std::string out;
  AppendField(out, field, delimiter);
  return out;
}

void AppendShortestNumber(std::string& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

Flow SaveDataSetDelimited(ReportFile& report, const Workspace& workspace, char delimiter) {
  const int variables = workspace.NumberOfVariables;
  std::string block;
  block.reserve(ReportBlockBytes + 4096);
  const auto flush = [&](bool at_end) {
    if (block.size() < ReportBlockBytes && !at_end) return true;
    const bool written = block.empty() || report.Write(block);
    block.clear();
    return written;
  };
  for (int v = 1; v <= variables; ++v) {
    if (v > 1) block += delimiter;
    AppendField(block, workspace.name(v), delimiter);
  }
  block += '\n';
  for (int i = 1; i <= workspace.NumberOfObservations; ++i) {
    for (int v = 1; v <= variables; ++v) {
      if (v > 1) block += delimiter;
      const Column& column = workspace.column(v);
      if (column.is_missing(i)) continue;
      if (column.is_text()) {
        AppendField(block, column.item(i), delimiter);
      } else {
        AppendShortestNumber(block, column.value(i));
      }
    }
    block += '\n';
    if (!flush(false)) break;
  }
  if (!report.WriteFailed() && flush(true)) return Flow::Continue;
  // A wait given up at the abort question has ended the program already: no message follows it.
  if (report.FileStatus().failed == OutputStep::Abandoned) return Flow::End;
  return ReportWriteFailure(report.io().console);
}

}  // namespace morvalix
