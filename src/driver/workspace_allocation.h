#pragma once
// Taking the workspace at start-up, after the memory report, and giving it back at the end.

#include <memory>

#include "model/workspace.h"
#include "platform/console.h"
#include "platform/memory_gauge.h"

namespace morvalix {

/// Writes "HEAP AVAILABLE: " with the memory figure and ", REQUIRED: 85474" on a line; when the
/// figure is not above 85474 (or the allocation fails) beeps, writes "OUT OF MEMORY" on a line and
/// returns null, and the program ends. Otherwise returns the workspace with empty recall texts.
std::unique_ptr<Workspace> AllocateWorkspace(Console& console, MemoryGauge& memory);

/// Gives the workspace back; `workspace` is null afterwards.
void ReleaseWorkspace(std::unique_ptr<Workspace>& workspace);

}  // namespace morvalix
