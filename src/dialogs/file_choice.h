#pragma once
// The choice of the input (the keyboard or a data file) and of the output (the screen, a
// printer, a device or a disk file), with the checks and messages of both questions.

#include <string>
#include <string_view>

#include "dialogs/interaction.h"
#include "platform/directory_lister.h"
#include "platform/file_system.h"

namespace morvalix {

/// The texts the file questions offer and keep for the whole run. The prefills stand ready typed
/// in the answer line of the first question of their kind and are emptied after it; the recalls
/// come back on CursorUp. The command line's /i and /o values start both texts of their question;
/// LastAnswerRecall is shared with the variable questions.
struct FileChoiceTexts {
  std::string InputNameRecall;
  std::string InputNamePrefill;
  std::string OutputNameRecall;
  std::string OutputNamePrefill;
  std::string LastAnswerRecall;
};

/// Outcome of a file question: whether a usable choice was made, or the program has ended.
struct ChoiceResult {
  bool chosen = false;
  bool end = false;
  bool operator==(const ChoiceResult&) const = default;
};

/// The line that refuses, in the extended mode, a file name that does not fit its answer line.
inline constexpr std::string_view FileNameTooLong = "FILE NAME TOO LONG FOR THIS QUESTION";

/// Asks "INPUT FROM FILE" (default from `InputFromFile`, which takes the answer) and, for a file,
/// its name; chosen for the keyboard or an existing file.
ChoiceResult ChooseInput(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                         bool& InputFromFile, std::string& InputFileName, bool extended = false);

/// Asks "INPUT FILE NAME? " until a name passes the checks, stores its full path in
/// `InputFileName` and answers whether that file exists; for a missing file it offers the
/// directory dialog and gives not chosen. In the extended mode the name is one of this file
/// system's (CheckExtendedFileName, ExpandExtendedFileName) without its outer blanks, and a
/// name that does not fit the answer line is refused with FileNameTooLong.
ChoiceResult AskInputFileName(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                              std::string& InputFileName, bool extended = false);

/// Asks for the output and sets `OutputFileName` and `OutputToFile` (true for anything but the
/// console when chosen).
ChoiceResult ChooseOutput(Interaction& io, FileSystem& fs, FileChoiceTexts& texts, std::string_view InputFileName,
                          std::string& OutputFileName, bool& OutputToFile, bool extended = false);

/// Asks "OUTPUT FILE NAME? " and sets `OutputFileName` to "con" for a bare Enter, a device name
/// as typed, or a disk file's full path; refuses COM ports, the input file (by name ignoring case,
/// or the same file under another name) and an existing file the user will not overwrite. The
/// extended mode takes the names as AskInputFileName does, and CursorUp offers a refused name
/// with its letter case kept.
ChoiceResult AskOutputFileName(Interaction& io, FileSystem& fs, FileChoiceTexts& texts,
                               std::string_view InputFileName, std::string& OutputFileName, bool extended = false);

}  // namespace morvalix
