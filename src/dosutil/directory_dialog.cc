/*
 * Runs a loop of prompt, split and listing until the user enters 0 or the program ends. Each
 * answer is stripped of blanks, completed to an absolute directory and a name pattern, and matched
 * against the entries the lister returns. Prompts can end the program, so that outcome is passed
 * up through every level and must be checked before going on. The caller owns the recalled mask,
 * which therefore outlasts one visit to the dialog.
 */
#include "dosutil/directory_dialog.h"

#include <cstdint>
#include <cstdio>

#include "dialogs/screen_colours.h"
#include "dosutil/dos_pattern.h"
#include "dosutil/file_names.h"
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

constexpr std::string_view kExitMask = "0";
constexpr std::size_t kItemWidth = 15;
constexpr int kItemsPerLine = 5;

// The entry's name and attribute letters, in the columns of one item.
std::string Item(const DirectoryEntry& entry) {
  std::string item = entry.name;
  if (entry.is_directory) item += 'd';
  if (entry.is_hidden) item += 'h';
  if (entry.is_read_only) item += 'r';
  // "README.TXT" with 'r' has 11 characters and gets 4 blanks; an item of exactly 15 is left as it
  // is.
  if (item.size() < kItemWidth) {
    item.append(kItemWidth - item.size(), ' ');
  } else if (item.size() > kItemWidth) {
    // A long name of this file tree would run into the next item.
    item += ' ';
  }
  return item;
}

// Waits for a line ended by Enter; what is typed is dropped.
Flow WaitForReturn(Interaction& io, int width) {
  for (;;) {
    const EditResult r = EDREABLN(io, "Return to continue ", "", width);
    if (r.end) return Flow::End;
    if (!r.abort) return Flow::Continue;
    // An abort that does not end the program leads back to the same prompt.
    if (ConfirmAbort(io) == Flow::End) return Flow::End;
  }
}

}  // namespace

Flow ShowDirectory(Interaction& io, FileSystem& fs, DirectoryLister& lister, std::string& mask_recall, int page_size,
                   int width) {
  for (;;) {
    const std::optional<std::string> mask = AskDirectoryMask(io, mask_recall, width);
    if (!mask) return Flow::End;
    // Only the bare answer "0" leaves; an entry of that name can still be listed with "./0".
    if (*mask == kExitMask) return Flow::Continue;
    const DirectoryMask split = SplitDirectoryMask(*mask, fs.CurrentDirectory());
    ShowVolumeLabel(io.console, split.directory);
    io.console.Write("Directory using mask " + split.directory + split.pattern + "\n");
    if (ListDirectory(io, lister, split, page_size, width) == Flow::End) return Flow::End;
  }
}

std::optional<std::string> AskDirectoryMask(Interaction& io, std::string& mask_recall, int width) {
  Console& con = io.console;
  con.Write("Enter a directory mask, e.g. *.* (");
  con.SetColours(KeyColour, KeyBackColour);
  con.Write("Enter 0 ");
  con.SetColours(TextColour, BackColour);
  con.Write("to exit directory)\n");
  EditResult r;
  for (;;) {
    r = EDREABLN(io, "? ", mask_recall, width);
    if (r.end) return std::nullopt;
    if (!r.abort) break;
    if (ConfirmAbort(io) == Flow::End) return std::nullopt;
  }
  // The text is kept as typed, blanks included; an empty answer leaves the earlier mask in place.
  if (!r.text.empty() && r.text != kExitMask) mask_recall = r.text;
  std::string mask;
  for (char c : r.text)
    if (static_cast<unsigned char>(c) > ' ') mask += c;
  return mask;
}

DirectoryMask SplitDirectoryMask(std::string_view mask, std::string_view current_directory) {
  // A device name in a mask is an entry of a directory like any other name.
  const std::string name = IsDeviceName(mask) ? "./" + std::string(mask) : std::string(mask);
  const std::string full = ExpandFileName(name, current_directory);
  const std::size_t slash = full.rfind('/');
  DirectoryMask split;
  split.directory = full.substr(0, slash + 1);
  split.pattern = UpperCaseAscii(full.substr(slash + 1));
  if (split.pattern.empty()) split.pattern = "*.*";
  return split;
}

// One file tree without drives: there is no label to show, and so no legend line either.
void ShowVolumeLabel(Console&, std::string_view) {}

Flow ListDirectory(Interaction& io, DirectoryLister& lister, const DirectoryMask& mask, int page_size, int width) {
  Console& con = io.console;
  std::int32_t files = 0;
  std::int32_t directories = 0;
  std::int32_t shown = 0;
  for (const DirectoryEntry& entry : lister.List(mask.directory)) {
    if (!MatchesDosPattern(mask.pattern, entry.name)) continue;
    if (entry.is_directory) {
      ++directories;
    } else {
      ++files;
    }
    con.Write(Item(entry));
    ++shown;
    if (shown % kItemsPerLine == 0) con.Write("\n");
    // Testing page_size first avoids a remainder by zero, and 0 or less never pauses. A page size
    // of 7 stops with two items on the second line, so that line is ended before the prompt.
    if (page_size > 0 && shown % page_size == 0) {
      if (shown % kItemsPerLine != 0) con.Write("\n");
      if (WaitForReturn(io, width) == Flow::End) return Flow::End;
    }
  }
  if (shown % kItemsPerLine != 0) con.Write("\n");
  // Two 32-bit counts and the fixed words need at most 43 bytes with the closing null.
  char counts[64];
  std::snprintf(counts, sizeof counts, "%4d files, %d directories", static_cast<int>(files),
                static_cast<int>(directories));
  std::string line = counts;
  // When the lister has no figures, the line ends after the counts.
  if (const std::optional<SpaceFigures> space = lister.Space(mask.directory)) {
    line += ", " + std::to_string(space->free_bytes) + " bytes free of " + std::to_string(space->total_bytes) +
            " bytes on " + mask.directory;
  }
  con.Write(line + "\n");
  return Flow::Continue;
}

}  // namespace morvalix
