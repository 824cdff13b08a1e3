/*
 * Asks a question until the answer comes down to a single Y or N. Each typed line goes first to
 * the help check, then an empty line is replaced by the default letter, and what remains is
 * compared; a refusal beeps, reminds and asks again.
 */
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

}  // namespace

std::optional<bool> AskYesNoWithHelp(Interaction& io, std::string_view question, char default_letter,
                                     const QuestionHelp& help) {
  // Hint and the reminder compare with capitals only, so a default of 'y' must be raised first.
  default_letter = UpperCaseAsciiChar(default_letter);
  const std::string prompt = std::string(question) + std::string(Hint(default_letter));
  std::string recall;
  for (;;) {
    const auto typed = AskLine(io, prompt, recall);
    if (!typed) return std::nullopt;
    recall = *typed;
    if (const auto shown = AnswerHelpRequest(io, *typed, help)) {
      if (*shown == Flow::End) return std::nullopt;
      continue;
    }
    std::string line = *typed;
    // This also guarantees that line[0] exists below. A default other than Y or N is refused like
    // a wrong answer, which forces an explicit choice.
    if (line.empty()) line = std::string(1, default_letter);
    // Only the first letter is raised: "y" is taken, "yes" becomes "Yes" and is refused.
    line[0] = UpperCaseAsciiChar(line[0]);
    if (line == "Y" || line == "N") return line == "Y";
    io.console.Beep();
    NoteRefusal(io);
    std::string reminder = "Type N or Y or ?";
    if (default_letter == 'Y' || default_letter == 'N') reminder += " or just press Enter (for the Upper-case choice)";
    io.console.Write(reminder + "\n");
  }
}

std::optional<bool> AskYesNo(Interaction& io, std::string_view question, char default_letter) {
  return AskYesNoWithHelp(io, question, default_letter, HelpWritten(HelpSelfExplanatory));
}

}  // namespace morvalix
