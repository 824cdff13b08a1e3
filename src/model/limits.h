#pragma once
// The limits of a data set, and the memory the workspace that holds one needs.

#include <cstdint>

namespace morvalix {

/// Variables in a data set, the ones made by transformations included.
inline constexpr int MaxVariables = 25;
/// Observations a data set may have.
inline constexpr int MaxObservations = 400;
/// One slot more than MaxObservations: the reader stores a 401st row there before refusing it.
inline constexpr int ObservationSlots = 401;
/// Characters in a variable name.
inline constexpr int NameLength = 10;
/// Recall texts of the keyboard rows: one for each row of a combined row, up to this many.
inline constexpr int RecallLines = 10;
/// The bytes the workspace needs, as the memory report states them.
inline constexpr std::int64_t WorkspaceRequired = 85474;

}  // namespace morvalix
