#include "driver/main_loop.h"

#include <memory>
#include <optional>

#include "dataio/observation_listing.h"
#include "dialogs/yes_no.h"
#include "driver/created_variables.h"
#include "driver/display_step.h"
#include "driver/input_step.h"
#include "driver/output_step.h"
#include "driver/save_step.h"
#include "driver/transformation_step.h"
#include "transform/transformation_menu.h"

namespace morvalix {
namespace {

// MENU, with DISPLAY before it and again after each new variable, until SAVE or BREAK. `fifo` is
// the FIFO that the output question opened, if it did.
Next Transformations(MainLoopContext& s, std::unique_ptr<OutputFile> fifo) {
  Interaction& io = s.io;
  Column operand;  // the second variable's column, and the computations' scratch
  for (;;) {
    if (DisplayObservations(s) == Flow::End) return Next::Stop;
    for (bool made = false; !made;) {
      if (ListVariableNames(io, s.ws) == Flow::End) return Next::Stop;
      const auto command = SelectTransformation(io, s.state.MenuRecall, s.ws);
      if (!command) return Next::Stop;
      const auto transformation =
          EnterParameters(io, *command, s.ws, operand, s.state.FileTexts.LastAnswerRecall, s.state.RealAnswerRecall);
      if (!transformation) return Next::Stop;
      switch (*command) {
        case Command::Break:
          io.console.Write("BREAK: NO NEW DATA SAVED\n");
          return Next::Again;
        case Command::Save: {
          const Next saved = SaveToOutput(s, std::move(fifo));
          if (saved != Next::SaveFailed) return saved;
          // Nothing is lost: another output, and back to the menu with every variable.
          OutputStepResult output = ChooseOutputStep(s);
          if (output.next != Next::Continue) return output.next;
          fifo = std::move(output.fifo);
          break;
        }
        case Command::Undo:
          // Back to the menu, whose variable list shows at once what is left.
          if (!UndoLastVariable(io.console, s.ws)) NoteRefusal(io);
          break;
        default: {
          if (VariableLimitReached(io, s.ws, s.memory)) {
            NoteRefusal(io);
            break;
          }
          const Next step = MakeNewVariable(s, *transformation, operand);
          if (step == Next::Stop) return step;
          made = step == Next::Continue;
        }
      }
    }
  }
}

// One pass from INPUT to SAVE or BREAK.
Next Pass(MainLoopContext& s) {
  const Next input = ReadDataSet(s);
  if (input != Next::Continue) return input;
  OutputStepResult output = ChooseOutputStep(s);
  if (output.next != Next::Continue) return output.next;
  return Transformations(s, std::move(output.fifo));
}

}  // namespace

Next AgainAnswer(const std::optional<bool>& yes) {
  if (!yes) return Next::Stop;
  return *yes ? Next::Continue : Next::EndNormally;
}

LoopEnd RunMainLoop(MainLoopContext& program) {
  for (;;) {
    const Next end_of_pass = Pass(program);
    if (end_of_pass == Next::Stop) return LoopEnd::Stopped;
    if (end_of_pass == Next::EndNormally) return LoopEnd::Normal;
    // AGAIN
    const auto again = AskYesNo(program.io, "AGAIN (from the beginning of the program)", 'N');
    if (!again) return LoopEnd::Stopped;
    if (!*again) return LoopEnd::Normal;
    program.io.console.ClearWindow();
  }
}

}  // namespace morvalix
