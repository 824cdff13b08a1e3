#include "transform/transformation_menu.h"

#include "dataio/observation_listing.h"
#include "dataio/variable_lookup.h"
#include "dialogs/help_texts.h"
#include "dialogs/line_editor.h"
#include "dialogs/numeric_entry.h"
#include "dialogs/screen_colours.h"
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

void ShowMenu(Console& console) {
  console.SetColours(MenuColour, BackColour);
  std::string line;
  for (std::size_t i = 0; i < 9; ++i) line += std::string(CommandTable[i]) + " ";
  console.Write(line + "\n" + std::string(CommandTable[9]) + "  " + std::string(CommandTable[10]) + "\n");
  console.SetColours(TextColour, BackColour);
}

void HelpMenu(Console& console) {
  ShowHelp(console, {
                        "Select from the list above the transformation you wish to perform.",
                        "Alternatively choose an action (save or break). Save is for saving your",
                        "transformed data to the output file. Break aborts the program.",
                        "LOGAE is ln(x(i)),       i.e. takes the natural logarithm.",
                        "LOGAR is log(x(i)),      i.e. takes the logarithm in the given base.",
                        "POWER is x(i)^a,         i.e. raises to the given power.",
                        "SCALE is a*x(i),         i.e. scaling with a constant coefficient.",
                        "MULTI is y(i)*x(i),      i.e. multiplies a variable with another variable.",
                        "DEFLA is y(n)/y(i)*x(i), i.e. deflates a variable with another variable.",
                        "DIFFE is x(i)-x(i-1),    i.e. takes differences.",
                        "LAGLD is x(i+lag),       i.e. a lag or a lead.",
                        "Line editing: Keys BackSpace, Del, CrLf, CrRg, PgUp, Home, End, and Esc.",
                    });
}

}  // namespace

std::optional<std::string> SelectTransformation(Interaction& io, std::string& menu_recall, const Workspace& ws) {
  for (;;) {
    ShowMenu(io.console);
    for (;;) {
      const auto answer = AskLine(io, "SELECT TRANSFORMATION OR ACTION? ", menu_recall);
      if (!answer) return std::nullopt;
      if (*answer == "?") {
        HelpMenu(io.console);
        if (ListVariableNames(io, ws) == Flow::End) return std::nullopt;
        break;
      }
      menu_recall = *answer;
      const std::string word = UpperCaseText(*answer);
      for (std::string_view command : CommandTable)
        if (word == command) return std::string(command);
      io.console.Beep();
      io.console.Write("UNKNOWN TRANSFORMATION OR ACTION " + *answer + "\n");
    }
  }
}

std::optional<TransformationParameters> EnterParameters(Interaction& io, std::string_view command, Workspace& ws,
                                                        std::string& last_answer_recall, std::string& real_recall) {
  TransformationParameters p;
  ws.OperandColumn = ws.column(1);
  const std::string word = LowerCaseText(command);
  if (word == "logar") {
    const auto base = EnterIntegerInRange(io, "BASE (2 TO 100)? ", 2, 100);
    if (!base) return std::nullopt;
    p.IntegerParameter = *base;
  } else if (word == "power") {
    const auto power = EnterIntegerInRange(io, "RAISE TO POWER (-4 TO 4)? ", -4, 4);
    if (!power) return std::nullopt;
    p.IntegerParameter = *power;
  } else if (word == "roots") {
    for (;;) {
      const auto root = EnterIntegerInRange(io, "ROOT (-10 TO 10)? ", -10, 10);
      if (!root) return std::nullopt;
      if (*root < -1 || *root > 1) {
        p.IntegerParameter = *root;
        break;
      }
      io.console.Beep();
      io.console.Write("INVALID ROOT\n");
    }
  } else if (word == "scale") {
    const auto factor =
        EnterRealInRange(io, real_recall, "SCALING FACTOR (-1000000.0 TO 1000000.0)? ", -1000000.0, 1000000.0);
    if (!factor) return std::nullopt;
    p.ScaleFactor = *factor;
  } else if (word == "multi" || word == "defla") {
    const auto v = SelectOperandVariable(io, command, ws, last_answer_recall);
    if (!v) return std::nullopt;
    ws.OperandColumn = ws.column(*v);
  } else if (word == "lagld") {
    const auto lag = EnterIntegerInRange(io, "LAG (-24 TO 24)? ", -24, 24);
    if (!lag) return std::nullopt;
    p.IntegerParameter = *lag;
  }
  return p;
}

std::optional<int> SelectVariable(Interaction& io, std::string_view prompt, const Workspace& ws,
                                  std::string& last_answer_recall, std::initializer_list<std::string_view> help) {
  for (;;) {
    const auto choice = LookUpVariable(io, prompt, ws, last_answer_recall);
    if (!choice) return std::nullopt;
    if (choice->help) {
      ShowHelp(io.console, help);
    } else if (choice->index == AnsweredN || choice->index == AnsweredEnd) {
      io.console.Beep();
      io.console.Write(choice->index == AnsweredN ? "VARIABLE N NOT FOUND\n" : "VARIABLE END NOT FOUND\n");
    } else {
      return choice->index;
    }
  }
}

std::optional<int> SelectOperandVariable(Interaction& io, std::string_view command, const Workspace& ws,
                                         std::string& last_answer_recall) {
  const bool multi = LowerCaseText(command) == "multi";
  const std::string prompt = std::string(multi ? "MULTIPLICATION" : "DEFLATION") + " BY WHICH VARIABLE? ";
  return SelectVariable(io, prompt, ws, last_answer_recall,
                        {multi ? "Select from the list above the variable which will be used for multiplying."
                               : "Select from the list above the variable which will be used for deflating.",
                         "The transformation will leave the values of the variable unchanged.",
                         "The transformed values are assigned to a new variable. The program",
                         "will shortly ask for a name for the new, transformed variable."});
}

bool VariableLimitReached(Console& console, int number_of_variables) {
  if (number_of_variables != MaxVariables) return false;
  console.Beep();
  console.Write("THE DATA CONTAINS THE MAXIMUM OF " + std::to_string(MaxVariables) +
                " VARIABLES\n\nNO FURTHER TRANSFORMATION POSSIBLE, SELECT SAVE OR BREAK\n");
  return true;
}

}  // namespace morvalix
