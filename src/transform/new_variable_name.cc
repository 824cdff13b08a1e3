#include "transform/new_variable_name.h"

#include <span>
#include <vector>

#include "dataio/column_names.h"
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
  std::vector<std::string> names = ws.Names;
  names[static_cast<std::size_t>(n)] = name;
  return CheckDuplicateNames(console, names, n + 1);
}

// A name as typed, case kept: usable, and no other variable's name ignoring case.
bool AcceptableAsWritten(Console& console, std::string_view name, int n, const Workspace& ws) {
  if (const std::string fault = NameAsWrittenFault(name); !fault.empty()) {
    WriteLine(console, fault);
    return false;
  }
  const std::string folded = FoldNameCase(name);
  for (int v = 1; v <= n; ++v) {
    if (SameNameIgnoringCase(ws.name(v), folded)) {
      WriteLine(console, "DUPLICATE NAME " + ws.name(v));
      return false;
    }
  }
  return true;
}

// The name that an answer gives: upper case under the DOS rules, as typed otherwise; without
// blanks at its end (and, as typed, at its start).
std::string NameOfAnswer(std::string_view typed, VariableNames rules) {
  const std::string trimmed = TrimTrailingBlanks(typed);
  if (rules == VariableNames::Dos) return UpperCaseText(trimmed);
  const std::size_t first = trimmed.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : trimmed.substr(first);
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
    const VariableNames rules = io.mode.variable_names;
    const std::string name = NameOfAnswer(*typed, rules);
    const bool acceptable = rules == VariableNames::Dos ? Acceptable(io.console, name, n, ws, io.mode.name_characters)
                                                        : AcceptableAsWritten(io.console, name, n, ws);
    if (acceptable) {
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
