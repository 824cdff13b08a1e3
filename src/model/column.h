#pragma once
// One variable's observations: a value and a missing mark in each slot, or, for a text variable
// of the extended mode, a text in each slot. A data set of the standard mode has 401 slots a
// column; the extended mode's columns have as many as the data set has observations.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/column_data.h"
#include "model/limits.h"
#include "model/real.h"

namespace morvalix {

/// A whole column: a value and a missing mark for each of its slots (401 unless made with
/// another size); a text column holds its items in `text`, with the same missing marks.
struct Column {
  ColumnKind kind = ColumnKind::Numeric;
  std::vector<Real> values = std::vector<Real>(ObservationSlots);  // 0 where missing
  MissingMask missing = MissingMask(ObservationSlots);
  TextColumn text;  // a text column's items; its own mask is unused
  // A text column read from a file: the line and the text of its first item that is no number.
  std::int64_t text_line = 0;
  std::string text_item;

  /// The missing mark of one slot, read as 0 or 1 and set by assigning 0 or 1.
  class Flag {
   public:
    Flag(MissingMask& mask, std::size_t at) : mask_(mask), at_(at) {}
    Flag& operator=(std::uint8_t set) {
      if (set != 0) {
        mask_.Set(at_);
      } else {
        mask_.Reset(at_);
      }
      return *this;
    }
    operator std::uint8_t() const { return mask_.Test(at_) ? 1 : 0; }

   private:
    MissingMask& mask_;
    std::size_t at_;
  };

  Column() = default;
  /// A numeric column of `slots` slots, each present with 0.
  explicit Column(std::size_t slots) : values(slots), missing(slots) {}
  /// The column of a table's variable, taken over by move.
  explicit Column(TableColumn&& read)
      : kind(read.kind),
        values(std::move(read.numbers.values)),
        missing(read.kind == ColumnKind::Text ? std::move(read.text.missing) : std::move(read.numbers.missing)),
        text(std::move(read.text)) {}

  /// Makes it a numeric column of `slots` slots, keeping the values and marks of those there;
  /// a slot added is present with 0.
  void Resize(std::size_t slots) {
    MissingMask marks(slots);
    for (std::size_t i = 0; i < std::min(slots, missing.size()); ++i)
      if (missing.Test(i)) marks.Set(i);
    values.resize(slots);
    missing = std::move(marks);
  }
  /// The number of slots.
  std::size_t size() const { return missing.size(); }
  /// True for a text column.
  bool is_text() const { return kind == ColumnKind::Text; }

  /// Value i (counted from 1).
  Real& value(int i) { return values[static_cast<std::size_t>(i - 1)]; }
  Real value(int i) const { return values[static_cast<std::size_t>(i - 1)]; }
  /// Missing mark i (counted from 1).
  Flag flag(int i) { return Flag(missing, static_cast<std::size_t>(i - 1)); }
  std::uint8_t flag(int i) const { return is_missing(i) ? 1 : 0; }
  /// True when observation i (counted from 1) is missing.
  bool is_missing(int i) const { return missing.Test(static_cast<std::size_t>(i - 1)); }
  /// Makes observation i (counted from 1) present with `v`.
  void set(int i, Real v) {
    value(i) = v;
    missing.Reset(static_cast<std::size_t>(i - 1));
  }
  /// Makes observation i (counted from 1) missing; its value is 0.
  void set_missing(int i) {
    value(i) = 0.0;
    missing.Set(static_cast<std::size_t>(i - 1));
  }
  /// Item i (counted from 1) of a text column.
  std::string_view item(int i) const { return text.Item(static_cast<std::size_t>(i - 1)); }
};

}  // namespace morvalix
