/*
 * Parses the counted records of one chunk into column values, missing marks and text pieces.
 * ParseChunk builds a parser for a single Run, which reads whole records for the own format and
 * takes delimited fields in place otherwise. Both paths first try a quick number reading and pass
 * what it does not settle to Store, which sorts an item by its kind. Values go straight into the
 * caller's arrays at the table's row, while text, notes and the fault gather in the result. The
 * first fault ends the run, and what was written before it stays.
 */
#include "dataio/chunk_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "dosutil/quick_decimal.h"
#include "platform/name_codec.h"

namespace morvalix {
namespace {

// The state of one chunk's parse.
class ChunkParser {
 public:
  ChunkParser(std::string_view text, const TableLayout& layout, std::span<const ColumnSink> sinks, int pieces,
              bool cp437)
      : text_(text), layout_(layout), sinks_(sinks), cp437_(cp437), noted_(sinks.size(), 0) {
    // The pieces exist before the first record because Store indexes them by a sink's piece
    // number.
    result_.pieces.resize(static_cast<std::size_t>(pieces));
  }

  // Rows are written without a bounds check, so the sinks must already cover the region. With
  // first_row 100 and 50 records, values go to rows 100 to 149 and text ends to offsets 101 to
  // 150. The result is moved out at the end, which makes the object good for one run.
  ChunkParse Run(const ChunkRegion& region) {
    if (layout_.OwnFormat()) {
      RunRecords(region);
    } else {
      RunDelimited(region);
    }
    return std::move(result_);
  }

 private:
  static constexpr unsigned char kTextNoted = 1;
  static constexpr unsigned char kIllegalNoted = 2;

  std::string Written(std::string_view item) const { return cp437_ ? Cp437TextToUtf8(item) : std::string(item); }

  void Note(std::vector<ItemNote>& notes, unsigned char flag, std::size_t column, std::int64_t row, std::int64_t line,
            std::string_view item, ItemKind kind) {
    // One flag per column and list keeps only the first item. Illegal and OutOfRange share a flag,
    // so an out-of-range item after an illegal one in the same column is not noted.
    if ((noted_[column] & flag) != 0) return;
    noted_[column] |= flag;
    notes.push_back(ItemNote{static_cast<int>(column), row, line, Written(item), kind});
  }

  // Stores item `column` of the record at `row`, from `line`.
  void Store(std::size_t column, std::int64_t row, std::int64_t line, std::string_view item) {
    const ColumnSink& sink = sinks_[column];
    if (sink.plan == ColumnPlan::Skip) return;
    // A plain decimal in a numeric column is the number ReadItem would give: no missing marker
    // reads as one.
    if (sink.plan == ColumnPlan::Numeric && !layout_.decimal_comma && !item.empty() && StartsNumber(item.front())) {
      double number = 0.0;
      // The quick number counts only when it takes the whole item; anything left over sends the
      // item to ReadItem.
      if (ReadQuickDecimal(item.data(), item.data() + item.size(), number) == item.data() + item.size()) {
        sink.values[static_cast<std::size_t>(row)] = number;
        return;
      }
    }
    const ItemValue value = ReadItem(item, layout_.decimal_comma);
    const auto r = static_cast<std::size_t>(row);
    switch (value.kind) {
      case ItemKind::Missing:
        sink.missing->SetShared(r);
        break;
      case ItemKind::Number:
        if (sink.plan == ColumnPlan::Numeric) sink.values[r] = value.value;
        break;
      case ItemKind::Text:
        // In a numeric column a text item leaves its slot in values untouched; the note is the
        // only trace of it here.
        Note(result_.text_notes, kTextNoted, column, row, line, item, value.kind);
        break;
      case ItemKind::Illegal:
      case ItemKind::OutOfRange:
        Note(result_.illegal_notes, kIllegalNoted, column, row, line, item, value.kind);
        break;
    }
    if (sink.plan == ColumnPlan::Text) {
      std::string& piece = result_.pieces[static_cast<std::size_t>(sink.piece)];
      if (value.kind != ItemKind::Missing) {
        if (cp437_) {
          piece += Cp437TextToUtf8(item);
        } else {
          piece.append(item);
        }
      }
      // The end is written for a missing item too, giving that row an empty range. Items "ab",
      // missing and "c" at the start of a piece give the ends 2, 2 and 3.
      sink.offsets[r + 1] = piece.size();
    }
  }

  void Fail(ChunkFault fault, std::int64_t row, std::int64_t line) {
    result_.fault = fault;
    result_.fault_row = row;
    result_.fault_line = line;
  }

  // The own format, and any layout the quick path does not serve: whole records.
  void RunRecords(const ChunkRegion& region) {
    std::size_t pos = region.begin;
    std::int64_t line = region.first_line;
    Record record;
    // A record of numbers alone for columns of numbers is read in one pass, straight from the text.
    const bool numeric = layout_.OwnFormat() && !layout_.decimal_comma &&
                         std::all_of(sinks_.begin(), sinks_.end(),
                                     [](const ColumnSink& sink) { return sink.plan == ColumnPlan::Numeric; });
    // Both buffers hold one entry per column and serve every record; they stay empty when the
    // one-pass reading does not apply.
    std::vector<double> values(numeric ? sinks_.size() : 0);
    std::vector<unsigned char> missing(values.size());
    for (std::int64_t i = 0; i < region.records; ++i) {
      const std::int64_t row = region.first_row + i;
      // When the one-pass reading refuses a record, ReadRecord takes it from the same pos and
      // line, so a refusal must leave both where they were.
      if (numeric && ReadNumericOwnRecord(text_, pos, line, values, missing)) {
        const auto r = static_cast<std::size_t>(row);
        for (std::size_t c = 0; c < values.size(); ++c) {
          if (missing[c] != 0) {
            sinks_[c].missing->SetShared(r);
          } else {
            sinks_[c].values[r] = values[c];
          }
        }
        continue;
      }
      const RecordRead read = ReadRecord(text_, pos, line, layout_, true, record);
      if (read == RecordRead::Fault) {
        Fail(record.fault == RecordFault::QuoteNotClosed ? ChunkFault::QuoteNotClosed : ChunkFault::ContinuedAtEnd, row,
             record.fault_line);
        result_.fault_item = Written(record.fault_item);
        result_.fault_column = static_cast<int>(record.fields.size());
        return;
      }
      // The region promised more records than the text gave.
      if (read != RecordRead::Record) {
        Fail(ChunkFault::RecordsShort, row, line);
        return;
      }
      // The count is checked before anything is stored, so a record of the wrong width writes no
      // item on this path.
      if (record.fields.size() != sinks_.size()) {
        Fail(ChunkFault::FieldCount, row, record.first_line);
        result_.fault_fields = record.fields.size();
        return;
      }
      for (std::size_t f = 0; f < record.fields.size(); ++f) Store(f, row, record.first_line, record.Field(f));
    }
  }

  // Delimited records read in place: a number in a numeric column straight from the text.
  void RunDelimited(const ChunkRegion& region) {
    const char separator = layout_.SeparatorByte();
    // With a tab as separator, a tab ends a field and must not be skipped as a blank, or empty
    // fields would vanish.
    const bool tab_blank = separator != '\t';
    const auto blank = [&](char c) { return c == ' ' || (tab_blank && c == '\t'); };
    const char* p = text_.data() + region.begin;
    const char* end = text_.data() + text_.size();
    std::int64_t line = region.first_line;
    std::string scratch;
    const std::size_t columns = sinks_.size();
    for (std::int64_t i = 0; i < region.records; ++i) {
      const std::int64_t row = region.first_row + i;
      // Blank lines hold no record.
      for (;;) {
        const char* s = p;
        while (s < end && blank(*s)) ++s;
        const std::size_t line_end = LineEndLength(s, end);
        if (line_end == 0) break;
        // Only a blank line moves p. Before a record p stays at its leading blanks, and the first
        // field is read from there.
        p = s + line_end;
        ++line;
      }
      if (p >= end) {
        Fail(ChunkFault::RecordsShort, row, line);
        return;
      }
      // Quoted fields can carry line past further line ends, so notes and faults use the line
      // where the record began.
      const std::int64_t record_line = line;
      std::size_t field = 0;
      for (;;) {
        FieldEnd how = FieldEnd::Separator;
        bool quick = false;
        if (field < columns && sinks_[field].plan == ColumnPlan::Numeric && !layout_.decimal_comma) {
          const char* s = p;
          while (s < end && blank(*s)) ++s;
          if (s < end && StartsNumber(*s)) {
            double value = 0.0;
            // A decimal of up to 15 digits needs no general reading.
            const char* read = ReadQuickDecimal(s, end, value);
            if (read == nullptr) {
              // A number too large for a double gives an error code here, so read stays null and
              // the field takes the general path through Store.
              const std::from_chars_result parsed = std::from_chars(s, end, value);
              if (parsed.ec == std::errc() && std::isfinite(value)) read = parsed.ptr;
            }
            if (read != nullptr) {
              // The number stands only if a separator, a line end or the end of the text follows
              // it, blanks aside. In "12 ,7" with a comma as separator the 12 is taken and p moves
              // to the 7; in "12 kg,7" p stays put and the whole field is read again as an item.
              const char* t = read;
              while (t < end && blank(*t)) ++t;
              if (t >= end) {
                quick = true;
                how = FieldEnd::TextEnd;
                p = end;
              } else if (*t == separator) {
                quick = true;
                p = t + 1;
              } else if (*t == '\n' || *t == '\r') {
                quick = true;
                how = FieldEnd::LineEnd;
                p = t + LineEndLength(t, end);
                ++line;
              }
              if (quick) sinks_[field].values[static_cast<std::size_t>(row)] = value;
            }
          }
        }
        if (!quick) {
          FieldText item;
          // ReadDelimitedField moves p, so the start is kept to show the line on which an unclosed
          // quote began.
          const char* field_start = p;
          how = ReadDelimitedField(p, end, layout_, scratch, item, line);
          if (how == FieldEnd::QuoteNotClosed) {
            Fail(ChunkFault::QuoteNotClosed, row, record_line);
            result_.fault_item = Written(LineAt(text_, static_cast<std::size_t>(field_start - text_.data())).text);
            result_.fault_column = static_cast<int>(field);
            return;
          }
          // Fields beyond the last column have no sink, but they are still read so that the count
          // in the fault is the record's full one.
          if (field < columns) Store(field, row, record_line, item.text);
        }
        ++field;
        if (how != FieldEnd::Separator) break;
      }
      // Items are stored as they are read, so the check comes after the writes. With 3 columns and
      // a record of 5 fields, the first 3 are already stored when the fault reports 5.
      if (field != columns) {
        Fail(ChunkFault::FieldCount, row, record_line);
        result_.fault_fields = field;
        return;
      }
    }
  }

  std::string_view text_;
  // Held by reference, like the text and the sinks, which are views; all three must outlive the
  // parser, as they do within a ParseChunk call.
  const TableLayout& layout_;
  std::span<const ColumnSink> sinks_;
  bool cp437_;
  std::vector<unsigned char> noted_;  // per column: kTextNoted, kIllegalNoted
  ChunkParse result_;
};

}  // namespace

ChunkParse ParseChunk(std::string_view text, const TableLayout& layout, const ChunkRegion& region,
                      std::span<const ColumnSink> sinks, int pieces, bool cp437) {
  return ChunkParser(text, layout, sinks, pieces, cp437).Run(region);
}

}  // namespace morvalix
