#pragma once
// The data set in memory: the names, values and missing flags of up to 25 variables of up to
// 400 observations, and the working buffers of the reader and the transformations. It is the
// one data model that the reader, the transformations, the listing and the save writer share.

#include <array>
#include <cstdint>
#include <string>

namespace morvalix {

/// The program's floating-point number.
using Real = double;

inline constexpr int MaxVariables = 25;
inline constexpr int MaxObservations = 400;
/// One slot more than MaxObservations: the reader stores a 401st row there before refusing it.
inline constexpr int ObservationSlots = 401;
inline constexpr int NameLength = 10;
inline constexpr int RecallLines = 10;
/// The bytes the workspace needs, as the memory report states them.
inline constexpr std::int64_t WorkspaceRequired = 85474;

/// A whole column: a value and a missing flag (0 present, 1 missing) for each of the 401 slots.
struct Column {
  std::array<Real, ObservationSlots> values{};
  std::array<std::uint8_t, ObservationSlots> missing{};

  /// Value i (counted from 1).
  Real& value(int i) { return values[static_cast<std::size_t>(i - 1)]; }
  Real value(int i) const { return values[static_cast<std::size_t>(i - 1)]; }
  /// Missing flag i (counted from 1).
  std::uint8_t& flag(int i) { return missing[static_cast<std::size_t>(i - 1)]; }
  std::uint8_t flag(int i) const { return missing[static_cast<std::size_t>(i - 1)]; }
  /// True when observation i (counted from 1) is missing.
  bool is_missing(int i) const { return flag(i) != 0; }
};

/// The data set and its working buffers; allocated once at start-up.
struct Workspace {
  std::array<Column, MaxVariables> columns{};             // values and missing flags
  std::array<Real, MaxVariables> RowValues{};
  std::array<std::string, MaxVariables> names{};          // stored in upper case, 1 to 10 characters
  std::array<std::string, MaxVariables> NameScratch{};
  std::array<std::string, MaxVariables> RowItems{};
  std::array<std::uint8_t, MaxVariables> RowMissing{};
  Column SourceColumn{};
  Column OperandColumn{};
  std::array<std::string, RecallLines> RecallTexts{};     // keyboard rows of a combined row

  int NumberOfVariables = 0;
  int NumberOfObservations = 0;

  /// Value of variable v in observation i (both counted from 1).
  Real& value(int v, int i) { return column(v).value(i); }
  Real value(int v, int i) const { return column(v).value(i); }
  /// Missing flag of variable v in observation i (both counted from 1).
  std::uint8_t& missing(int v, int i) { return column(v).flag(i); }
  std::uint8_t missing(int v, int i) const { return column(v).flag(i); }
  /// Name of variable v (counted from 1).
  std::string& name(int v) { return names[static_cast<std::size_t>(v - 1)]; }
  const std::string& name(int v) const { return names[static_cast<std::size_t>(v - 1)]; }
  /// Column of variable v (counted from 1).
  Column& column(int v) { return columns[static_cast<std::size_t>(v - 1)]; }
  const Column& column(int v) const { return columns[static_cast<std::size_t>(v - 1)]; }
};

}  // namespace morvalix
