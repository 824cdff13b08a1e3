#include "transform/save_data_set.h"

#include <array>
#include <cstring>
#include <string>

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

 private:
  void Flush() {
    line_.append(chars_.data(), end_);
    end_ = chars_.data();
  }

  std::string& line_;
  std::array<char, 512> chars_;
  char* end_ = chars_.data();
};

// Writes one row of items (the names row or an observation), `columns` items to a line;
// `put_field(line, v)` puts the field of variable v on the line.
template <typename PutField>
Flow SaveRow(ReportLines& lines, int variables, int columns, std::string& text, PutField put_field) {
  int v = 1;
  while (v <= variables) {
    LineMaker line(text);
    for (int on_line = 1;; ++on_line, ++v) {
      line.Put(' ');
      put_field(line, v);
      if (v == variables || on_line == columns) break;
    }
    if (v < variables) line.Put(kContinuationMark);
    if (lines.Add(line.Text()) == Flow::End) return Flow::End;
    ++v;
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
  const auto name_field = [&](LineMaker& line, int v) { line.Put(RightAlignField(workspace.name(v), width)); };
  if (SaveRow(lines, variables, columns, text, name_field) == Flow::End) return Flow::End;
  const std::string missing_field = RightAlignField(kMissingMark, width);
  for (int i = 1; i <= workspace.NumberOfObservations; ++i) {
    const auto value_field = [&](LineMaker& line, int v) {
      if (workspace.missing(v, i) != 0) {
        line.Put(missing_field);
      } else {
        line.PutFixedPoint(workspace.value(v, i), width, decimals);
      }
    };
    if (SaveRow(lines, variables, columns, text, value_field) == Flow::End) return Flow::End;
  }
  return lines.Finish();
}

}  // namespace morvalix
