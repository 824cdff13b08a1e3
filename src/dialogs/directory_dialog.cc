#include "dialogs/directory_dialog.h"

#include "dialogs/line_editor.h"
#include "dialogs/screen_colours.h"
#include "dosutil/directory_listing.h"

namespace morvalix {
namespace {

constexpr std::string_view kExitMask = "0";

// Waits for a line ended by Enter; what is typed is dropped.
Flow WaitForReturn(Interaction& io) {
  for (;;) {
    const EditResult r = EDREABLN(io, "Return to continue ", "", EditWidth);
    if (r.end) return Flow::End;
    if (!r.abort) return Flow::Continue;
    if (ConfirmAbort(io) == Flow::End) return Flow::End;
  }
}

}  // namespace

Flow ShowDirectory(Interaction& io, FileSystem& fs, DirectoryLister& lister, std::string& mask_recall) {
  const PagePause pause = [&io] { return WaitForReturn(io) == Flow::Continue; };
  for (;;) {
    const std::optional<std::string> mask = AskDirectoryMask(io, mask_recall);
    if (!mask) return Flow::End;
    if (*mask == kExitMask) return Flow::Continue;
    const DirectoryMask split = SplitDirectoryMask(*mask, fs.CurrentDirectory());
    ShowVolumeLabel(io.console, split.directory);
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
  EditResult r;
  for (;;) {
    r = EDREABLN(io, "? ", mask_recall, EditWidth);
    if (r.end) return std::nullopt;
    if (!r.abort) break;
    if (ConfirmAbort(io) == Flow::End) return std::nullopt;
  }
  if (!r.text.empty() && r.text != kExitMask) mask_recall = r.text;
  std::string mask;
  for (char c : r.text)
    if (static_cast<unsigned char>(c) > ' ') mask += c;
  return mask;
}

}  // namespace morvalix
