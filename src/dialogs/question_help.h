#pragma once
// "?" at a question: the one way every question of the program answers a request for help. The
// question gives its help; the routine here tells whether the answer asked for it and shows it,
// and the question is then asked again.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "dialogs/interaction.h"

namespace morvalix {

/// What "?" shows at a question. It may itself ask (a listing that pauses): Flow::End when the
/// program ended there.
using QuestionHelp = std::function<Flow(Interaction&)>;

/// The help that `write` writes on the console.
QuestionHelp HelpWritten(void (*write)(Console&));

/// The help of fixed lines, written in the help colour.
QuestionHelp HelpLines(std::initializer_list<std::string_view> lines);

/// True when `answer` asks for help: "?" alone.
bool IsHelpRequest(std::string_view answer);

/// Every question passes each answer here first: none when the answer asks for no help;
/// otherwise `help` has been shown and its Flow is given (the question is asked again after
/// Flow::Continue).
std::optional<Flow> AnswerHelpRequest(Interaction& io, std::string_view answer, const QuestionHelp& help);

}  // namespace morvalix
