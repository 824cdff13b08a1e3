/*
 * Turns a typed answer into a variable number by trying help requests, then the reserved answers N
 * and END, then the names in the workspace, and asks again after a refusal until something matches
 * or the program has ended.
 */
#include "dataio/variable_lookup.h"

#include "dataio/column_names.h"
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
    // Stored only after the help check, so a help request never replaces the recall text; a name
    // refused below is kept and can be called back for correction.
    if (!typed->empty()) recall = *typed;
    // Leading blanks stay: " PRICE" names no variable.
    const std::string answer = UpperCaseText(TrimTrailingBlanks(*typed));
    // Tested before the names, so a variable called N or END cannot be chosen here.
    if (answer == "N") return VariableChoice{AnsweredN};
    if (answer == "END") return VariableChoice{AnsweredEnd};
    if (io.mode.variable_names == VariableNames::Dos) {
      // The answer is in capitals by now and the comparison is exact; of equal names the lowest
      // number wins.
      for (int v = 1; v <= ws.NumberOfVariables; ++v)
        if (ws.name(v) == answer) return VariableChoice{v};
    } else {
      // Names as written are found in any letter case.
      const std::string folded = FoldNameCase(TrimTrailingBlanks(*typed));
      for (int v = 1; v <= ws.NumberOfVariables; ++v)
        if (SameNameIgnoringCase(ws.name(v), folded)) return VariableChoice{v};
    }
    io.console.Beep();
    NoteRefusal(io);
    // The name as it was typed where names keep their letter case.
    const std::string named =
        io.mode.variable_names == VariableNames::Dos ? answer : std::string(TrimTrailingBlanks(*typed));
    WriteLine(io.console, named.empty() ? std::string("NO VARIABLE") : "VARIABLE " + named + " NOT FOUND");
  }
}

}  // namespace morvalix
