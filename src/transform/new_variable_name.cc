#include "transform/new_variable_name.h"

#include <span>
#include <vector>

#include "dataio/row_checks.h"
#include "dialogs/help_texts.h"
#include "dialogs/line_editor.h"
#include "dialogs/question_help.h"
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

// Blanks and commas separate names in a data file: a name holding one would not read back as
// one name from a saved file, so they are refused like any character a name may not hold.
bool CheckSeparators(Console& console, std::string_view name) {
  for (char c : name) {
    if (c == ' ' || c == ',') {
      console.Write("ILLEGAL CHARACTER " + std::string(1, c) + "\n");
      return false;
    }
  }
  return true;
}

bool Acceptable(Console& console, const std::string& name, int n, Workspace& ws, NameCharacters characters) {
  if (name.size() > NameLength) {
    console.Write("NAME EXCEEDS " + std::to_string(NameLength) + " CHARACTERS\n");
    return false;
  }
  if (!CheckRowCharacters(console, RowKind::Names, name, RowOrigin{}, characters) || !CheckSeparators(console, name))
    return false;
  const std::string single[] = {name};
  if (!CheckReservedNames(console, single, 1)) return false;
  // The names with the new one in its place: the slot may hold the name of an undone variable.
  std::vector<std::string> names = ws.names;
  names[static_cast<std::size_t>(n)] = name;
  return CheckDuplicateNames(console, names, n + 1);
}

}  // namespace

Flow NameNewVariable(Interaction& io, std::string_view prompt, int n, Workspace& ws, std::string& recall) {
  for (;;) {
    const auto typed = AskLine(io, prompt, recall);
    if (!typed) return Flow::End;
    if (const auto shown = AnswerHelpRequest(io, *typed, HelpWritten(HelpNewVariableName))) {
      if (*shown == Flow::End) return Flow::End;
      continue;
    }
    recall = *typed;
    const std::string name = UpperCaseText(DataSetText(io.mode, TrimTrailingBlanks(*typed)));
    if (Acceptable(io.console, name, n, ws, io.mode.name_characters)) {
      ws.name(n + 1) = name;
      return Flow::Continue;
    }
    io.console.Beep();
    NoteRefusal(io);
  }
}

void HelpNewVariableName(Console& console) {
  ShowHelp(console,
           {"A transformation will leave the values of the original variable unchanged.",
            "The transformed values are assigned to a new variable. Give the new,",
            "transformed variable a new, unique name. The program will check that the new", "name is acceptable"});
}

}  // namespace morvalix
