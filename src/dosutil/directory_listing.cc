#include "dosutil/directory_listing.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "dosutil/dos_pattern.h"
#include "dosutil/file_names.h"
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

constexpr std::size_t kItemWidth = 15;
constexpr int kItemsPerLine = 5;
constexpr int kHeadingLines = 1;

// The entry's name and attribute letters, in the columns of one item.
std::string Item(const DirectoryEntry& entry, TextEncoding text) {
  std::string item = entry.name;
  if (entry.is_directory) item += 'd';
  if (entry.is_hidden) item += 'h';
  if (entry.is_read_only) item += 'r';
  const auto columns = static_cast<std::size_t>(TextColumns(item, text));
  if (columns < kItemWidth) {
    item.append(kItemWidth - columns, ' ');
  } else if (columns > kItemWidth) {
    // A long name of this file tree would run into the next item.
    item += ' ';
  }
  return item;
}

// The summary line: the counts, and the free space when the system knows it.
std::string Summary(DirectoryLister& lister, const std::string& directory, std::int32_t files,
                    std::int32_t directories) {
  char counts[64];
  std::snprintf(counts, sizeof counts, "%4d files, %d directories", static_cast<int>(files),
                static_cast<int>(directories));
  std::string line = counts;
  if (const std::optional<SpaceFigures> space = lister.Space(directory)) {
    line += ", " + std::to_string(space->free_bytes) + " bytes free of " + std::to_string(space->total_bytes) +
            " bytes on " + directory;
  }
  return line;
}

// The entries of a page that starts now: the page size, or as many full lines as the window
// holds above the pause prompt's row and below `lines_above` lines of the page that are not
// entries (at least one line).
std::int32_t PageEntries(const Console& console, int page_size, int lines_above) {
  const int lines = std::max(1, console.WindowRows() - 1 - lines_above);
  return std::min(page_size, kItemsPerLine * lines);
}

// A device name in a mask is an entry of a directory like any other name.
std::string MaskAsName(std::string_view mask) {
  return IsDeviceName(mask) ? "./" + std::string(mask) : std::string(mask);
}

// The full path of a mask split after its last "/".
DirectoryMask SplitFullMask(std::string_view full) {
  const std::size_t slash = full.rfind('/');
  DirectoryMask split;
  split.directory = full.substr(0, slash + 1);
  split.pattern = UpperCaseAscii(full.substr(slash + 1));
  if (split.pattern.empty()) split.pattern = "*.*";
  return split;
}

}  // namespace

std::vector<DirectoryEntry> ListerWithout::List(const std::string& directory) {
  std::vector<DirectoryEntry> entries = base_.List(directory);
  if (unlisted_.empty()) return entries;
  std::erase_if(entries, [&](const DirectoryEntry& entry) {
    return std::find(unlisted_.begin(), unlisted_.end(), directory + entry.name) != unlisted_.end();
  });
  return entries;
}

DirectoryMask SplitDirectoryMask(std::string_view mask, std::string_view current_directory) {
  return SplitFullMask(ExpandFileName(MaskAsName(mask), current_directory));
}

DirectoryMask SplitExtendedDirectoryMask(std::string_view mask, std::string_view current_directory,
                                         std::string_view home) {
  return SplitFullMask(ExpandExtendedFileName(MaskAsName(mask), current_directory, home));
}

bool ListDirectory(Console& console, DirectoryLister& lister, const DirectoryMask& mask, int page_size,
                   const PagePause& pause, TextEncoding text) {
  WriteLine(console, "Directory using mask " + mask.directory + mask.pattern);
  std::int32_t files = 0;
  std::int32_t directories = 0;
  std::int32_t shown = 0;
  std::int32_t page_end = PageEntries(console, page_size, kHeadingLines);
  for (const DirectoryEntry& entry : lister.List(mask.directory)) {
    if (!MatchesDosPattern(mask.pattern, entry.name)) continue;
    if (entry.is_directory) {
      ++directories;
    } else {
      ++files;
    }
    console.WriteGlyphs(Item(entry, text));
    ++shown;
    if (shown % kItemsPerLine == 0) console.Write("\n");
    if (page_size <= 0) continue;
    const PageEnd end{shown == page_end, shown % page_size == 0};
    if (!end.waits_here && !end.waits_on_full_screen) continue;
    if (end.waits_here && shown % kItemsPerLine != 0) console.Write("\n");
    if (!pause(end)) return false;
    if (end.waits_here) page_end = shown + PageEntries(console, page_size, 0);
  }
  if (shown % kItemsPerLine != 0) console.Write("\n");
  WriteLine(console, Summary(lister, mask.directory, files, directories));
  return true;
}

}  // namespace morvalix
