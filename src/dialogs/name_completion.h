#pragma once
// Tab's completion at the file questions: the names of a folder that begin with what is typed of
// a name's last part.

#include <string_view>

#include "dialogs/line_editor.h"
#include "platform/directory_lister.h"
#include "platform/file_system.h"

namespace morvalix {

/// The completion of `typed`, the text before the cursor at a file question, taken as a name of
/// this file system (ExpandExtendedFileName: blanks before it dropped, "~/" the home folder, a
/// relative name from the current folder): the entries of its folder part's folder, as `lister`
/// gives them, whose names begin with its last part, byte for byte ("." and ".." never; a name
/// that begins with a dot only when the last part does). The addition is what all their names go
/// on with beyond the last part, ended where a character ends, and "/" behind the whole name of
/// a single folder; the names are listed with "/" behind a folder's.
Completion CompleteFileName(std::string_view typed, FileSystem& fs, DirectoryLister& lister);

/// CompleteFileName as a Completer over `fs` and `lister`, which must outlive it.
Completer FileNameCompleter(FileSystem& fs, DirectoryLister& lister);

}  // namespace morvalix
