#pragma once
// The directory search of the machine, over opendir, stat, access and statvfs.

#include "platform/directory_lister.h"
#include "platform/name_codec.h"

namespace morvalix {

/// Lists directories of the file tree: a link counts as what it points to, "h" marks a name that
/// begins with a dot, "r" an entry that the user may not write; the space is that of the file
/// system holding the directory, or of its nearest existing parent when it does not exist.
/// Names pass through the name codec: the directory's path goes to the machine in the locale's
/// encoding, and the entries' names come back as code page 437 ("?" for a character outside it).
class RealDirectoryLister : public DirectoryLister {
 public:
  /// A lister whose names follow the locale's character set.
  RealDirectoryLister() = default;
  /// A lister whose names are encoded by `codec`.
  explicit RealDirectoryLister(NameCodec codec) : codec_(codec) {}
  /// Passes names as NameCodec::ForText does for a program whose text is in `text`.
  void UseTextEncoding(TextEncoding text) { codec_ = codec_.ForText(text); }

  std::vector<DirectoryEntry> List(const std::string& directory) override;
  std::optional<SpaceFigures> Space(const std::string& directory) override;

 private:
  NameCodec codec_;
};

}  // namespace morvalix
