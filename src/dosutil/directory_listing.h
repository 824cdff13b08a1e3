#pragma once
// The rules of the directory listing: a mask completed to the directory to list and the pattern
// of names to show in it, the matching entries five to a line with their attribute letters, and
// the counts and the free space. The pause after each page is the caller's.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/directory_lister.h"

namespace morvalix {

/// The lister of `base` without the entries whose full names (the directory as given to List,
/// which ends in "/", and the entry's name) are among `unlisted`: the files that a replayed
/// session did not see, so that its listings are the session's.
class ListerWithout : public DirectoryLister {
 public:
  ListerWithout(DirectoryLister& base, std::vector<std::string> unlisted)
      : base_(base), unlisted_(std::move(unlisted)) {}
  std::vector<DirectoryEntry> List(const std::string& directory) override;
  std::optional<SpaceFigures> Space(const std::string& directory) override { return base_.Space(directory); }

 private:
  DirectoryLister& base_;
  std::vector<std::string> unlisted_;
};

/// Entries shown before the listing pauses.
inline constexpr int DirectoryPageSize = 80;

/// A mask completed to the directory to list and the pattern of names to show in it.
struct DirectoryMask {
  std::string directory;  // absolute, ending in "/", letter case kept
  std::string pattern;    // upper case; "*.*" when the mask names none
};

/// The end of a page of entries: where the window holds no more lines above the row of the
/// pause prompt, the listing waits (`waits_here`); where a full screen of 25 rows would wait,
/// after every page size of entries, `waits_on_full_screen` says so (the replay of a recorded
/// session runs as a full screen). On a full screen the two come together.
struct PageEnd {
  bool waits_here = false;
  bool waits_on_full_screen = false;
};

/// Called at the end of a page, on a fresh line when it waits there; false when the program has
/// ended there, which ends the listing at once.
using PagePause = std::function<bool(PageEnd)>;

/// The directory part of a mask (from `current_directory` when relative, "." and ".." resolved,
/// a drive letter dropped) and its upper-cased name pattern, split after the last "/".
DirectoryMask SplitDirectoryMask(std::string_view mask, std::string_view current_directory);

/// The extended mode's split of a mask, whose directory part is a name of this file system as
/// ExpandExtendedFileName completes it ("~/" the folder `home`, blanks and backslashes part of
/// the names); the name pattern after the last "/" is upper-cased as in SplitDirectoryMask.
DirectoryMask SplitExtendedDirectoryMask(std::string_view mask, std::string_view current_directory,
                                         std::string_view home);

/// Writes the heading "Directory using mask " with the mask, then the entries of
/// `mask.directory` that match `mask.pattern` in the lister's order, five items of 15 columns a
/// line, then the counts and the free space of the directory's file system. A page holds
/// `page_size` entries (none pauses when it is 0 or less), or fewer, in full lines, when the
/// window that the console has at the start of the page holds fewer lines above the pause
/// prompt (on the first page, below the heading); `pause` is called at each page end. An item's
/// columns are counted in the names' encoding `text`. False when the pause ended the listing.
[[nodiscard]] bool ListDirectory(Console& console, DirectoryLister& lister, const DirectoryMask& mask, int page_size,
                                 const PagePause& pause, TextEncoding text = TextEncoding::Cp437);

}  // namespace morvalix
