/*
 * Completes a typed file name from the folder it points into. The text is split at its last slash,
 * the folder part is expanded and listed, and entries that start with the last part are gathered
 * while their common start shrinks to what they share. What that start holds beyond the typed part
 * becomes the addition, which the editor inserts at the cursor.
 */
#include "dialogs/name_completion.h"

#include <string>
#include <vector>

#include "dosutil/file_names.h"

namespace morvalix {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The folder to list for the folder part `folder` of a typed name (empty, or ending in "/"),
// ending in "/" as the lister takes it.
std::string FolderToList(std::string_view folder, FileSystem& fs) {
  std::string path = folder.empty() ? fs.CurrentDirectory()
                                    : ExpandExtendedFileName(folder, fs.CurrentDirectory(), fs.HomeDirectory());
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

Completion CompleteFileName(std::string_view typed, FileSystem& fs, DirectoryLister& lister) {
  const std::size_t first = typed.find_first_not_of(' ');
  typed = first == std::string_view::npos ? std::string_view{} : typed.substr(first);
  const std::size_t slash = typed.rfind('/');
  // The slash stays with the folder: "docs/re" gives "docs/" and "re".
  const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : typed.substr(0, slash + 1);
  const std::string_view part = typed.substr(folder.size());

  Completion found;
  std::string common;
  bool single_folder = false;
  for (const DirectoryEntry& entry : lister.List(FolderToList(folder, fs))) {
    if (entry.name == "." || entry.name == ".." || !entry.name.starts_with(part)) continue;
    if (entry.name.starts_with('.') && !part.starts_with('.')) continue;
    if (found.names.empty()) {
      common = entry.name;
    } else {
      std::size_t same = 0;
      while (same < common.size() && same < entry.name.size() && common[same] == entry.name[same]) ++same;
      common.resize(same);
    }
    // Worked out before the name is added, so a second match resets it.
    single_folder = found.names.empty() && entry.is_directory;
    found.names.push_back(entry.is_directory ? entry.name + "/" : entry.name);
  }
  if (found.names.empty()) return found;
  // Two names that part inside a character share only the bytes before it.
  std::size_t end = common.size();
  // For "é" (C3 A9) and "è" (C3 A8) the shared C3 is dropped, since the A9 after it continues a
  // character. Stopping at the part's length keeps the subtraction below from wrapping.
  if (found.names.size() > 1) {
    while (end > part.size() && end < found.names.front().size() && IsContinuationByte(found.names.front()[end])) --end;
  }
  found.addition = common.substr(part.size(), end - part.size());
  if (found.names.size() == 1 && single_folder) found.addition += '/';
  return found;
}

Completer FileNameCompleter(FileSystem& fs, DirectoryLister& lister) {
  return [&fs, &lister](std::string_view typed) { return CompleteFileName(typed, fs, lister); };
}

}  // namespace morvalix
