#pragma once
// The two kinds of output of the real file system: a regular file replaced only when its new
// content is complete, and a device or FIFO written directly.

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/temporary_file.h"

namespace morvalix {

/// How a replaced file's new content is put in place.
enum class Placement {
  Rename,   // the temporary file is renamed over the target
  InPlace,  // the content is copied into the target itself, which keeps its identity
};

/// An output that writes to `temporary` through a 2048-byte buffer and, at Close, syncs it and
/// puts it in place as `target` (the machine's path of an existing or a new regular file) by
/// `placement`. For InPlace, `target_fd` is the target opened for reading and writing (owned
/// from here on): at Close a synced copy of its old content is made beside it (when that cannot
/// be done, the save fails at OutputStep::Copy with the target untouched), the new content is
/// written over it and synced, and the copy removed; if that fails, the old content is put back
/// from the copy. The copy is named `copy_prefix` followed by six random characters. A failure
/// before anything is in place removes the temporary file at once.
std::unique_ptr<OutputFile> MakeReplacingOutput(TemporaryFile temporary, std::string target, Placement placement,
                                                int target_fd, std::string copy_prefix);

/// The obstacle that the errno `error` of making, writing or syncing the copy of a file's old
/// content tells: FolderRefuses for EACCES, EPERM and EROFS, DiskFull for ENOSPC and EDQUOT.
CopyObstacle CopyObstacleOf(int error);

/// An output that sends every write straight to `fd` (a device or a FIFO, owned from here on),
/// waiting with `hook` when a non-blocking `fd` is not ready. Its status tells whether `fd` is a
/// terminal.
std::unique_ptr<OutputFile> MakeDirectOutput(int fd, WaitHook* hook);

/// Makes a rename in `directory` durable; false only when the disk reports an error.
bool SyncDirectory(const std::string& directory);

}  // namespace morvalix
