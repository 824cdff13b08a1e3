#include "dataio/table_reader.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "dataio/chunk_scan.h"
#include "dataio/layout_sniffer.h"
#include "dataio/table_messages.h"
#include "platform/name_codec.h"
#include "platform/parallel_tasks.h"

namespace morvalix {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
// The first look at a file: the comment rows, the names and the sample of the layout are in the
// first 4 MiB of any file but one with a names row longer than that, for which it is widened.
constexpr std::size_t kHeadBytes = std::size_t{4} << 20;

bool ValidUtf8(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const std::size_t length = Utf8SequenceLength(p, end);
    if (length == 0) return false;
    p += length;
  }
  return true;
}

std::string Utf8Of(std::string_view raw, bool utf8) { return utf8 ? std::string(raw) : Cp437TextToUtf8(raw); }

// An item for a message of the first step, before the encoding of the whole text is known: as it
// is when it is UTF-8 by itself, otherwise decoded from code page 437.
std::string ItemText(std::string_view raw) { return Utf8Of(raw, ValidUtf8(raw)); }

}  // namespace

TableReader::TableReader(FileBytes& bytes, TableReadOptions options) : bytes_(bytes), options_(std::move(options)) {
  if (options_.chunk_bytes == 0) options_.chunk_bytes = kTableChunkBytes;
}

TableError TableReader::Fail(TableFault fault, std::int64_t line, std::string column, std::string item,
                             std::string message) {
  error_ = TableError{fault, line, std::move(column), std::move(item), std::move(message)};
  return error_;
}

TableScanResult TableReader::Scan() {
  const std::string_view all = bytes_.Bytes();
  // No more threads than chunks: a small file is read on the caller's thread alone, with no
  // thread to start for it.
  const std::size_t chunk_count = all.size() / options_.chunk_bytes + 1;
  threads_ = chunk_count == 1 ? 1
                              : static_cast<int>(std::min<std::size_t>(
                                    static_cast<std::size_t>(ThreadsToUse(options_.max_threads)), chunk_count));
  const std::size_t start = all.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  TableScanResult result;
  std::size_t window = kHeadBytes;
  Record record;
  for (;;) {
    std::string_view head = all.substr(start, std::min(window, all.size() - start));
    const std::size_t ctrl_z = head.find(kCtrlZ);
    const bool whole = ctrl_z != std::string_view::npos || start + head.size() == all.size();
    if (ctrl_z != std::string_view::npos) head = head.substr(0, ctrl_z);
    const auto widen = [&] { window *= 2; };

    comments_.clear();
    std::size_t pos = 0;
    std::int64_t line = 1;
    while (pos < head.size()) {
      const LineSpan span = LineAt(head, pos);
      if (IsCommentLine(span.text)) {
        comments_.emplace_back(span.text);
      } else if (!IsBlankLine(span.text)) {
        break;
      }
      pos = span.next;
      line += span.has_end ? 1 : 0;
    }
    if (pos >= head.size() && !whole) {
      widen();
      continue;
    }
    layout_ = SniffLayout(head.substr(pos));
    data_start_ = start + pos;
    data_line_ = line;
    names_written_.clear();
    if (options_.names_in_file || options_.names.empty()) {
      std::size_t after = pos;
      std::int64_t after_line = line;
      const RecordRead read = ReadRecord(head, after, after_line, layout_, !options_.names_in_file, record);
      if (!whole && after >= head.size()) {
        widen();
        continue;
      }
      if (read == RecordRead::Fault) {
        const bool quote = record.fault == RecordFault::QuoteNotClosed;
        const std::string item = ItemText(record.fault_item);
        Fail(quote ? TableFault::QuoteNotClosed : TableFault::ContinuedAtEnd, record.fault_line, "", item,
             quote ? ItemMessage(record.fault_line, "", kQuoteNotClosedMessage, item)
                   : LineMessage(record.fault_line, kContinuedAtEndMessage));
        result.error = error_;
        return result;
      }
      if (read != RecordRead::Record) {
        Fail(TableFault::NoRows, line, "", "", std::string(kNoRowsMessage));
        result.error = error_;
        return result;
      }
      for (std::size_t f = 0; f < record.fields.size(); ++f) names_written_.emplace_back(record.Field(f));
      if (options_.names_in_file) {
        data_start_ = start + after;
        data_line_ = after_line;
        basis_ = FieldCountBasis::NamesRow;
      } else {
        basis_ = FieldCountBasis::FirstRow;
      }
    } else {
      basis_ = FieldCountBasis::NamesGiven;
    }
    break;
  }
  if (!ScanChunks()) {
    result.error = error_;
    return result;
  }
  utf8_ = utf8_ && ValidUtf8(all.substr(start, data_start_ - start));
  if (basis_ == FieldCountBasis::NamesRow) {
    std::vector<std::string> written;
    for (const std::string& raw : names_written_) written.push_back(Utf8Of(raw, utf8_));
    naming_ = MakeColumnNames(written);
  } else if (basis_ == FieldCountBasis::NamesGiven) {
    naming_ = MakeColumnNames(options_.names);
  } else {
    naming_ = ColumnNaming{DefaultColumnNames(static_cast<int>(names_written_.size())), {}};
  }
  const int columns = static_cast<int>(naming_.names.size());
  // The sample would read every record of a table of few rows: the parse itself tells its text
  // columns as cheaply, reading them again as text, so every column is planned as numbers.
  if (rows_ <= std::int64_t{kSampleRecords} * (kSampleJumps + 1)) {
    text_plan_.assign(static_cast<std::size_t>(columns), false);
  } else {
    text_plan_ = SniffTextColumns(text_, data_start_, text_.size(), columns, layout_);
  }
  scanned_ = true;
  result.ok = true;
  TableFacts& facts = result.facts;
  facts.rows = rows_;
  facts.columns = columns;
  facts.layout = layout_;
  facts.utf8 = utf8_;
  facts.value_bytes = rows_ * columns * static_cast<std::int64_t>(sizeof(double));
  facts.text_bytes = static_cast<std::int64_t>(text_.size() - start);
  facts.bytes_needed = facts.value_bytes + facts.text_bytes;
  facts.chunks = regions_.size();
  facts.threads = threads_;
  facts_ = facts;
  return result;
}

void TableReader::ReleaseAround(std::size_t begin, std::size_t end) {
  // The page cache maps a file in folios of up to a few megabytes: a read near a chunk's ends
  // maps the neighbours' bytes too. They are given back with the chunk's; a neighbour still
  // being read maps them again.
  constexpr std::size_t kFolioReach = std::size_t{2} << 20;
  const std::size_t from = begin > kFolioReach ? begin - kFolioReach : 0;
  bytes_.Release(from, end + kFolioReach - from);
}

bool TableReader::ScanChunks() {
  const std::string_view all = bytes_.Bytes();
  // Chunk i begins at the first line after data_start_ + i * chunk_bytes (the first at data_start_)
  // and ends where the next begins. Each task finds its own bounds: a pass over every bound first
  // would map much of the file, as touching a byte maps all of its page cache's (large) folio.
  const std::size_t chunk = options_.chunk_bytes;
  const std::size_t data_bytes = all.size() > data_start_ ? all.size() - data_start_ : 0;
  const std::size_t chunks = (data_bytes + chunk - 1) / chunk;
  const auto bound = [&](std::size_t i) {
    if (i == 0) return data_start_;
    const std::size_t nominal = data_start_ + i * chunk;
    return nominal >= all.size() ? all.size() : NextLineStart(all, nominal);
  };
  std::vector<std::pair<std::size_t, std::size_t>> spans(chunks);
  std::vector<ChunkScan> scans(chunks);
  // A text of one chunk is read by one task: its records of numbers are parsed in the same pass
  // that counts them, and the scan goes on from the first record of another kind.
  prefix_rows_ = 0;
  std::size_t prefix_end = data_start_;
  std::int64_t prefix_lines = 0;
  if (chunks == 1 && layout_.OwnFormat()) prefix_end = ReadNumericPrefix(all, prefix_lines);
  RunTasks(chunks, threads_, [&](std::size_t i) {
    spans[i] = {i == 0 ? prefix_end : bound(i), bound(i + 1)};
    scans[i] = ScanChunk(all, spans[i].first, spans[i].second, layout_);
    ReleaseAround(i == 0 ? data_start_ : spans[i].first, spans[i].second);
  });
  // A chunk that began inside quotes was read wrongly: when any quote holds a line end, the
  // chunks are scanned again one after the other, each beginning where the one before left
  // the quotes. Their records are parsed on the threads as before.
  for (const ChunkScan& scan : scans) {
    if (scan.quoted_line_end || (scan.in_quotes && &scan != &scans.back() && !scan.stops)) {
      bool in_quotes = false;
      for (std::size_t i = 0; i < spans.size(); ++i) {
        scans[i] = ScanChunk(all, spans[i].first, spans[i].second, layout_, in_quotes);
        ReleaseAround(spans[i].first, spans[i].second);
        in_quotes = scans[i].in_quotes;
        if (scans[i].stops) break;
      }
      break;
    }
    if (scan.stops) break;
  }
  utf8_ = true;
  rows_ = 0;
  regions_.clear();
  region_bytes_.clear();
  std::size_t text_end = all.size();
  std::int64_t line = data_line_;
  if (prefix_rows_ > 0) {
    regions_.push_back(ChunkRegion{data_start_, prefix_rows_, 0, line});
    region_bytes_.emplace_back(data_start_, prefix_end - data_start_);
    rows_ = prefix_rows_;
    line += prefix_lines;
  }
  // The record still open at a chunk's end (continued, or inside quotes): where it began, and
  // its line.
  bool carry = false;
  std::size_t carry_start = 0;
  std::int64_t carry_line = 0;
  bool in_quotes = false;
  for (std::size_t i = 0; i < scans.size(); ++i) {
    const ChunkScan& scan = scans[i];
    utf8_ = utf8_ && scan.valid_utf8;
    if (scan.records > 0) {
      ChunkRegion region;
      region.begin = carry ? carry_start : scan.begin;
      region.first_line = carry ? carry_line : line;
      region.records = scan.records;
      region.first_row = rows_;
      regions_.push_back(region);
      region_bytes_.emplace_back(region.begin, scan.end - region.begin);
      rows_ += scan.records;
    }
    if (scan.data_rows > 0) {
      if (scan.open && (scan.records > 0 || !carry)) {
        carry_start = scan.open_start;
        carry_line = line + scan.open_line;
      }
      carry = scan.open;
      in_quotes = scan.in_quotes;
    }
    line += scan.lines;
    if (scan.stops) {
      text_end = scan.stop;
      // An END row ends the data, a record that went on before it included; the text that ends
      // inside quotes leaves them open.
      if (!scan.in_quotes) carry = false;
      break;
    }
  }
  if (carry && in_quotes) {
    const std::string item = ItemText(LineAt(all.substr(0, text_end), carry_start).text);
    Fail(TableFault::QuoteNotClosed, carry_line, "", item, ItemMessage(carry_line, "", kQuoteNotClosedMessage, item));
    return false;
  }
  if (carry) {
    Fail(TableFault::ContinuedAtEnd, carry_line, "", "", LineMessage(carry_line, kContinuedAtEndMessage));
    return false;
  }
  text_ = all.substr(0, text_end);
  return true;
}

std::size_t TableReader::ReadNumericPrefix(std::string_view all, std::int64_t& lines) {
  const std::size_t columns = basis_ == FieldCountBasis::NamesGiven ? options_.names.size() : names_written_.size();
  std::size_t pos = data_start_;
  lines = 0;
  if (columns == 0) return pos;
  // Room for one row, then for the rows that records as long as the first make, then twice as
  // many each time the records turn out shorter.
  const auto make_room = [&](std::size_t capacity) {
    auto values = std::make_unique_for_overwrite<double[]>(capacity * columns);
    auto missing = std::make_unique_for_overwrite<unsigned char[]>(capacity * columns);
    const auto rows = static_cast<std::size_t>(prefix_rows_);
    for (std::size_t c = 0; c < columns; ++c) {
      std::copy_n(prefix_values_.get() + c * prefix_capacity_, rows, values.get() + c * capacity);
      std::copy_n(prefix_missing_.get() + c * prefix_capacity_, rows, missing.get() + c * capacity);
    }
    prefix_values_ = std::move(values);
    prefix_missing_ = std::move(missing);
    prefix_capacity_ = capacity;
  };
  make_room(1);
  for (;;) {
    const auto row = static_cast<std::size_t>(prefix_rows_);
    if (row == prefix_capacity_) {
      const std::size_t first_bytes = pos - data_start_;
      make_room(row == 1 ? (all.size() - data_start_) / first_bytes + 16 : row * 2);
    }
    if (!ReadNumericOwnRecord(all, pos, lines, columns, prefix_values_.get() + row, prefix_missing_.get() + row,
                              prefix_capacity_))
      break;
    ++prefix_rows_;
  }
  if (prefix_rows_ == 0) {
    prefix_values_.reset();
    prefix_missing_.reset();
  }
  return pos;
}

bool TableReader::FillFromPrefix(const std::vector<ColumnSink>& sinks) {
  if (std::any_of(sinks.begin(), sinks.end(), [](const ColumnSink& s) { return s.plan == ColumnPlan::Text; }))
    return false;
  // Eight marks at a time. The next region's rows may share a word of the masks, and its task
  // may run beside this one.
  const auto rows = static_cast<std::size_t>(prefix_rows_);
  for (std::size_t c = 0; c < sinks.size(); ++c) {
    if (sinks[c].plan != ColumnPlan::Numeric) continue;
    const unsigned char* marks = prefix_missing_.get() + c * prefix_capacity_;
    for (std::size_t r = 0; r < rows; r += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, marks + r, std::min<std::size_t>(8, rows - r));
      for (; word != 0; word &= word - 1)
        sinks[c].missing->SetShared(r + static_cast<std::size_t>(std::countr_zero(word) >> 3));
    }
  }
  return true;
}

std::vector<ChunkParse> TableReader::ParseAll(const std::vector<ColumnSink>& sinks, int pieces, bool stop_at_fault) {
  std::vector<ChunkParse> parses(regions_.size());
  std::atomic<std::size_t> first_fault{std::numeric_limits<std::size_t>::max()};
  RunTasks(regions_.size(), threads_, [&](std::size_t i) {
    // A chunk behind a fault is not needed: the fault of the earliest chunk is the one told.
    if (stop_at_fault && i > first_fault.load(std::memory_order_relaxed)) return;
    // The prefix, read with the scan, holds the first region's numbers.
    if (i == 0 && prefix_rows_ > 0 && FillFromPrefix(sinks)) {
      parses[i].pieces.resize(static_cast<std::size_t>(pieces));
      return;
    }
    parses[i] = ParseChunk(text_, layout_, regions_[i], sinks, pieces, !utf8_);
    if (parses[i].fault != ChunkFault::None) {
      std::size_t seen = first_fault.load(std::memory_order_relaxed);
      while (i < seen && !first_fault.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
      }
    }
    ReleaseAround(region_bytes_[i].first, region_bytes_[i].first + region_bytes_[i].second);
  });
  return parses;
}

TableError TableReader::ErrorOf(const ChunkParse& parse) const {
  TableError error;
  error.line = parse.fault_line;
  error.item = parse.fault_item;
  const auto column_name = [&](int column) {
    return column >= 0 && static_cast<std::size_t>(column) < naming_.names.size()
               ? naming_.names[static_cast<std::size_t>(column)]
               : std::string();
  };
  switch (parse.fault) {
    case ChunkFault::FieldCount:
      error.fault = TableFault::FieldCount;
      error.message =
          FieldCountMessage(parse.fault_line, parse.fault_fields, naming_.names.size(), basis_, layout_.OwnFormat());
      break;
    case ChunkFault::QuoteNotClosed:
      error.fault = TableFault::QuoteNotClosed;
      error.column = column_name(parse.fault_column);
      error.message = ItemMessage(parse.fault_line, error.column, kQuoteNotClosedMessage, parse.fault_item);
      break;
    case ChunkFault::ContinuedAtEnd:
      error.fault = TableFault::ContinuedAtEnd;
      error.message = LineMessage(parse.fault_line, kContinuedAtEndMessage);
      break;
    case ChunkFault::None:
    case ChunkFault::RecordsShort:
      error.fault = TableFault::ProgramFailure;
      error.message = std::string(kProgramFailureMessage);
      break;
  }
  return error;
}

TableReadResult TableReader::Read() {
  TableReadResult result;
  if (!scanned_) {
    result.error = error_.fault != TableFault::None
                       ? error_
                       : TableError{TableFault::ProgramFailure, 0, "", "", std::string(kProgramFailureMessage)};
    return result;
  }
  const std::size_t columns = naming_.names.size();
  const auto rows = static_cast<std::size_t>(rows_);
  DataTable& table = result.table;
  table.rows = rows_;
  table.columns.resize(columns);
  std::vector<ColumnSink> sinks(columns);
  int pieces = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    table.columns[c].name = naming_.names[c];
    sinks[c].plan = text_plan_[c] ? ColumnPlan::Text : ColumnPlan::Numeric;
    if (text_plan_[c]) sinks[c].piece = pieces++;
  }
  // The columns are allocated once, at their size, on the threads: their pages are written
  // first there, in parallel. The missing marks are the same whichever kind a column turns
  // out to be, so one mask per column serves both passes.
  std::vector<MissingMask> masks(columns);
  const auto allocate = [&](std::vector<ColumnSink>& into, std::size_t c) {
    TableColumn& column = table.columns[c];
    if (masks[c].size() != rows) masks[c] = MissingMask(rows);
    into[c].missing = &masks[c];
    if (into[c].plan == ColumnPlan::Numeric) {
      column.kind = ColumnKind::Numeric;
      std::vector<std::uint64_t>().swap(column.text.offsets);
      // The prefix's numbers first, then zeros for the rows that the parse fills.
      std::vector<double>& values = column.numbers.values;
      values.clear();
      values.reserve(rows);
      if (prefix_rows_ > 0) {
        const double* from = prefix_values_.get() + c * prefix_capacity_;
        values.assign(from, from + prefix_rows_);
      }
      values.resize(rows, 0.0);
      into[c].values = values.data();
    } else if (into[c].plan == ColumnPlan::Text) {
      column.kind = ColumnKind::Text;
      std::vector<double>().swap(column.numbers.values);
      column.text.offsets.assign(rows + 1, 0);
      into[c].offsets = column.text.offsets.data();
    }
  };
  RunTasks(columns, threads_, [&](std::size_t c) { allocate(sinks, c); });
  std::vector<ChunkParse> first = ParseAll(sinks, pieces, true);

  // Where the first fault stands: what the chunks after it found is not looked at.
  const ChunkParse* fault = nullptr;
  std::size_t last = first.size();
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i].fault != ChunkFault::None) {
      fault = &first[i];
      last = i + 1;
      break;
    }
  }
  std::vector<const ItemNote*> text_note(columns, nullptr);
  std::vector<const ItemNote*> illegal_note(columns, nullptr);
  for (std::size_t i = 0; i < last; ++i) {
    for (const ItemNote& note : first[i].text_notes) {
      const auto c = static_cast<std::size_t>(note.column);
      if (text_note[c] == nullptr) text_note[c] = &note;
    }
    for (const ItemNote& note : first[i].illegal_notes) {
      const auto c = static_cast<std::size_t>(note.column);
      if (illegal_note[c] == nullptr) illegal_note[c] = &note;
    }
  }
  // The earliest of the faults: a record's own, or a numeric column's illegal item before it.
  const ItemNote* illegal = nullptr;
  for (std::size_t c = 0; c < columns; ++c) {
    if (text_note[c] != nullptr || illegal_note[c] == nullptr) continue;
    const ItemNote* note = illegal_note[c];
    if (illegal == nullptr || note->row < illegal->row || (note->row == illegal->row && note->column < illegal->column))
      illegal = note;
  }
  if (illegal != nullptr && (fault == nullptr || illegal->row < fault->fault_row)) {
    const std::string& name = naming_.names[static_cast<std::size_t>(illegal->column)];
    const bool range = illegal->kind == ItemKind::OutOfRange;
    result.error =
        TableError{range ? TableFault::OutOfRange : TableFault::IllegalValue, illegal->line, name, illegal->item,
                   ItemMessage(illegal->line, name, range ? kOutOfRangeMessage : kIllegalValueMessage, illegal->item)};
    return result;
  }
  if (fault != nullptr) {
    result.error = ErrorOf(*fault);
    return result;
  }

  // A column the sample took for numbers that holds text after all is read again as text from
  // the file's own bytes, and one taken for text that holds only numbers, as numbers.
  std::vector<ColumnSink> again(columns);
  int again_pieces = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    const bool is_text = text_note[c] != nullptr;
    if (is_text == text_plan_[c]) continue;
    again[c].plan = is_text ? ColumnPlan::Text : ColumnPlan::Numeric;
    if (is_text) again[c].piece = again_pieces++;
  }
  std::vector<ChunkParse> second;
  const bool changes =
      std::any_of(again.begin(), again.end(), [](const ColumnSink& s) { return s.plan != ColumnPlan::Skip; });
  if (changes) {
    RunTasks(columns, threads_, [&](std::size_t c) {
      if (again[c].plan != ColumnPlan::Skip) allocate(again, c);
    });
    second = ParseAll(again, again_pieces, false);
    for (const ChunkParse& parse : second) {
      if (parse.fault != ChunkFault::None) {
        result.error = TableError{TableFault::ProgramFailure, 0, "", "", std::string(kProgramFailureMessage)};
        return result;
      }
    }
  }

  // The text columns' pieces joined, each chunk's offsets moved by what the chunks before hold.
  RunTasks(columns, threads_, [&](std::size_t c) {
    const bool from_second = changes && again[c].plan == ColumnPlan::Text;
    const bool from_first = !from_second && text_plan_[c] && text_note[c] != nullptr;
    if (!from_first && !from_second) return;
    std::vector<ChunkParse>& parses = from_second ? second : first;
    const auto piece = static_cast<std::size_t>(from_second ? again[c].piece : sinks[c].piece);
    TextColumn& text = table.columns[c].text;
    std::size_t total = 0;
    for (const ChunkParse& parse : parses) total += parse.pieces.empty() ? 0 : parse.pieces[piece].size();
    text.bytes.reserve(total);
    for (std::size_t i = 0; i < parses.size(); ++i) {
      if (parses[i].pieces.empty()) continue;
      std::string& bytes = parses[i].pieces[piece];
      const std::uint64_t base = text.bytes.size();
      const auto begin = static_cast<std::size_t>(regions_[i].first_row);
      const auto count = static_cast<std::size_t>(regions_[i].records);
      for (std::size_t r = begin + 1; r <= begin + count; ++r) text.offsets[r] += base;
      text.bytes += bytes;
      std::string().swap(bytes);
    }
  });
  for (std::size_t c = 0; c < columns; ++c) {
    TableColumn& column = table.columns[c];
    if (column.kind == ColumnKind::Text) {
      column.text.missing = std::move(masks[c]);
    } else {
      column.numbers.missing = std::move(masks[c]);
    }
    if (text_note[c] != nullptr) {
      result.text_columns.push_back(TextColumnNote{static_cast<int>(c) + 1, text_note[c]->line, text_note[c]->item});
    }
  }
  for (const std::string& comment : comments_) table.comments.push_back(Utf8Of(comment, utf8_));
  prefix_values_.reset();
  prefix_missing_.reset();
  result.renamings = naming_.renamings;
  result.facts = facts_;
  result.ok = true;
  return result;
}

TableReadResult ReadTable(FileBytes& bytes, const TableReadOptions& options) {
  TableReader reader(bytes, options);
  const TableScanResult scan = reader.Scan();
  if (!scan.ok) {
    TableReadResult result;
    result.error = scan.error;
    return result;
  }
  return reader.Read();
}

}  // namespace morvalix
