/*
 * Column assignment copies values and missing flags together; v runs from 1 to 25.
 */
#include "model/workspace.h"

namespace morvalix {

void CopyColumnToSource(Workspace& workspace, int v) { workspace.SourceColumn = workspace.column(v); }

void CopySourceToColumn(Workspace& workspace, int v) { workspace.column(v) = workspace.SourceColumn; }

}  // namespace morvalix
