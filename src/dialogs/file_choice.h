#pragma once
// The choice of the input (the keyboard or a data file) and of the output (the screen, a
// printer, a device or a disk file), with the checks and messages of both questions.

#include <memory>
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

/// The line that refuses a file name of this file system too long for its question: longer than
/// the answer line, or than a path of the system where the mode gives the answer that room.
inline constexpr std::string_view FileNameTooLong = "FILE NAME TOO LONG FOR THIS QUESTION";

/// What the input question found: whether a usable choice was made or the program has ended,
/// the answer to "INPUT FROM FILE", the full name of the file asked for (a refused one too; the
/// name given to the question when none was asked), and the file opened when one was chosen.
struct InputChoice {
  ChoiceResult outcome;
  bool InputFromFile = true;
  std::string InputFileName;
  InputOpening opening;
};

/// Asks "INPUT FROM FILE" (default `input_from_file`) and, for a file, its name
/// (AskInputFileName); chosen for the keyboard or a file that could be opened.
InputChoice ChooseInput(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                        bool input_from_file, std::string_view input_file_name);

/// Asks "INPUT FILE NAME? " until a name passes the checks, gives its full path as InputFileName,
/// and opens that file once into the opening, waiting with io.FileWait for a FIFO's writer: the
/// file found is the file that is read. A name that stands for no file gives "FILE ... NOT FOUND",
/// a folder "FILE ... IS A DIRECTORY", a file that may not be read "ACCESS TO ... DENIED BY
/// MS-DOS", each after a beep; then it offers the directory dialog and gives not chosen. In the
/// extended mode the name is one of this file system's (CheckExtendedFileName,
/// ExpandExtendedFileName) without its outer blanks, asked through AskWholeName: as long as a path
/// of the system where the mode gives file answers that room, Tab completing it from the names
/// that `lister` gives, and otherwise refused with FileNameTooLong when it does not fit the
/// answer line. `input_file_name` is the name given when the program ends before one is asked.
InputChoice AskInputFileName(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                             std::string_view input_file_name);

/// What the output question found: whether a usable choice was made or the program has ended, the
/// output's name (a refused one too; the name given to the question when none was typed), whether
/// it is anything but the console, and a FIFO chosen, open already.
struct OutputChoice {
  ChoiceResult outcome;
  std::string OutputFileName;
  bool OutputToFile = false;
  std::unique_ptr<OutputFile> fifo;
};

/// Asks for the output (AskOutputFileName); OutputToFile is true for anything but the console
/// when chosen.
OutputChoice ChooseOutput(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                          std::string_view input_file_name, std::string_view output_file_name);

/// Asks "OUTPUT FILE NAME? " and gives as OutputFileName "con" for a bare Enter, a device name
/// as typed, or a disk file's full path; refuses COM ports and AUX, the input file (by name
/// ignoring case, or the same file under another name), a folder, a link to no file, a name whose
/// folder part names no folder ("FOLDER ... NOT FOUND" with that part as typed), a file in a
/// folder that takes no new file (where the save's new content is written first), a file to be
/// written in place that cannot be copied first (it may not be read, or its folder takes no copy),
/// and an existing file or device the user will not overwrite. A FIFO is opened at once, kept
/// open until the save, so that one without a reader is refused now. The extended mode takes the
/// names as AskInputFileName does (Tab completing from `lister`), and CursorUp offers a refused
/// name with its letter case kept.
OutputChoice AskOutputFileName(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                               std::string_view input_file_name, std::string_view output_file_name);

/// The message line (without its line end) for an output that cannot be opened, `name` as the
/// program shows it: "FILE name IS A DIRECTORY", "FOLDER folder NOT FOUND" (the folder of `name`),
/// "FILE name IS A BROKEN LINK", "FILE name HAS NO READER" (a FIFO that nobody reads, or a device
/// that is not there), CopyNotKeptLine of `copy` for CopyNotKept, and "ACCESS TO name DENIED BY
/// MS-DOS" for every other refusal.
std::string OutputRefusal(OpenFailure failure, std::string_view name, CopyObstacle copy = CopyObstacle::None);

/// The message line for a file to be written in place of which no copy of its old content can be
/// kept first: "CANNOT KEEP A COPY OF name BEFORE WRITING IT IN PLACE", and after it the cause
/// where `why` names one: ": IT CANNOT BE READ", ": ITS FOLDER TAKES NO NEW FILE", ": DISK FULL".
std::string CopyNotKeptLine(CopyObstacle why, std::string_view name);

}  // namespace morvalix
