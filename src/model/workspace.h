#pragma once
// The data set in memory: the names, values and missing flags of up to 25 variables of up to
// 400 observations, the comment rows of its file and how each variable was made. It is the one
// data model that the reader, the transformations, the listing and the save writer share; their
// working buffers are their own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/column.h"
#include "model/limits.h"
#include "model/real.h"

namespace morvalix {

/// The data set; allocated once at start-up.
struct Workspace {
  std::array<Column, MaxVariables> columns{};     // values and missing flags
  std::array<std::string, MaxVariables> names{};  // stored in upper case, 1 to 10 characters
  /// The comment rows that stood before the names row of the input file, as they were (code page
  /// 437, without their line ends); empty for the keyboard.
  std::vector<std::string> InputComments;
  /// How each variable was made in this run, as "LOGAE(PRICEA)"; empty for a variable read.
  std::array<std::string, MaxVariables> Formulas{};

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
