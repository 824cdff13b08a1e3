#include "dataio/save_data_set.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dataio/line_continuation.h"
#include "dataio/report_lines.h"
#include "dosutil/fixed_point.h"

namespace morvalix {
namespace {

constexpr std::string_view kMissingMark = "#";
constexpr char kContinuationMark = '&';

// A line made in a small array, where most fields are written in place, and added to the line's
// text whenever the array fills and at its end: one append for many fields.
class LineMaker {
 public:
  explicit LineMaker(std::string& line) : line_(line) { line_.clear(); }
  LineMaker(const LineMaker&) = delete;
  LineMaker& operator=(const LineMaker&) = delete;

  void Put(char c) {
    if (end_ == chars_.end()) Flush();
    *end_++ = c;
  }
  void Put(std::string_view text) {
    if (static_cast<std::size_t>(chars_.end() - end_) < text.size()) Flush();
    if (text.size() > chars_.size()) {
      line_.append(text);
      return;
    }
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void PutFixedPoint(double value, int width, int decimals) {
    if (static_cast<std::size_t>(chars_.end() - end_) < QuickFieldWidth) Flush();
    if (char* const end = WriteQuickFixedPointText(end_, value, width, decimals)) {
      end_ = end;
      return;
    }
    Flush();
    AppendFixedPointText(line_, value, width, decimals);
  }
  // The whole line.
  std::string_view Text() {
    Flush();
    return line_;
  }
  // The characters of the line so far.
  std::size_t Length() const { return line_.size() + static_cast<std::size_t>(end_ - chars_.data()); }
  // Keeps the first `length` characters of the line.
  void Truncate(std::size_t length) {
    Flush();
    line_.resize(length);
  }
  // Starts the next line.
  void Clear() {
    end_ = chars_.data();
    line_.clear();
  }

 private:
  void Flush() {
    line_.append(chars_.data(), end_);
    end_ = chars_.data();
  }

  std::string& line_;
  std::array<char, 512> chars_;
  char* end_ = chars_.data();
};

// Writes one row of items (the names row or an observation); `put_field(line, v)` puts the field of
// variable v on the line. A line ends after every `columns` items, and before an item that would
// make it longer than the reader takes back; `moved` holds such an item on its way.
template <typename PutField>
Flow SaveRow(ReportLines& lines, int variables, int columns, std::string& text, std::string& moved,
             PutField put_field) {
  LineMaker line(text);
  for (int v = 1; v <= variables; ++v) {
    const bool last = v == variables;
    const std::size_t before = line.Length();
    line.Put(' ');
    put_field(line, v);
    if (ContinuesBeforeItem(static_cast<int>(before), static_cast<int>(line.Length() - before), last)) {
      moved.assign(line.Text().substr(before));
      line.Truncate(before);
      line.Put(kContinuationMark);
      if (lines.Add(line.Text()) == Flow::End) return Flow::End;
      line.Clear();
      line.Put(moved);
    }
    if (v % columns == 0 || last) {
      if (!last) line.Put(kContinuationMark);
      if (lines.Add(line.Text()) == Flow::End) return Flow::End;
      line.Clear();
    }
  }
  return Flow::Continue;
}

// The lines of an observation row whose items are all fields of `width` characters, broken as
// SaveRow breaks them, with blanks in the fields; and where each field begins.
struct RowPattern {
  std::string text;
  std::vector<std::size_t> fields;
};

RowPattern PatternOfRow(int variables, int columns, int width, std::string_view line_end) {
  RowPattern pattern;
  const int item = width + 1;
  int line_length = 0;
  for (int v = 1; v <= variables; ++v) {
    const bool last = v == variables;
    if (ContinuesBeforeItem(line_length, item, last)) {
      pattern.text += kContinuationMark;
      pattern.text += line_end;
      line_length = 0;
    }
    pattern.text += ' ';
    pattern.fields.push_back(pattern.text.size());
    pattern.text.append(static_cast<std::size_t>(width), ' ');
    line_length += item;
    if (v % columns == 0 || last) {
      if (!last) pattern.text += kContinuationMark;
      pattern.text += line_end;
      line_length = 0;
    }
  }
  return pattern;
}

// True when the observation rows may be written by SaveFieldRows: fields that
// WriteThousandthsField writes, of columns that hold every observation.
bool FieldRowsTake(const Workspace& workspace, int width, int decimals) {
  if (decimals != 3 || width < ThousandthsFieldMinWidth || width > ThousandthsFieldMaxWidth) return false;
  if (workspace.NumberOfVariables < 1) return false;
  const auto observations = static_cast<std::size_t>(std::max(workspace.NumberOfObservations, 0));
  for (int v = 1; v <= workspace.NumberOfVariables; ++v) {
    const Column& column = workspace.column(v);
    if (column.values.size() < observations || column.missing.size() < observations) return false;
  }
  return true;
}

// The observations written a block of rows at a time.
constexpr int kRowsAtOnce = 64;

// Writes the observation rows, where all the fields of a row have their width (as nearly all
// rows have), without SaveRow's work per item: a block of rows is made in copies of the row's
// pattern, which hold the blanks, marks and line ends already, by writing each column's fields
// straight into their places, and each row's lines are then added at once. A row with a value
// too wide for its field, or one that WriteThousandthsField does not take (even where the value
// is missing), is saved by `save_row` instead, in its turn.
template <typename SaveOneRow>
Flow SaveFieldRows(ReportLines& lines, const Workspace& workspace, int columns, int width, std::string_view line_end,
                   SaveOneRow save_row) {
  const int variables = workspace.NumberOfVariables;
  const RowPattern pattern = PatternOfRow(variables, columns, width, line_end);
  const std::size_t row_size = pattern.text.size();
  std::string rows;
  rows.reserve(row_size * kRowsAtOnce);
  for (int r = 0; r < kRowsAtOnce; ++r) rows += pattern.text;
  // "#" at the end of the field, written as WriteThousandthsField writes: eight characters at the
  // field's start and four at its end.
  constexpr std::array<char, 8> kBlanks = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  constexpr std::array<char, 4> kMissingEnd = {' ', ' ', ' ', kMissingMark[0]};
  std::vector<char> any_missing;
  for (int v = 1; v <= variables; ++v) any_missing.push_back(workspace.column(v).missing.None() ? 0 : 1);

  for (int first = 1; first <= workspace.NumberOfObservations; first += kRowsAtOnce) {
    const int count = std::min(kRowsAtOnce, workspace.NumberOfObservations - first + 1);
    std::uint64_t general_rows = 0;
    for (int v = 1; v <= variables; ++v) {
      const Column& column = workspace.column(v);
      const double* const values = column.values.data() + (first - 1);
      char* const fields = rows.data() + pattern.fields[static_cast<std::size_t>(v - 1)];
      general_rows |= WriteThousandthsFields(fields, row_size, values, count, width);
      // A missing value's field, which holds the value in the slot (0), is written over.
      if (any_missing[static_cast<std::size_t>(v - 1)] == 0) continue;
      for (int r = 0; r < count; ++r) {
        if (!column.is_missing(first + r)) continue;
        char* const field = fields + static_cast<std::size_t>(r) * row_size;
        std::memcpy(field, kBlanks.data(), kBlanks.size());
        std::memcpy(field + width - 4, kMissingEnd.data(), kMissingEnd.size());
      }
    }
    for (int r = 0; r < count; ++r) {
      const Flow flow =
          (general_rows >> r) % 2 != 0
              ? save_row(first + r)
              : lines.AddLines(std::string_view(rows).substr(static_cast<std::size_t>(r) * row_size, row_size));
      if (flow == Flow::End) return Flow::End;
    }
  }
  return Flow::Continue;
}

}  // namespace

Flow SaveDataSet(ReportFile& report, const Workspace& workspace, int width, int decimals) {
  const int variables = workspace.NumberOfVariables;
  const int columns = report.ColumnsPerRow();
  LineCounter counter;
  ReportLines lines(report, counter);
  std::string text;
  std::string moved;
  const auto name_field = [&](LineMaker& line, int v) { line.Put(RightAlignField(workspace.name(v), width)); };
  if (SaveRow(lines, variables, columns, text, moved, name_field) == Flow::End) return Flow::End;
  const std::string missing_field = RightAlignField(kMissingMark, width);
  const auto save_row = [&](int i) {
    const auto value_field = [&](LineMaker& line, int v) {
      if (workspace.missing(v, i) != 0) {
        line.Put(missing_field);
      } else {
        line.PutFixedPoint(workspace.value(v, i), width, decimals);
      }
    };
    return SaveRow(lines, variables, columns, text, moved, value_field);
  };
  if (FieldRowsTake(workspace, width, decimals)) {
    if (SaveFieldRows(lines, workspace, columns, width, report.LineEnd(), save_row) == Flow::End) return Flow::End;
  } else {
    for (int i = 1; i <= workspace.NumberOfObservations; ++i)
      if (save_row(i) == Flow::End) return Flow::End;
  }
  return lines.Finish();
}

}  // namespace morvalix
