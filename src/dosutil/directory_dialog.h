#pragma once
// The directory dialog: the user types directory masks and sees the matching entries, five to a
// line with their attribute letters, the counts and the free space, until the user enters 0.

#include <optional>
#include <string>
#include <string_view>

#include "dialogs/interaction.h"
#include "dialogs/line_editor.h"
#include "platform/directory_lister.h"
#include "platform/file_system.h"

namespace morvalix {

/// Entries shown before the listing waits for Enter.
inline constexpr int DirectoryPageSize = 80;

/// A mask completed to the directory to list and the pattern of names to show in it.
struct DirectoryMask {
  std::string directory;  // absolute, ending in "/", letter case kept
  std::string pattern;    // upper case; "*.*" when the mask names none
};

/// Asks for masks and lists each one until the user enters 0; `mask_recall` offers the last mask
/// typed for CursorUp and is updated. Flow::End when the program has ended at a prompt.
Flow ShowDirectory(Interaction& io, FileSystem& fs, DirectoryLister& lister, std::string& mask_recall,
                   int page_size = DirectoryPageSize, int width = EditWidth);

/// Writes the mask prompt with "Enter 0" in the key colours and reads a mask: the answer without
/// its blanks and control characters, "0" to leave. A typed mask other than "0" becomes
/// `mask_recall`. Empty when the program has ended.
std::optional<std::string> AskDirectoryMask(Interaction& io, std::string& mask_recall, int width = EditWidth);

/// The directory part of a mask (from `current_directory` when relative, "." and ".." resolved,
/// a drive letter dropped) and its upper-cased name pattern, split after the last "/".
DirectoryMask SplitDirectoryMask(std::string_view mask, std::string_view current_directory);

/// Writes the volume line of the drive of `directory`; this system's file tree has no volume
/// labels, so nothing is written.
void ShowVolumeLabel(Console& console, std::string_view directory);

/// Writes the entries of `mask.directory` that match `mask.pattern` in the lister's order, five
/// items of 15 columns a line, waiting for Enter after every `page_size` entries, then the counts
/// and the free space of the directory's file system. Flow::End when the program has ended at
/// the pause.
Flow ListDirectory(Interaction& io, DirectoryLister& lister, const DirectoryMask& mask,
                   int page_size = DirectoryPageSize, int width = EditWidth);

}  // namespace morvalix
