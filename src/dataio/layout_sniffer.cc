#include "dataio/layout_sniffer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "dataio/table_values.h"

namespace morvalix {
namespace {

// What one candidate separator makes of the sample.
struct Candidate {
  TableLayout layout;
  std::vector<std::size_t> counts;  // fields of each record
  int point_numbers = 0;            // fields that are numbers written with a point
  int comma_numbers = 0;            // fields that are numbers only with a decimal comma
  int numbers = 0;                  // numbers as the layout reads them
  bool inner_blank = false;         // an unquoted field holds a blank between two words
  bool all_lead_empty = true;       // every record begins with an empty field
  bool all_trail_empty = true;      // every record ends with one

  bool Consistent() const {
    if (counts.empty() || counts.front() < 2) return false;
    return std::all_of(counts.begin(), counts.end(), [&](std::size_t n) { return n == counts.front(); });
  }
  // The most frequent count and how many records have it.
  std::pair<std::size_t, std::size_t> Mode() const {
    std::map<std::size_t, std::size_t> tally;
    for (const std::size_t n : counts) ++tally[n];
    std::pair<std::size_t, std::size_t> best{0, 0};
    for (const auto& [n, times] : tally)
      if (times > best.second) best = {n, times};
    return best;
  }
};

Candidate Try(std::string_view head, Separator separator) {
  Candidate candidate;
  candidate.layout.separator = separator;
  // Without its separator every record is one field: such a candidate is neither consistent nor
  // anyone's mode, as it is with no record read at all.
  if (head.find(candidate.layout.SeparatorByte()) == std::string_view::npos) return candidate;
  std::size_t pos = 0;
  std::int64_t line = 1;
  Record record;
  for (int i = 0; i < kSampleRecords; ++i) {
    const RecordRead read = ReadRecord(head, pos, line, candidate.layout, false, record);
    if (read != RecordRead::Record) break;
    candidate.counts.push_back(record.fields.size());
    candidate.all_lead_empty = candidate.all_lead_empty && record.fields.front().length == 0;
    candidate.all_trail_empty = candidate.all_trail_empty && record.fields.back().length == 0;
    for (std::size_t f = 0; f < record.fields.size(); ++f) {
      const std::string_view text = record.Field(f);
      if (!record.fields[f].quoted && text.find_first_of(" \t") != std::string_view::npos) candidate.inner_blank = true;
      if (ReadItem(text, false).kind == ItemKind::Number) {
        ++candidate.numbers;
        if (text.find('.') != std::string_view::npos) ++candidate.point_numbers;
      } else if (text.find(',') != std::string_view::npos && ReadItem(text, true).kind == ItemKind::Number) {
        ++candidate.comma_numbers;
      }
    }
  }
  if (separator == Separator::Semicolon && candidate.comma_numbers > candidate.point_numbers) {
    candidate.layout.decimal_comma = true;
    candidate.numbers = candidate.numbers - candidate.point_numbers + candidate.comma_numbers;
  }
  return candidate;
}

// A sign of the program's own format among the first rows: a continuation mark or an END row.
bool ShowsOwnFormat(std::string_view head) {
  std::size_t pos = 0;
  for (int i = 0; i < kSampleRecords && pos < head.size(); ++i) {
    const LineSpan span = LineAt(head, pos);
    const OwnLine own = ReadOwnLine(span.text, i > 0);
    if (own.kind == OwnLineKind::End || own.continued) return true;
    pos = span.next;
  }
  return false;
}

// True when every row of the sample keeps to the characters of the program's own format: a
// names row of letters, digits, "_", blanks and commas, and rows of data of numbers, "#",
// blanks and commas, each perhaps with a comment and a continuation mark.
bool FitsOwnGrammar(std::string_view head) {
  std::size_t pos = 0;
  for (int i = 0; i < kSampleRecords && pos < head.size(); ++i) {
    const LineSpan span = LineAt(head, pos);
    pos = span.next;
    const OwnLine own = ReadOwnLine(span.text, i > 0);
    if (own.kind == OwnLineKind::End) return true;
    for (const char c : own.content) {
      const auto byte = static_cast<unsigned char>(c);
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || byte > 127;
      const bool number = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '#';
      if (!(c == ' ' || c == '\t' || c == ',' || number || (letter && i == 0))) return false;
    }
  }
  return true;
}

// True when the own format splits every row of the sample (at blanks and commas) into as many
// items as the first: a header "a b,c" over rows "1,2" is a CSV whose name holds a blank. Rows
// continued with a mark are joined first, as the own format joins them.
bool OwnItemsEven(std::string_view head) {
  std::size_t pos = 0;
  std::size_t first = 0;
  std::size_t items = 0;
  int records = 0;
  for (int i = 0; i < kSampleRecords && pos < head.size(); ++i) {
    const LineSpan span = LineAt(head, pos);
    pos = span.next;
    const OwnLine own = ReadOwnLine(span.text, i > 0);
    if (own.kind == OwnLineKind::End) break;
    if (own.kind != OwnLineKind::Data) continue;
    bool in_item = false;
    for (const char c : own.content) {
      const bool separator = c == ' ' || c == '\t' || c == ',';
      if (!separator && !in_item) ++items;
      in_item = !separator;
    }
    if (own.continued) continue;
    if (records++ == 0) {
      first = items;
    } else if (items != first) {
      return false;
    }
    items = 0;
  }
  return true;
}

}  // namespace

TableLayout SniffLayout(std::string_view head) {
  std::array<Candidate, 4> candidates = {Try(head, Separator::Tab), Try(head, Separator::Comma),
                                         Try(head, Separator::Semicolon), Try(head, Separator::Pipe)};
  const Candidate& comma = candidates[1];
  const Candidate& semicolon = candidates[2];
  if (comma.Consistent() && semicolon.Consistent() && !candidates[0].Consistent()) {
    return semicolon.numbers > comma.numbers ? semicolon.layout : comma.layout;
  }
  // Commas that stand where the own format lets them (beside blanks, before the first item,
  // after the last) in a file of its characters are the own format's separators.
  if (comma.Consistent() && !candidates[0].Consistent() &&
      (comma.inner_blank || comma.all_lead_empty || comma.all_trail_empty) && FitsOwnGrammar(head) &&
      OwnItemsEven(head))
    return TableLayout{};
  for (const Candidate& candidate : candidates)
    if (candidate.Consistent()) return candidate.layout;
  if (ShowsOwnFormat(head)) return TableLayout{};
  // A ragged record or two: the separator whose most frequent count covers the most records, if
  // that is at least half of them; its odd records are then told as errors.
  const Candidate* best = nullptr;
  std::size_t best_times = 0;
  for (const Candidate& candidate : candidates) {
    const auto [count, times] = candidate.Mode();
    if (count >= 2 && times * 2 >= candidate.counts.size() && times > best_times) {
      best = &candidate;
      best_times = times;
    }
  }
  if (best != nullptr) return best->layout;
  return TableLayout{};
}

std::vector<bool> SniffTextColumns(std::string_view text, std::size_t start, std::size_t end, int columns,
                                   const TableLayout& layout) {
  std::vector<bool> text_columns(static_cast<std::size_t>(columns), false);
  const std::string_view body = text.substr(0, end);
  Record record;
  bool quoted_line_ends = false;
  // The text up to here has been sampled: a small file is read once, not again at each jump.
  std::size_t sampled = start;
  // Reads up to kSampleRecords records of `window` from `pos`; a record cut by the window's end
  // is left out unless the window ends where the text does.
  const auto sample = [&](std::string_view window, std::size_t pos) {
    std::int64_t line = 1;
    for (int i = 0; i < kSampleRecords; ++i) {
      const RecordRead read = ReadRecord(window, pos, line, layout, true, record);
      if (read != RecordRead::Record || record.fields.size() != text_columns.size()) return;
      if (pos >= window.size() && window.size() < body.size()) return;
      sampled = std::max(sampled, pos);
      quoted_line_ends = quoted_line_ends || record.quoted_line_end;
      for (std::size_t f = 0; f < record.fields.size(); ++f)
        if (ReadItem(record.Field(f), layout.decimal_comma).kind == ItemKind::Text) text_columns[f] = true;
    }
  };
  sample(body, start);
  if (quoted_line_ends || end <= start) return text_columns;
  constexpr std::size_t kWindow = std::size_t{1} << 20;
  for (int j = 1; j <= kSampleJumps; ++j) {
    const std::size_t point = start + (end - start) / (kSampleJumps + 1) * static_cast<std::size_t>(j);
    const std::size_t from = std::max(NextLineStart(body, point), sampled);
    if (from >= end) continue;
    const std::size_t length = std::min(kWindow, end - from);
    sample(body.substr(0, from + length), from);
  }
  return text_columns;
}

}  // namespace morvalix
