#include "dataio/save_data_set.h"

#include <array>
#include <cstring>
#include <string>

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
  for (int i = 1; i <= workspace.NumberOfObservations; ++i) {
    const auto value_field = [&](LineMaker& line, int v) {
      if (workspace.missing(v, i) != 0) {
        line.Put(missing_field);
      } else {
        line.PutFixedPoint(workspace.value(v, i), width, decimals);
      }
    };
    if (SaveRow(lines, variables, columns, text, moved, value_field) == Flow::End) return Flow::End;
  }
  return lines.Finish();
}

}  // namespace morvalix
