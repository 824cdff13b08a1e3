#include "driver/workspace_allocation.h"

#include <new>
#include <string>

namespace morvalix {

std::unique_ptr<Workspace> AllocateWorkspace(Console& console, MemoryGauge& memory) {
  const std::int64_t available = memory.LargestBlock();
  console.Write("HEAP AVAILABLE: " + std::to_string(available) + ", REQUIRED: " + std::to_string(WorkspaceRequired) +
                "\n");
  std::unique_ptr<Workspace> workspace;
  // The figure must exceed the requirement: exactly the required amount is too little.
  if (available > WorkspaceRequired) workspace.reset(new (std::nothrow) Workspace());
  if (!workspace) {
    console.Beep();
    console.Write("OUT OF MEMORY\n");
    return nullptr;
  }
  return workspace;
}

void ReleaseWorkspace(std::unique_ptr<Workspace>& workspace) { workspace.reset(); }

}  // namespace morvalix
