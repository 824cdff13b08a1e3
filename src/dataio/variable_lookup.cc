#include "dataio/variable_lookup.h"

#include "dialogs/line_editor.h"
#include "dosutil/text_case.h"

namespace morvalix {

std::optional<VariableChoice> LookUpVariable(Interaction& io, std::string_view prompt, const Workspace& ws,
                                             std::string& recall, const QuestionHelp& help) {
  for (;;) {
    const auto typed = AskLine(io, prompt, recall);
    if (!typed) return std::nullopt;
    if (const auto shown = AnswerHelpRequest(io, *typed, help)) {
      if (*shown == Flow::End) return std::nullopt;
      continue;
    }
    if (!typed->empty()) recall = *typed;
    // Leading blanks stay: " PRICE" names no variable.
    const std::string answer = UpperCaseText(DataSetText(io.mode, TrimTrailingBlanks(*typed)));
    if (answer == "N") return VariableChoice{AnsweredN};
    if (answer == "END") return VariableChoice{AnsweredEnd};
    for (int v = 1; v <= ws.NumberOfVariables; ++v)
      if (ws.name(v) == answer) return VariableChoice{v};
    io.console.Beep();
    NoteRefusal(io);
    WriteLine(io.console, answer.empty() ? std::string("NO VARIABLE") : "VARIABLE " + answer + " NOT FOUND");
  }
}

}  // namespace morvalix
