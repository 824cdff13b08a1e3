#pragma once
// The columns of a data set of any size, as the extended mode's reader makes them and the data
// set takes them over by move: a numeric column is its doubles and a missing mask; a text column
// is one byte buffer with the offsets of its items, and a missing mask.
//
// The missing mask is a bitmap rather than a byte per observation: at 10,000,000 observations of
// 25 variables it takes 31 MB beside the 2 GB of values, where bytes would take 250 MB, and a
// column without a missing value is seen 64 observations at a time. Marks are only ever set, so
// the readers of several chunks may set them at once (SetShared) without losing one.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvalix {

/// One bit per observation, set where the observation is missing.
class MissingMask {
 public:
  MissingMask() = default;
  /// A mask of `size` observations, none missing.
  explicit MissingMask(std::size_t size) : words_((size + 63) / 64, 0), size_(size) {}

  /// The number of observations.
  std::size_t size() const { return size_; }
  /// True when observation `i` (counted from 0) is missing.
  bool Test(std::size_t i) const { return (words_[i >> 6] >> (i & 63)) & 1U; }
  /// Marks observation `i` missing.
  void Set(std::size_t i) { words_[i >> 6] |= std::uint64_t{1} << (i & 63); }
  /// Marks observation `i` present.
  void Reset(std::size_t i) { words_[i >> 6] &= ~(std::uint64_t{1} << (i & 63)); }
  /// Marks observation `i` missing while other threads may mark observations of the same word.
  void SetShared(std::size_t i) {
    std::atomic_ref<std::uint64_t>(words_[i >> 6]).fetch_or(std::uint64_t{1} << (i & 63), std::memory_order_relaxed);
  }
  /// The marks 64 observations a word, observation i in bit i % 64 of word i / 64; the bits
  /// beyond size() are 0.
  std::span<const std::uint64_t> Words() const { return words_; }
  /// The number of missing observations.
  std::size_t Count() const;
  /// True when no observation is missing.
  bool None() const;
  /// The same observations marked.
  bool operator==(const MissingMask& other) const = default;

 private:
  std::vector<std::uint64_t> words_;
  std::size_t size_ = 0;
};

/// The kind of a column.
enum class ColumnKind { Numeric, Text };

/// A numeric variable: one double per observation; a missing observation's value is 0.
struct NumericColumn {
  std::vector<double> values;
  MissingMask missing;
};

/// A text variable: the items one after the other in `bytes` (UTF-8), item i from offsets[i] to
/// offsets[i + 1]; a missing item is empty and marked.
struct TextColumn {
  std::string bytes;
  std::vector<std::uint64_t> offsets;  // observations + 1 of them, the first 0
  MissingMask missing;

  /// Item `i` (counted from 0).
  std::string_view Item(std::size_t i) const {
    return std::string_view(bytes).substr(offsets[i], offsets[i + 1] - offsets[i]);
  }
};

/// One variable of a table: its name (UTF-8) and its observations of one kind.
struct TableColumn {
  std::string name;
  ColumnKind kind = ColumnKind::Numeric;
  NumericColumn numbers;  // used when kind is Numeric
  TextColumn text;        // used when kind is Text
};

/// A data set as read from a file: its variables, all of `rows` observations, and the comment
/// rows that stood before its names, each as it was written (UTF-8, with its "!", without the
/// line end).
struct DataTable {
  std::int64_t rows = 0;
  std::vector<TableColumn> columns;
  std::vector<std::string> comments;
};

}  // namespace morvalix
