#pragma once
// The directory dialog: the user types directory masks and sees the matching entries, five to a
// line with their attribute letters, the counts and the free space, until the user enters 0.

#include <optional>
#include <string>

#include "dialogs/interaction.h"
#include "dialogs/line_editor.h"
#include "platform/directory_lister.h"
#include "platform/file_system.h"

namespace morvalix {

/// The line that refuses a mask of this file system too long for its question, as FileNameTooLong
/// refuses a name.
inline constexpr std::string_view MaskTooLong = "DIRECTORY MASK TOO LONG FOR THIS QUESTION";

/// Asks for masks and lists each one under the line "Directory using mask ", waiting for a line
/// typed at "Return to continue " after every page of 80 entries (fewer on a window that holds
/// fewer lines), until the user enters 0;
/// `mask_recall` offers the last mask typed for CursorUp and is updated. With the names of the file
/// system (io.mode) a mask's directory part is a name of this file system (SplitExtendedDirectoryMask), and Tab
/// completes it from the names that `lister` gives. Flow::End when the program has ended at a prompt.
Flow ShowDirectory(Interaction& io, FileSystem& fs, DirectoryLister& lister, std::string& mask_recall);

/// Writes the mask prompt with "Enter 0" in the key colours and reads a mask: the answer without
/// its blanks and control characters, "0" to leave. A typed mask other than "0" becomes
/// `mask_recall`. With the names of the file system the mask keeps the blanks inside it (only the outer ones and
/// the control characters go), answers "?" with HelpDirectoryMask and asks again, and takes it
/// through AskWholeName (Tab completing through `complete`), which refuses a mask too long for
/// its question with MaskTooLong. Empty when the program has ended.
std::optional<std::string> AskDirectoryMask(Interaction& io, std::string& mask_recall, const Completer& complete = {});

}  // namespace morvalix
