#include "dialogs/directory_dialog.h"

#include "dialogs/line_editor.h"
#include "dialogs/screen_colours.h"
#include "dosutil/directory_listing.h"

namespace morvalix {
namespace {

constexpr std::string_view kExitMask = "0";

// Waits for a line ended by Enter; what is typed is dropped. False when the program has ended.
bool WaitForReturn(Interaction& io) { return AskLine(io, "Return to continue ", "", NoDefault).has_value(); }

}  // namespace

Flow ShowDirectory(Interaction& io, FileSystem& fs, DirectoryLister& lister, std::string& mask_recall) {
  const PagePause pause = [&io] { return WaitForReturn(io); };
  for (;;) {
    const std::optional<std::string> mask = AskDirectoryMask(io, mask_recall);
    if (!mask) return Flow::End;
    if (*mask == kExitMask) return Flow::Continue;
    const DirectoryMask split = SplitDirectoryMask(*mask, fs.CurrentDirectory());
    // One file tree without drives has no volume label, and so no volume line or legend.
    io.console.Write("Directory using mask " + split.directory + split.pattern + "\n");
    if (!ListDirectory(io.console, lister, split, DirectoryPageSize, pause)) return Flow::End;
  }
}

std::optional<std::string> AskDirectoryMask(Interaction& io, std::string& mask_recall) {
  Console& con = io.console;
  con.Write("Enter a directory mask, e.g. *.* (");
  con.SetColours(KeyColour, KeyBackColour);
  con.Write("Enter 0 ");
  con.SetColours(TextColour, BackColour);
  con.Write("to exit directory)\n");
  const std::optional<std::string> typed = AskLine(io, "? ", mask_recall, NoDefault);
  if (!typed) return std::nullopt;
  if (!typed->empty() && *typed != kExitMask) mask_recall = *typed;
  std::string mask;
  for (char c : *typed)
    if (static_cast<unsigned char>(c) > ' ') mask += c;
  return mask;
}

}  // namespace morvalix
