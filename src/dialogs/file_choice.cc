#include "dialogs/file_choice.h"

#include <optional>

#include "dialogs/directory_dialog.h"
#include "dialogs/help_texts.h"
#include "dialogs/line_editor.h"
#include "dialogs/name_completion.h"
#include "dialogs/name_question.h"
#include "dialogs/question_help.h"
#include "dialogs/yes_no.h"
#include "dosutil/file_names.h"
#include "dosutil/text_case.h"
#include "platform/parent_folder.h"

namespace morvalix {
namespace {

constexpr ChoiceResult kChosen{true, false};
constexpr ChoiceResult kNotChosen{false, false};
constexpr ChoiceResult kEnded{false, true};

constexpr std::string_view kInputPrompt = "INPUT FILE NAME? ";
constexpr std::string_view kOutputPrompt = "OUTPUT FILE NAME? ";

// The pause line ends in a picture of the Enter key (code page 437).
constexpr std::string_view kPausePrompt = "TO CONTINUE: PRESS \xae\xcd\xbc";

bool SameNameIgnoringCase(std::string_view a, std::string_view b) { return LowerCaseAscii(a) == LowerCaseAscii(b); }

// Two names of one file: the same device and inode. A directory is never the input file.
bool SameFile(FileSystem& fs, std::string_view name, std::string_view other) {
  const std::string path = HostPath(name);
  const std::string other_path = HostPath(other);
  if (path.empty() || other_path.empty()) return false;
  const std::optional<PathInfo> a = fs.Examine(path);
  const std::optional<PathInfo> b = fs.Examine(other_path);
  return a && b && !a->is_directory && !b->is_directory && a->device == b->device && a->inode == b->inode;
}

// The answer to a file question: a name of the file system arrives whole, Tab completing it from
// the names of its folder.
std::optional<std::string> AskFileName(Interaction& io, FileSystem& fs, DirectoryLister& lister,
                                       std::string_view prompt, std::string_view recall, std::string_view prefill) {
  if (io.mode.file_names == FileNames::System)
    return AskWholeName(io, prompt, recall, prefill, FileNameTooLong, FileNameCompleter(fs, lister));
  return AskLine(io, prompt, recall, prefill);
}

// The name that an answer gives: a name of the file system without its outer blanks.
std::string NameOf(std::string_view answer, FileNames rules) {
  return std::string(rules == FileNames::System ? TrimNameBlanks(answer) : answer);
}

bool CheckName(Console& con, std::string_view name, FileNames rules) {
  return rules == FileNames::System ? CheckExtendedFileName(con, name) : CheckFileName(con, name);
}

std::string FullName(FileSystem& fs, std::string_view name, FileNames rules) {
  return CompleteFileName(name, rules, fs.CurrentDirectory(), fs.HomeDirectory());
}

// COM0 to COM9 by the four-character rule, and AUX, the first serial port under another name.
bool IsSerialPortName(std::string_view name) {
  const std::string lower = LowerCaseAscii(name);
  if (lower == "aux") return true;
  return lower.size() == 4 && lower.starts_with("com") && lower[3] >= '0' && lower[3] <= '9';
}

std::string NotFound(std::string_view name) { return "FILE " + std::string(name) + " NOT FOUND"; }
std::string IsADirectory(std::string_view name) { return "FILE " + std::string(name) + " IS A DIRECTORY"; }
std::string AccessDenied(std::string_view name) { return "ACCESS TO " + std::string(name) + " DENIED BY MS-DOS"; }
std::string FolderNotFound(std::string_view folder) { return "FOLDER " + std::string(folder) + " NOT FOUND"; }

constexpr std::string_view kCopyNotKept = "CANNOT KEEP A COPY OF ";
constexpr std::string_view kCopyNotKeptEnd = " BEFORE WRITING IT IN PLACE";
constexpr std::string_view kCopyUnreadable = ": IT CANNOT BE READ";
constexpr std::string_view kCopyFolderRefuses = ": ITS FOLDER TAKES NO NEW FILE";
constexpr std::string_view kCopyDiskFull = ": DISK FULL";

// Why the input `name` cannot be read, as the file system tells it before anything is opened;
// empty when it is to be opened.
std::string InputRefusal(const PathProbe& probe, std::string_view name) {
  switch (probe.kind) {
    case PathKind::Missing:
    case PathKind::DanglingLink:
      return NotFound(name);
    case PathKind::Directory:
      return IsADirectory(name);
    case PathKind::Unreachable:
      return AccessDenied(name);
    default:
      return probe.readable ? std::string() : AccessDenied(name);
  }
}

// The same for an opening that failed all the same.
std::string InputRefusal(OpenFailure failure, std::string_view name) {
  switch (failure) {
    case OpenFailure::Missing:
    case OpenFailure::DanglingLink:
      return NotFound(name);
    case OpenFailure::IsDirectory:
      return IsADirectory(name);
    default:
      return AccessDenied(name);
  }
}

// Why the output at `path` cannot be saved to, as far as the file system tells it before anything
// is written; empty when nothing stands against it yet. A name whose folder part names no folder
// is refused with `typed_folder`, that part as the user typed it. A file is saved by writing its
// new content beside it first, so a folder that takes no new file refuses it (a link's own folder
// is not the one that counts, and is left to the save).
std::string OutputPlaceRefusal(FileSystem& fs, const std::string& path, const PathProbe& probe, std::string_view name,
                               std::string_view typed_folder) {
  switch (probe.kind) {
    case PathKind::Directory:
      return OutputRefusal(OpenFailure::IsDirectory, name);
    case PathKind::DanglingLink:
      return OutputRefusal(OpenFailure::DanglingLink, name);
    case PathKind::Unreachable:
      return OutputRefusal(OpenFailure::AccessDenied, name);
    case PathKind::Missing:
    case PathKind::Regular:
      break;
    default:
      return {};
  }
  if (probe.is_link) return {};
  const PathProbe folder = fs.Probe(ParentFolder(path));
  // Nothing there, a file, a link to nothing: no folder that the file could be made in. A device
  // name has no folder part of its own; a missing device is left to the save.
  if (probe.kind == PathKind::Missing && !IsDeviceName(name) && folder.kind != PathKind::Directory &&
      folder.kind != PathKind::Unreachable)
    return FolderNotFound(typed_folder.empty() ? ParentFolder(path) : std::string(typed_folder));
  // A file written in place is read for the copy of its old content, which is made in its folder.
  if (probe.kind == PathKind::Regular && probe.written_in_place) {
    if (!probe.readable) return CopyNotKeptLine(CopyObstacle::Unreadable, name);
    if (folder.kind == PathKind::Directory && !folder.writable)
      return CopyNotKeptLine(CopyObstacle::FolderRefuses, name);
  }
  if (folder.kind == PathKind::Directory && !folder.writable)
    return OutputRefusal(OpenFailure::FolderRefusesTemporary, name);
  return {};
}

// A disk file or a device other than the console and the printers: what stands against saving to
// it is told now, before any work is done for it, and an existing one is replaced only when the
// user agrees. A FIFO is opened now, since only an opening tells whether it has a reader; its
// handle is kept for the save, since closing it would give its reader an end of file.
ChoiceResult SettleFileOutput(Interaction& io, FileSystem& fs, const std::string& OutputFileName,
                              std::string_view typed_folder, std::unique_ptr<OutputFile>& output) {
  Console& con = io.console;
  const std::string path = HostPath(OutputFileName);
  const PathProbe probe = fs.Probe(path);
  if (const std::string refusal = OutputPlaceRefusal(fs, path, probe, OutputFileName, typed_folder); !refusal.empty()) {
    con.Beep();
    NoteRefusal(io);
    WriteLine(con, refusal);
    return kNotChosen;
  }
  if (FileExists(fs, OutputFileName)) {
    WriteLine(con, "FILE " + OutputFileName + " ALREADY EXISTS");
    const std::optional<bool> overwrite = AskYesNo(io, "OVERWRITE", 'N');
    if (!overwrite) return kEnded;
    if (!*overwrite) return kNotChosen;
  }
  if (probe.kind != PathKind::Fifo) return kChosen;
  OutputOpening opening = fs.OpenOutput(path, io.FileWait);
  if (!opening.file) {
    con.Beep();
    NoteRefusal(io);
    WriteLine(con, OutputRefusal(opening.failure, OutputFileName, opening.copy));
    return kNotChosen;
  }
  output = std::move(opening.file);
  return kChosen;
}

// Judges an output name that obeys the file-name rules and completes it to its destination,
// with the messages and the overwrite question; empty when the printer is not ready and, after
// the pause, the question is to be asked again.
std::optional<ChoiceResult> SettleOutput(Interaction& io, FileSystem& fs, std::string_view InputFileName,
                                         std::string& OutputFileName, std::unique_ptr<OutputFile>& output) {
  Console& con = io.console;
  if (IsSerialPortName(OutputFileName)) {
    con.Beep();
    NoteRefusal(io);
    WriteLine(con, OutputFileName + " IS NOT ACCEPTABLE");
    return kNotChosen;
  }
  const std::string typed_folder(FolderPartOfName(OutputFileName, io.mode.file_names));
  if (!IsDeviceName(OutputFileName)) OutputFileName = FullName(fs, OutputFileName, io.mode.file_names);
  if (!InputFileName.empty() &&
      (SameNameIgnoringCase(OutputFileName, InputFileName) || SameFile(fs, OutputFileName, InputFileName))) {
    WriteLine(con, "DUPLICATE NAME " + OutputFileName);
    con.Beep();
    NoteRefusal(io);
    return kNotChosen;
  }
  const bool console = IsConsoleName(OutputFileName);
  const bool printer = IsPrinterName(OutputFileName);
  if (!console && !printer) return SettleFileOutput(io, fs, OutputFileName, typed_folder, output);
  if (console) {
    con.Write("OUTPUT DIRECTED TO SCREEN\n");
    con.Beep();
    con.Write("IN MORVALIX PROGRAM THE CHOICE IS RATIONAL FOR TESTING ONLY\n");
    return kChosen;
  }
  con.Write("OUTPUT DIRECTED TO PRINTER\n");
  if (PrinterReady(fs, OutputFileName)) return kChosen;
  con.Beep();
  NoteRefusal(io);
  con.Write("PRINTER NOT READY\n");
  con.FlushKeyboard();
  // Whatever is typed is dropped; after it, or after a cancelled abort, the question comes back.
  if (!AskLine(io, OwnText(io.mode, kPausePrompt), "", "", OnCancel::Return)) return kEnded;
  return std::nullopt;
}

}  // namespace

InputChoice ChooseInput(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                        bool input_from_file, std::string_view input_file_name) {
  const std::optional<bool> yes =
      AskYesNoWithHelp(io, "INPUT FROM FILE", input_from_file ? 'Y' : 'N', HelpWritten(HelpInputSource));
  if (!yes) return InputChoice{kEnded, input_from_file, std::string(input_file_name), {}};
  if (!*yes) return InputChoice{kChosen, false, std::string(input_file_name), {}};
  return AskInputFileName(io, fs, lister, texts, input_file_name);
}

InputChoice AskInputFileName(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                             std::string_view input_file_name) {
  Console& con = io.console;
  InputChoice choice{kEnded, true, std::string(input_file_name), {}};
  std::string mask_recall;  // the directory dialog's last mask, kept for this call only
  std::string name;
  for (;;) {
    const std::optional<std::string> typed =
        AskFileName(io, fs, lister, kInputPrompt, texts.InputNameRecall, texts.InputNamePrefill);
    texts.InputNamePrefill.clear();
    if (!typed) return choice;
    if (const auto shown = AnswerHelpRequest(io, *typed, [](Interaction& asked) {
          HelpInputFileName(asked.console, asked.mode);
          return Flow::Continue;
        })) {
      if (*shown == Flow::End) return choice;
      continue;
    }
    if (!typed->empty()) {
      texts.LastAnswerRecall = *typed;
      texts.InputNameRecall = *typed;
    }
    const std::string answer = NameOf(*typed, io.mode.file_names);
    bool good = CheckName(con, answer, io.mode.file_names);
    if (IsDeviceName(answer)) {
      const std::string upper = UpperCaseText(answer);
      WriteLine(con, upper + " IS NOT ACCEPTABLE FOR INPUT");
      if (upper == "CON") con.Write("TO READ FROM THE KEYBOARD, YOU SHOULD ANSWER N(o) TO THE PREVIOUS QUESTION\n");
      good = false;
    }
    if (!good) {
      con.Beep();
      NoteRefusal(io);
      continue;
    }
    name = FullName(fs, answer, io.mode.file_names);
    break;
  }
  choice.InputFileName = name;
  // Opened once, here: the file the question found is the file that is read.
  const std::string path = HostPath(name);
  std::string refusal = InputRefusal(fs.Probe(path), name);
  if (refusal.empty()) {
    InputOpening opening = fs.OpenInput(path, io.FileWait);
    if (opening.file) {
      choice.outcome = kChosen;
      choice.opening = std::move(opening);
      return choice;
    }
    // Given up at the abort question: the program has ended.
    if (opening.failure == OpenFailure::Abandoned) return choice;
    refusal = InputRefusal(opening.failure, name);
  }

  con.Beep();
  NoteRefusal(io);
  WriteLine(con, refusal);
  const std::optional<bool> list = AskYesNo(io, "DIRECTORY", 'N');
  if (!list) return choice;
  if (*list && ShowDirectory(io, fs, lister, mask_recall) == Flow::End) return choice;
  choice.outcome = kNotChosen;
  return choice;
}

OutputChoice ChooseOutput(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                          std::string_view input_file_name, std::string_view output_file_name) {
  OutputChoice choice = AskOutputFileName(io, fs, lister, texts, input_file_name, output_file_name);
  choice.OutputToFile = choice.outcome.chosen && !IsConsoleName(choice.OutputFileName);
  return choice;
}

OutputChoice AskOutputFileName(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                               std::string_view input_file_name, std::string_view output_file_name) {
  Console& con = io.console;
  OutputChoice choice{kEnded, std::string(output_file_name), false, nullptr};
  std::string& OutputFileName = choice.OutputFileName;
  // Without an output name of its own, CursorUp offers the input name for editing.
  const auto first_recall = [&texts] {
    return texts.OutputNameRecall.empty() ? texts.InputNameRecall : texts.OutputNameRecall;
  };
  std::string working_recall = first_recall();
  for (;;) {
    const std::optional<std::string> typed =
        AskFileName(io, fs, lister, kOutputPrompt, working_recall, texts.OutputNamePrefill);
    texts.OutputNamePrefill.clear();
    if (!typed) return choice;
    if (const auto shown = AnswerHelpRequest(io, *typed, [](Interaction& asked) {
          HelpOutputFileName(asked.console, asked.mode);
          return Flow::Continue;
        })) {
      if (*shown == Flow::End) return choice;
      working_recall = first_recall();
      continue;
    }
    if (!typed->empty()) {
      texts.LastAnswerRecall = *typed;
      texts.OutputNameRecall = *typed;
    }
    const std::string answer = NameOf(*typed, io.mode.file_names);
    OutputFileName = answer.empty() ? "con" : answer;
    // Names of this file system tell letters of different case apart.
    working_recall = io.mode.file_names == FileNames::System ? OutputFileName : LowerCaseAscii(OutputFileName);
    if (!CheckName(con, OutputFileName, io.mode.file_names)) {
      con.Beep();
      NoteRefusal(io);
      working_recall = first_recall();
      continue;
    }
    if (const std::optional<ChoiceResult> settled =
            SettleOutput(io, fs, input_file_name, OutputFileName, choice.fifo)) {
      choice.outcome = *settled;
      return choice;
    }
    // Asked again after the printer pause, with the printer name for CursorUp.
  }
}

std::string OutputRefusal(OpenFailure failure, std::string_view name, CopyObstacle copy) {
  switch (failure) {
    case OpenFailure::IsDirectory:
      return IsADirectory(name);
    case OpenFailure::Missing:
      return FolderNotFound(ParentFolder(name));
    case OpenFailure::DanglingLink:
      return "FILE " + std::string(name) + " IS A BROKEN LINK";
    case OpenFailure::NoReader:
      return "FILE " + std::string(name) + " HAS NO READER";
    case OpenFailure::CopyNotKept:
      return CopyNotKeptLine(copy, name);
    default:
      return AccessDenied(name);
  }
}

std::string CopyNotKeptLine(CopyObstacle why, std::string_view name) {
  std::string line = std::string(kCopyNotKept).append(name).append(kCopyNotKeptEnd);
  switch (why) {
    case CopyObstacle::Unreadable:
      return line.append(kCopyUnreadable);
    case CopyObstacle::FolderRefuses:
      return line.append(kCopyFolderRefuses);
    case CopyObstacle::DiskFull:
      return line.append(kCopyDiskFull);
    case CopyObstacle::None:
    case CopyObstacle::Other:
      break;
  }
  return line;
}

}  // namespace morvalix
