#include "dataio/delimited_save.h"

#include <charconv>
#include <cstdint>

#include "dosutil/shortest_decimal.h"

#include "dataio/parallel_rows.h"
#include "dataio/report_lines.h"
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

constexpr char kQuote = '"';

bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
  return name.size() > ending.size() && LowerCaseAscii(name.substr(name.size() - ending.size())) == ending;
}

// A field is quoted when it holds the delimiter, a quote or a line break, and also when it holds
// a blank, a tab or another separator a reader might take for the delimiter: a reader that finds
// the layout from a file of one column sees no delimiter to tell them apart, and an unquoted field
// loses the blanks at its ends.
bool NeedsQuotes(std::string_view field, char delimiter) {
  for (const char c : field) {
    if (c == delimiter || c == kQuote || c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == ',' || c == ';' ||
        c == '|')
      return true;
  }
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

// True when the plain text of `quick` is no longer than its exponent form, which the shortest
// text takes where it is shorter (1e-05, 1.2e+07): the two as std::to_chars would write them.
bool PlainIsShortest(const QuickDecimal& quick) {
  std::uint64_t significant = quick.digits;
  int trailing_zeros = 0;
  while (significant % 10 == 0) {
    significant /= 10;
    ++trailing_zeros;
  }
  const int digits = DecimalDigitCount(quick.digits);
  const int count = digits - trailing_zeros;  // the significant digits
  // The power of ten of the first digit.
  const int exponent = digits - 1 - quick.decimals;
  const int plain = exponent >= 0 ? digits + (quick.decimals > 0 ? 1 : 0) : 2 + quick.decimals;
  const int exponent_form = count + (count > 1 ? 1 : 0) + 2 + (exponent >= 100 || exponent <= -100 ? 3 : 2);
  return plain <= exponent_form;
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
  // Zero is written without a sign, as the program's own format writes it.
  if (value == 0.0) {
    out += '0';
    return;
  }
  // The exact integer paths, or for the values outside their range the quick one.
  std::optional<QuickDecimal> quick = NearShortestQuickDecimalOf(value);
  if (!quick) quick = ShortestQuickDecimalOf(value);
  if (!quick) quick = QuickDecimalOf(value);
  if (quick && PlainIsShortest(*quick)) {
    char text[QuickDecimalWriteRoom];
    out.append(text, WriteQuickDecimal(text, *quick, 0));
    return;
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

Flow SaveDataSetDelimited(ReportFile& report, const Workspace& workspace, char delimiter) {
  const int variables = workspace.NumberOfVariables;
  std::string header;
  for (int v = 1; v <= variables; ++v) {
    if (v > 1) header += delimiter;
    AppendField(header, workspace.name(v), delimiter);
  }
  header += '\n';
  const auto rows = [&](int first, int last, std::string& out) {
    for (int i = first; i <= last; ++i) {
      for (int v = 1; v <= variables; ++v) {
        if (v > 1) out += delimiter;
        const Column& column = workspace.column(v);
        if (column.is_missing(i)) continue;
        if (column.is_text()) {
          AppendField(out, column.item(i), delimiter);
        } else {
          AppendShortestNumber(out, column.value(i));
        }
      }
      out += '\n';
    }
  };
  // A row of numbers takes some 20 bytes a value at most.
  const std::size_t row_bytes = static_cast<std::size_t>(variables) * 20 + 1;
  const bool written = report.Write(header) && WriteRowsToFile(report, workspace.NumberOfObservations, row_bytes, rows);
  if (written && !report.WriteFailed()) return Flow::Continue;
  // A wait given up at the abort question has ended the program already: no message follows it.
  if (report.FileStatus().failed == OutputStep::Abandoned) return Flow::End;
  return ReportWriteFailure(report.io().console);
}

}  // namespace morvalix
