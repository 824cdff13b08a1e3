/*
 * Repeats the output question until an output is chosen, the program ends or the user declines
 * another try. The name and the kind of output go into ProgramState; a FIFO opened by the question
 * passes to the caller, who then owns it.
 */
#include "driver/output_step.h"

#include <utility>

#include "dialogs/file_choice.h"
#include "dialogs/yes_no.h"
#include "dosutil/file_names.h"

namespace morvalix {

OutputStepResult ChooseOutputStep(MainLoopContext& s) {
  ProgramState& state = s.state;
  for (;;) {
    OutputChoice output =
        ChooseOutput(s.io, s.fs, s.lister, state.FileTexts, state.InputFileName, state.OutputFileName);
    // Kept even when the choice failed, so the next round starts from this name.
    state.OutputFileName = std::move(output.OutputFileName);
    state.OutputToFile = output.OutputToFile;
    if (output.outcome.end) return {Next::Stop, nullptr};
    if (output.outcome.chosen) {
      if (state.OutputToFile) {
        // Just chosen: a file there now was there at the question, which then asked to overwrite it.
        const bool new_file = !IsDeviceName(state.OutputFileName) && !FileExists(s.fs, state.OutputFileName);
        s.io.listener->OutputChosen(state.OutputFileName, new_file);
      }
      return {Next::Continue, std::move(output.fifo)};
    }
    const Next again = AgainAnswer(AskYesNo(s.io, "AGAIN (from output choice)", 'Y'));
    if (again != Next::Continue) return {again, nullptr};
  }
}

}  // namespace morvalix
