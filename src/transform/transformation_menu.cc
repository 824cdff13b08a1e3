/*
 * Runs the questions of the transformation dialogue: the menu, the parameter, the variables, and
 * the test for room for one more column. The questions share one pattern: a loop repeats until the
 * answer is usable, and an empty optional means that the program has ended and must be passed up
 * at once. SelectOperandVariable and SelectSourceVariable only word a prompt and its help;
 * SelectVariable does the looking up and refusing for both. The recall strings belong to the
 * caller and are handed to each question again. The workspace is only read here; what changes is
 * the recall strings and the operand column.
 */
#include "transform/transformation_menu.h"

#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "dataio/observation_listing.h"
#include "dataio/table_input.h"
#include "dataio/table_messages.h"
#include "dataio/variable_lookup.h"
#include "dialogs/help_texts.h"
#include "dialogs/line_editor.h"
#include "dialogs/numeric_entry.h"
#include "dialogs/screen_colours.h"
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

// The transformations of every run on one line, each followed by a blank; in the extended mode
// its series words on a line of their own below them; the actions on the last line, two blanks
// between them.
void ShowMenu(Console& console, MenuWords words) {
  // Three buffers are filled in one pass, so the order of the command table decides the order
  // within a line but not which line a word lands on.
  std::string transformations;
  std::string series;
  std::string actions;
  for (const CommandDescriptor& row : Commands()) {
    if (!OnMenu(row, words)) continue;
    if (row.kind == CommandKind::Action) {
      if (!actions.empty()) actions += "  ";
      actions += row.word;
    } else {
      (row.mode == CommandMode::Always ? transformations : series).append(row.word).append(1, ' ');
    }
  }
  transformations += '\n';
  // Without this test a menu that has no series words would show an empty line above the actions.
  if (!series.empty()) transformations.append(series).append(1, '\n');
  transformations.append(actions).append(1, '\n');
  console.SetColours(MenuColour, BackColour);
  console.Write(transformations);
  console.SetColours(TextColour, BackColour);
}

// The menu help: what to choose, a line for each transformation, in the extended mode UNDO and the
// series words too, and the editing keys.
void HelpMenu(Console& console, MenuWords words) {
  const bool series = words == MenuWords::WithSeriesWordsAndUndo;
  static constexpr std::string_view kChoice[] = {
      "Select from the list above the transformation you wish to perform.",
      "Alternatively choose an action (save or break). Save is for saving your",
      "transformed data to the output file. Break aborts the program.",
  };
  static constexpr std::string_view kExtendedChoice[] = {
      "Select from the list above the transformation you wish to perform.",
      "Alternatively choose an action (save, break or undo). Save is for saving your",
      "transformed data to the output file. Break aborts the program. Undo removes",
      "the variable created last; repeated, it goes back to the variables read.",
  };
  static constexpr std::string_view kWords[] = {
      "LOGAE is ln(x(i)),       i.e. takes the natural logarithm.",
      "LOGAR is log(x(i)),      i.e. takes the logarithm in the given base.",
      "POWER is x(i)^a,         i.e. raises to the given power.",
      "SCALE is a*x(i),         i.e. scaling with a constant coefficient.",
      "MULTI is y(i)*x(i),      i.e. multiplies a variable with another variable.",
      "DEFLA is y(n)/y(i)*x(i), i.e. deflates a variable with another variable.",
      "DIFFE is x(i)-x(i-1),    i.e. takes differences.",
      "LAGLD is x(i+lag),       i.e. a lag or a lead.",
  };
  static constexpr std::string_view kSeriesWords[] = {
      "LDIFF is ln(x(i))-ln(x(i-k)),      i.e. the log-difference at lag k.",
      "PCHNG is 100*(x(i)-x(i-k))/x(i-k), i.e. the percent change at lag k.",
      "SDIFF is x(i)-x(i-k),              i.e. the difference at lag k.",
      "REBAS is 100*x(i)/x(b),            i.e. an index that is 100 at observation b.",
      "MOVAV is the mean of k terms,      i.e. a centred moving average around x(i).",
      "Results that lack an observation (the first k, or the outer ones) are missing.",
  };
  // Holds views only; the texts are string literals, which outlive the vector.
  std::vector<std::string_view> lines;
  // One line at a time: a range insert here inlined makes GCC 12 see a copy out of bounds.
  const auto add = [&lines](std::span<const std::string_view> more) {
    for (const std::string_view line : more) lines.push_back(line);
  };
  // Both arms are turned into spans because the two arrays differ in length, and so in type, and
  // could not meet in one conditional expression.
  add(series ? std::span<const std::string_view>(kExtendedChoice) : std::span<const std::string_view>(kChoice));
  add(kWords);
  if (series) add(kSeriesWords);
  lines.push_back("Line editing: Keys BackSpace, Del, CrLf, CrRg, PgUp, Home, End, and Esc.");
  ShowHelp(console, lines);
}

}  // namespace

// The outer loop draws the menu and the inner one repeats the question, so a mistyped word brings
// back only the question, while a request for help brings back the menu as well.
std::optional<Command> SelectTransformation(Interaction& io, std::string& menu_recall, const Workspace& ws) {
  const MenuWords words = io.mode.menu_words;
  for (;;) {
    ShowMenu(io.console, words);
    for (;;) {
      const auto answer = AskLine(io, "SELECT TRANSFORMATION OR ACTION? ", menu_recall);
      if (!answer) return std::nullopt;
      // The help, then the variables and the menu again.
      if (const auto shown = AnswerHelpRequest(io, *answer, [&ws, words](Interaction& asked) {
            HelpMenu(asked.console, words);
            return ListVariableNames(asked, ws);
          })) {
        // The program can end while the help or the variable list is on show, and that end counts
        // like one at the question itself. Otherwise the break leaves only the inner loop.
        if (*shown == Flow::End) return std::nullopt;
        break;
      }
      // Stored after the help test, so a request for help does not replace the recalled answer,
      // but before the word is looked up, so an unknown word is kept too. The text stays as typed;
      // only the lookup uses upper case.
      menu_recall = *answer;
      if (const auto command = CommandOfWord(UpperCaseText(*answer), words)) return command;
      io.console.Beep();
      NoteRefusal(io);
      WriteLine(io.console, "UNKNOWN TRANSFORMATION OR ACTION " + *answer);
    }
  }
}

std::optional<Transformation> EnterParameters(Interaction& io, Command command, const Workspace& ws, Column& operand,
                                              std::string& last_answer_recall, std::string& real_recall) {
  // The other members keep their defaults, so OperandVariable starts at 1, which agrees with the
  // column copied below under Capacity::Dos.
  Transformation transformation{.TransformationCommand = command};
  // The operand column holds variable 1 until a second variable is chosen, as the DOS program's
  // did; a data set whose size is memory's copies no column that no transformation reads.
  if (io.mode.capacity == Capacity::Dos) {
    operand = ws.column(1);
  } else {
    operand = Column(0);
  }
  const CommandDescriptor& row = Describe(command);
  // No asking function means no parameter. The operand has been set by now, so the caller's former
  // column is gone on this path, and also when the program ends during the question below.
  if (row.ask == nullptr) return transformation;
  ParameterAsking asking{io, ws, operand, last_answer_recall, real_recall};
  if (row.ask(asking, transformation) == Flow::End) return std::nullopt;
  return transformation;
}

std::optional<int> SelectVariable(Interaction& io, std::string_view prompt, const Workspace& ws,
                                  std::string& last_answer_recall, std::initializer_list<std::string_view> help) {
  const QuestionHelp shown = HelpLines(help);
  for (;;) {
    const auto choice = LookUpVariable(io, prompt, ws, last_answer_recall, shown);
    if (!choice) return std::nullopt;
    // These two results stand for the words N and END, not for a variable, so they must be sorted
    // out before the index is used to fetch a column.
    if (choice->index == AnsweredN || choice->index == AnsweredEnd) {
      io.console.Beep();
      NoteRefusal(io);
      io.console.Write(choice->index == AnsweredN ? "VARIABLE N NOT FOUND\n" : "VARIABLE END NOT FOUND\n");
    } else if (const Column& column = ws.column(choice->index); column.is_text()) {
      // A text column is no number to transform: its first text tells where a typo may stand.
      io.console.Beep();
      NoteRefusal(io);
      WriteLine(io.console, TextColumnLine(ws.name(choice->index), column.text_line, column.text_item));
    } else {
      // Only a column of numbers gets this far, so callers need not test for text again.
      return choice->index;
    }
  }
}

std::optional<int> SelectOperandVariable(Interaction& io, Command command, const Workspace& ws,
                                         std::string& last_answer_recall) {
  // Every command other than Multi gets the deflation wording, so call this for MULTI and DEFLA
  // only.
  const bool multi = command == Command::Multi;
  const std::string prompt = std::string(multi ? "MULTIPLICATION" : "DEFLATION") + " BY WHICH VARIABLE? ";
  return SelectVariable(io, prompt, ws, last_answer_recall,
                        {multi ? "Select from the list above the variable which will be used for multiplying."
                               : "Select from the list above the variable which will be used for deflating.",
                         "The transformation will leave the values of the variable unchanged.",
                         "The transformed values are assigned to a new variable. The program",
                         "will shortly ask for a name for the new, transformed variable."});
}

std::optional<int> SelectSourceVariable(Interaction& io, Command command, const Workspace& ws,
                                        std::string& last_answer_recall) {
  return SelectVariable(io, std::string(WordOf(command)) + " TRANSFORMATION ON WHICH VARIABLE? ", ws,
                        last_answer_recall,
                        {"Select from the list above the variable you want to transform.",
                         "The transformation will leave the values of the variable unchanged.",
                         "The transformed values are assigned to a new variable. The program",
                         "will shortly ask for a name for the new, transformed variable."});
}

bool VariableLimitReached(Interaction& io, const Workspace& ws, MemoryGauge& memory) {
  constexpr std::string_view kNoFurther = "NO FURTHER TRANSFORMATION POSSIBLE, SELECT SAVE OR BREAK\n";
  Console& console = io.console;
  if (io.mode.capacity == Capacity::Memory) {
    // Counted in 64 bits so that the product below cannot wrap at 32. For 1,000,000 observations
    // it is 2 * (8,000,000 + 125,000 + 8) = 16,250,016 bytes; the 8 added covers the remainder
    // that the division by 8 drops.
    const std::int64_t observations = ws.NumberOfObservations;
    // The new column's values and missing marks, and the copy of its source that it is computed from.
    const std::int64_t needed = 2 * (observations * static_cast<std::int64_t>(sizeof(Real)) + observations / 8 + 8);
    // A small need is granted without asking the gauge.
    if (needed < MeasuredNeedBytes) return false;
    const std::int64_t available = memory.LargestBlock();
    // The need must be strictly smaller than the block: one that equals it is refused.
    if (needed < available) return false;
    console.Beep();
    console.Write(NotEnoughMemoryLine("A NEW VARIABLE OF " + std::to_string(observations) + " OBSERVATIONS", needed,
                                      available) +
                  "\n\n" + std::string(kNoFurther));
    return true;
  }
  // Reached only when the capacity is not memory, since both outcomes above return; a data set
  // limited by memory is not held to MaxVariables here.
  if (ws.NumberOfVariables != MaxVariables) return false;
  console.Beep();
  console.Write("THE DATA CONTAINS THE MAXIMUM OF " + std::to_string(MaxVariables) + " VARIABLES\n\n" +
                std::string(kNoFurther));
  return true;
}

}  // namespace morvalix
