#pragma once
// Taking and giving back the workspace, and the whole-column copies between its columns and
// its two working columns.

#include <memory>

#include "driver/workspace.h"
#include "platform/console.h"
#include "platform/memory_gauge.h"

namespace morvalix {

/// Writes "HEAP AVAILABLE: " with the memory figure and ", REQUIRED: 85474" on a line; when the
/// figure is not above 85474 (or the allocation fails) beeps, writes "OUT OF MEMORY" on a line and
/// returns null, and the program ends. Otherwise returns the workspace with empty recall texts.
std::unique_ptr<Workspace> AllocateWorkspace(Console& console, MemoryGauge& memory);

/// Gives the workspace back; `workspace` is null afterwards.
void ReleaseWorkspace(std::unique_ptr<Workspace>& workspace);

/// Copies the whole column of variable v (all 401 slots) into the SourceColumn.
void CopyColumnToSource(Workspace& workspace, int v);
/// Copies the whole column of variable v (all 401 slots) into the OperandColumn.
void CopyColumnToOperand(Workspace& workspace, int v);
/// Copies the whole SourceColumn (all 401 slots) into the column of variable v.
void CopySourceToColumn(Workspace& workspace, int v);

}  // namespace morvalix
