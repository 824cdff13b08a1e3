/*
 * Packs the help of a question as a callable and runs it when the answer is exactly "?", passing
 * its Flow back to the asking loop.
 */
#include "dialogs/question_help.h"

#include <string>

#include "dialogs/help_texts.h"

namespace morvalix {

QuestionHelp HelpWritten(void (*write)(Console&)) {
  return [write](Interaction& io) {
    write(io.console);
    return Flow::Continue;
  };
}

// The views are copied into a vector because the array behind an initializer_list can end with the
// caller's expression, before the help runs.
QuestionHelp HelpLines(std::initializer_list<std::string_view> lines) {
  // The lines are the caller's constants; their views outlive the question.
  return [kept = std::vector<std::string_view>(lines)](Interaction& io) {
    ShowHelp(io.console, kept);
    return Flow::Continue;
  };
}

bool IsHelpRequest(std::string_view answer) { return answer == "?"; }

std::optional<Flow> AnswerHelpRequest(Interaction& io, std::string_view answer, const QuestionHelp& help) {
  if (!IsHelpRequest(answer)) return std::nullopt;
  return help(io);
}

}  // namespace morvalix
