#pragma once
// File names and device names: the rules a typed name must obey, the DOS device names and the
// files behind them, whether a file exists, its size, and the printer's readiness test.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/mode.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace morvalix {

/// True when the name obeys the file-name rules; otherwise writes the one message of the first
/// rule it breaks ("NO FILENAME", "CHARACTER ...", "EXTENSION ...", "FILENAME ... TOO LONG",
/// "FILENAME ... ILLEGAL") on a line of its own and returns false. "/" counts as the backslash does.
bool CheckFileName(Console& console, std::string_view name);

/// True when the whole text, ASCII letters upper-cased, is one of the thirteen device names.
bool IsDeviceName(std::string_view text);
/// True when the whole text, ASCII letters upper-cased, is PRN or LPT1 to LPT4.
bool IsPrinterName(std::string_view text);
/// True when the whole text, ASCII letters lower-cased, is "con".
bool IsConsoleName(std::string_view text);

/// The file of the system that a name stands for: a device name gives its device file (empty for
/// CLOCK$, which is never opened); a full path (one that begins with "/", as ExpandFileName and
/// ExpandExtendedFileName give it) stands for itself; any other name has its backslashes turned
/// into "/" and a leading drive letter with its colon dropped.
std::string HostPath(std::string_view name);

/// The absolute path of a name, from `current_directory` for a relative one, with backslashes
/// taken as "/", a leading drive letter dropped, "." and ".." resolved as text and the case kept.
/// A closing "/" of the name is kept.
std::string ExpandFileName(std::string_view name, std::string_view current_directory);

/// The extended mode's test of a name of this file system, where any characters and any length
/// are a name: refuses only what names no file, with the messages of CheckFileName: "NO
/// FILENAME" for an empty name or one that ends in "/", "FILENAME ... ILLEGAL" for "." and ".."
/// and CLOCK$ in any letter case.
bool CheckExtendedFileName(Console& console, std::string_view name);

/// The extended mode's name as typed: the answer without its leading and trailing blanks; the
/// blanks inside it belong to the name.
std::string_view TrimNameBlanks(std::string_view answer);

/// The folder part of a name as the user typed it: the text before its last "/" (under the DOS
/// rules, where the backslash counts as "/", before its last "/" or backslash), the separator
/// itself for a name in the root; empty for a name without a folder part.
std::string_view FolderPartOfName(std::string_view name, FileNames rules);

/// The extended mode's absolute path of a name: "~" or a leading "~/" stands for the folder
/// `home` (unless that is empty), a relative name is taken from `current_directory`, "." and
/// ".." are resolved as text and a closing "/" is kept; every other character, the backslash and
/// the colon included, belongs to the name. A device name gives its device file.
std::string ExpandExtendedFileName(std::string_view name, std::string_view current_directory, std::string_view home);

/// The absolute path of a name as the rules `rules` complete it: ExpandFileName for the DOS rules,
/// ExpandExtendedFileName (with `home`) for the names of the file system.
std::string CompleteFileName(std::string_view name, FileNames rules, std::string_view current_directory,
                             std::string_view home);

/// True when the name stands for an existing file or device, as the file system tells it (stat,
/// not read access: a file the user may write but not read exists); a folder is no file. A device
/// name counts when its device file exists.
bool FileExists(FileSystem& fs, std::string_view name);
/// The file's length in bytes as the file system tells it (stat, so read access is not needed);
/// -1 for a name that stands for no file or for a folder.
std::int32_t FileSizeInBytes(FileSystem& fs, std::string_view name);
/// True for a name that is no printer name, or when the test write to the printer succeeds
/// within two seconds.
bool PrinterReady(FileSystem& fs, std::string_view name);

}  // namespace morvalix
