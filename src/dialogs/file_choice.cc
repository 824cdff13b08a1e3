#include "dialogs/file_choice.h"

#include <optional>

#include "dialogs/directory_dialog.h"
#include "dialogs/help_texts.h"
#include "dialogs/line_editor.h"
#include "dialogs/yes_no.h"
#include "dosutil/file_names.h"
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

constexpr ChoiceResult kChosen{true, false};
constexpr ChoiceResult kNotChosen{false, false};
constexpr ChoiceResult kEnded{false, true};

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

bool IsComPortName(std::string_view name) {
  const std::string lower = LowerCaseAscii(name);
  return lower.size() == 4 && lower.starts_with("com") && lower[3] >= '0' && lower[3] <= '9';
}

// Judges an output name that obeys the file-name rules and completes it to its destination,
// with the messages and the overwrite question; empty when the printer is not ready and, after
// the pause, the question is to be asked again.
std::optional<ChoiceResult> SettleOutput(Interaction& io, FileSystem& fs, std::string_view InputFileName,
                                         std::string& OutputFileName) {
  Console& con = io.console;
  if (IsComPortName(OutputFileName)) {
    con.Beep();
    con.Write(OutputFileName + " IS NOT ACCEPTABLE\n");
    return kNotChosen;
  }
  if (!IsDeviceName(OutputFileName)) OutputFileName = ExpandFileName(OutputFileName, fs.CurrentDirectory());
  if (!InputFileName.empty() &&
      (SameNameIgnoringCase(OutputFileName, InputFileName) || SameFile(fs, OutputFileName, InputFileName))) {
    con.Write("DUPLICATE NAME " + OutputFileName + "\n");
    con.Beep();
    return kNotChosen;
  }
  const bool console = IsConsoleName(OutputFileName);
  const bool printer = IsPrinterName(OutputFileName);
  if (!console && !printer && FileExists(fs, OutputFileName)) {
    con.Write("FILE " + OutputFileName + " ALREADY EXISTS\n");
    const std::optional<bool> overwrite = AskYesNo(io, "OVERWRITE", 'N');
    if (!overwrite) return kEnded;
    if (!*overwrite) return kNotChosen;
  }
  if (console) {
    con.Write("OUTPUT DIRECTED TO SCREEN\n");
    con.Beep();
    con.Write("IN MORVALIX PROGRAM THE CHOICE IS RATIONAL FOR TESTING ONLY\n");
    return kChosen;
  }
  if (!printer) return kChosen;
  con.Write("OUTPUT DIRECTED TO PRINTER\n");
  if (PrinterReady(fs, OutputFileName)) return kChosen;
  con.Beep();
  con.Write("PRINTER NOT READY\n");
  con.FlushKeyboard();
  // Whatever is typed is dropped; after it, or after a cancelled abort, the question comes back.
  if (!AskLine(io, kPausePrompt, "", "", OnCancel::Return)) return kEnded;
  return std::nullopt;
}

}  // namespace

ChoiceResult ChooseInput(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                         bool& InputFromFile, std::string& InputFileName) {
  for (;;) {
    const std::optional<YesNoAnswer> answer = AskYesNoWithHelp(io, "INPUT FROM FILE", InputFromFile ? 'Y' : 'N');
    if (!answer) return kEnded;
    if (answer->help) {
      HelpInputSource(io.console);
      continue;
    }
    InputFromFile = answer->yes;
    if (!InputFromFile) return kChosen;
    return AskInputFileName(io, fs, lister, texts, InputFileName);
  }
}

ChoiceResult AskInputFileName(Interaction& io, FileSystem& fs, DirectoryLister& lister, FileChoiceTexts& texts,
                              std::string& InputFileName) {
  Console& con = io.console;
  std::string mask_recall;  // the directory dialog's last mask, kept for this call only
  std::string name;
  for (;;) {
    const std::optional<std::string> typed =
        AskLine(io, "INPUT FILE NAME? ", texts.InputNameRecall, texts.InputNamePrefill);
    texts.InputNamePrefill.clear();
    if (!typed) return kEnded;
    const std::string& answer = *typed;
    if (answer == "?") {
      HelpInputFileName(con);
      continue;
    }
    if (!answer.empty()) {
      texts.LastAnswerRecall = answer;
      texts.InputNameRecall = answer;
    }
    bool good = CheckFileName(con, answer);
    if (IsDeviceName(answer)) {
      const std::string upper = UpperCaseText(answer);
      con.Write(upper + " IS NOT ACCEPTABLE FOR INPUT\n");
      if (upper == "CON") con.Write("TO READ FROM THE KEYBOARD, YOU SHOULD ANSWER N(o) TO THE PREVIOUS QUESTION\n");
      good = false;
    }
    if (!good) {
      con.Beep();
      continue;
    }
    name = ExpandFileName(answer, fs.CurrentDirectory());
    break;
  }
  InputFileName = name;
  if (FileExists(fs, name)) return kChosen;

  con.Beep();
  con.Write("FILE " + name + " NOT FOUND\n");
  const std::optional<bool> list = AskYesNo(io, "DIRECTORY", 'N');
  if (!list) return kEnded;
  if (*list && ShowDirectory(io, fs, lister, mask_recall) == Flow::End) return kEnded;
  return kNotChosen;
}

ChoiceResult ChooseOutput(Interaction& io, FileSystem& fs, FileChoiceTexts& texts, std::string_view InputFileName,
                          std::string& OutputFileName, bool& OutputToFile) {
  const ChoiceResult result = AskOutputFileName(io, fs, texts, InputFileName, OutputFileName);
  OutputToFile = result.chosen && !IsConsoleName(OutputFileName);
  return result;
}

ChoiceResult AskOutputFileName(Interaction& io, FileSystem& fs, FileChoiceTexts& texts,
                               std::string_view InputFileName, std::string& OutputFileName) {
  Console& con = io.console;
  // Without an output name of its own, CursorUp offers the input name for editing.
  const auto first_recall = [&texts] {
    return texts.OutputNameRecall.empty() ? texts.InputNameRecall : texts.OutputNameRecall;
  };
  std::string working_recall = first_recall();
  for (;;) {
    const std::optional<std::string> typed =
        AskLine(io, "OUTPUT FILE NAME? ", working_recall, texts.OutputNamePrefill);
    texts.OutputNamePrefill.clear();
    if (!typed) return kEnded;
    const std::string& answer = *typed;
    if (answer == "?") {
      HelpOutputFileName(con);
      working_recall = first_recall();
      continue;
    }
    if (!answer.empty()) {
      texts.LastAnswerRecall = answer;
      texts.OutputNameRecall = answer;
    }
    OutputFileName = answer.empty() ? "con" : answer;
    working_recall = LowerCaseAscii(OutputFileName);
    if (!CheckFileName(con, OutputFileName)) {
      con.Beep();
      working_recall = first_recall();
      continue;
    }
    if (const std::optional<ChoiceResult> settled = SettleOutput(io, fs, InputFileName, OutputFileName)) return *settled;
    // Asked again after the printer pause, with the printer name for CursorUp.
  }
}

}  // namespace morvalix
