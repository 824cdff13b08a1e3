#pragma once
// The directory search of the machine, over opendir, stat, access and statvfs.

#include "platform/directory_lister.h"

namespace morvalix {

/// Lists directories of the file tree: a link counts as what it points to, "h" marks a name that
/// begins with a dot, "r" an entry that the user may not write; the space is that of the file
/// system holding the directory, or of its nearest existing parent when it does not exist.
class RealDirectoryLister : public DirectoryLister {
 public:
  std::vector<DirectoryEntry> List(const std::string& directory) override;
  std::optional<SpaceFigures> Space(const std::string& directory) override;
};

}  // namespace morvalix
