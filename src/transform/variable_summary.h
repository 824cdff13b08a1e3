#pragma once
// The one-line summary of a new column, shown before the new variable is named so that the user
// sees what is about to be kept.

#include <string>

#include "model/workspace.h"

namespace morvalix {

/// "VALID n  MISSING m  MINIMUM a  MAXIMUM b" over the observations 1 to `observations` of
/// `column`, without a line end: a and b with 3 decimals as the listing writes them, without
/// leading blanks and whole however wide. When no observation is present a and b are the
/// listing's word for an absent value: "MINIMUM missing  MAXIMUM missing".
std::string SummaryLine(const Column& column, int observations);

}  // namespace morvalix
