#include "dialogs/yes_no.h"

#include <string>

#include "dialogs/help_texts.h"
#include "dialogs/line_editor.h"
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

std::string_view Hint(char default_letter) {
  if (default_letter == 'Y') return " (n,Y)? ";
  if (default_letter == 'N') return " (N,y)? ";
  return " (n,y)? ";
}

// Asks until the answer is Y, N or (when `help_returns`) "?".
std::optional<YesNoAnswer> Ask(Interaction& io, std::string_view question, char default_letter, bool help_returns) {
  default_letter = UpperCaseAsciiChar(default_letter);
  const std::string prompt = std::string(question) + std::string(Hint(default_letter));
  std::string recall;
  for (;;) {
    const auto typed = AskLine(io, prompt, recall);
    if (!typed) return std::nullopt;
    recall = *typed;
    std::string line = *typed;
    if (line == "?") {
      if (help_returns) return YesNoAnswer{false, true};
      HelpSelfExplanatory(io.console);
      continue;
    }
    if (line.empty()) line = std::string(1, default_letter);
    line[0] = UpperCaseAsciiChar(line[0]);
    if (line == "Y" || line == "N") return YesNoAnswer{line == "Y", false};
    io.console.Beep();
    NoteRefusal(io);
    std::string reminder = "Type N or Y or ?";
    if (default_letter == 'Y' || default_letter == 'N') reminder += " or just press Enter (for the Upper-case choice)";
    io.console.Write(reminder + "\n");
  }
}

}  // namespace

std::optional<YesNoAnswer> AskYesNoWithHelp(Interaction& io, std::string_view question, char default_letter) {
  return Ask(io, question, default_letter, true);
}

std::optional<bool> AskYesNo(Interaction& io, std::string_view question, char default_letter) {
  const auto answer = Ask(io, question, default_letter, false);
  if (!answer) return std::nullopt;
  return answer->yes;
}

}  // namespace morvalix
