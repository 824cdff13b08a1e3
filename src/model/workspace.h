#pragma once
// The data set in memory: the names, values and missing marks of its variables, the comment rows
// of its file and how each variable was made. The standard mode's data set holds up to 25
// variables of up to 400 observations in columns of 401 slots, allocated once; the extended
// mode's grows with what it reads and makes. It is the one data model that the reader, the
// transformations, the listing and the save writer share; their working buffers are their own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/column.h"
#include "model/limits.h"
#include "model/real.h"

namespace morvalix {

/// The data set.
struct Workspace {
  std::vector<Column> Columns = std::vector<Column>(MaxVariables);          // values and missing marks
  std::vector<std::string> Names = std::vector<std::string>(MaxVariables);  // stored in upper case, 1 to 10
                                                                            // characters (as written under /x)
  /// The comment rows that stood before the names row of the input file, as they were (UTF-8,
  /// without their line ends); empty for the keyboard.
  std::vector<std::string> InputComments;
  /// The columns of the input file whose names as written could not be used, one line each as
  /// the reader listed them (COLUMN 3 "real gdp (bn)" IS NAMED real_gdp_bn_).
  std::vector<std::string> Renamings;
  /// How each variable was made in this run, as "LOGAE(PRICEA)"; empty for a variable read.
  std::vector<std::string> Formulas = std::vector<std::string>(MaxVariables);

  int NumberOfVariables = 0;
  int NumberOfObservations = 0;

  /// Value of variable v in observation i (both counted from 1).
  Real& value(int v, int i) { return column(v).value(i); }
  Real value(int v, int i) const { return column(v).value(i); }
  /// Missing mark of variable v in observation i (both counted from 1), read as 0 or 1 and set
  /// by assigning 0 or 1.
  Column::Flag missing(int v, int i) { return column(v).flag(i); }
  std::uint8_t missing(int v, int i) const { return column(v).flag(i); }
  /// Name of variable v (counted from 1).
  std::string& name(int v) { return Names[static_cast<std::size_t>(v - 1)]; }
  const std::string& name(int v) const { return Names[static_cast<std::size_t>(v - 1)]; }
  /// Column of variable v (counted from 1).
  Column& column(int v) { return Columns[static_cast<std::size_t>(v - 1)]; }
  const Column& column(int v) const { return Columns[static_cast<std::size_t>(v - 1)]; }
  /// Makes room for `variables` variables, keeping those there; a slot added has no name, an
  /// empty column and no formula.
  void HoldVariables(int variables) {
    const auto wanted = static_cast<std::size_t>(variables);
    if (Columns.size() >= wanted) return;
    Columns.resize(wanted, Column(0));
    Names.resize(wanted);
    Formulas.resize(wanted);
  }
};

}  // namespace morvalix
