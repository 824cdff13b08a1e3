#include "driver/main_loop.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dataio/data_file_text.h"
#include "dataio/data_set_reader.h"
#include "dataio/observation_listing.h"
#include "dataio/report_output.h"
#include "dataio/row_reader.h"
#include "dataio/text_file_reader.h"
#include "dialogs/file_choice.h"
#include "dialogs/help_texts.h"
#include "dialogs/yes_no.h"
#include "dosutil/file_names.h"
#include "driver/created_variables.h"
#include "driver/provenance.h"
#include "driver/workspace_allocation.h"
#include "transform/command.h"
#include "transform/extended_save.h"
#include "transform/formula_text.h"
#include "transform/new_variable_name.h"
#include "transform/save_data_set.h"
#include "transform/transformation.h"
#include "transform/transformation_menu.h"
#include "transform/variable_summary.h"

namespace morvalix {
namespace {

// Where a pass goes after one of its steps.
enum class Next { Continue, Again, Stop, EndNormally };

// Maps an AGAIN question's answer: yes goes on, no ends the program normally.
Next AgainAnswer(const std::optional<bool>& yes) {
  if (!yes) return Next::Stop;
  return *yes ? Next::Continue : Next::EndNormally;
}

class Pass {
 public:
  explicit Pass(MainLoopContext& p) : p_(p), io_(p.io), con_(p.io.console), state_(p.state), ws_(p.ws) {}

  Next Run() {
    const Next input = ReadDataSet();
    if (input != Next::Continue) return input;
    const Next output = ChooseOutputDestination();
    if (output != Next::Continue) return output;
    return Transformations();
  }

 private:
  // INPUT: the choice of input, the names and the observations.
  Next ReadDataSet() {
    ForgetFormulas(ws_);
    for (;;) {
      const ChoiceResult input = ChooseInput(io_, p_.fs, p_.lister, state_.FileTexts, state_.InputFromFile,
                                             state_.InputFileName, state_.Extended);
      if (input.end) return Next::Stop;
      if (input.chosen) {
        if (state_.InputFromFile) state_.DataFiles.push_back(state_.InputFileName);
        break;
      }
      const Next again = AgainAnswer(AskYesNo(io_, "AGAIN (from beginning)", 'Y'));
      if (again != Next::Continue) return again;
    }

    std::unique_ptr<InputFile> file;
    std::unique_ptr<InputFile> whole_text;  // the extended mode's text of the whole file
    std::optional<TextFileReader> reader;
    if (state_.InputFromFile) {
      const std::string path = HostPath(state_.InputFileName);
      file = p_.fs.OpenForReading(path);
      if (!file) {
        // It was there a moment ago, when the file question found it.
        con_.Beep();
        con_.Write("FILE " + state_.InputFileName + " NOT FOUND\n");
        return Next::Again;
      }
      const auto info = p_.fs.Examine(path);
      const std::int64_t expected_size = info && info->is_regular ? info->size : -1;
      for (;;) {
        const auto answer = AskYesNoWithHelp(io_, "VARIABLE NAMES ALREADY IN INPUT FILE", state_.NamesInFile ? 'Y' : 'N');
        if (!answer) return Next::Stop;
        if (!answer->help) {
          state_.NamesInFile = answer->yes;
          break;
        }
        HelpDataLayout(con_, state_.Extended);
      }
      if (!state_.Extended) {
        reader.emplace(*file, expected_size);
      } else {
        WholeDataFile whole = ReadWholeDataFile(con_, *file, expected_size, state_.InputFileName);
        if (whole.outcome == ReadOutcome::Ended) return Next::Stop;
        if (whole.outcome == ReadOutcome::Error) return Next::Again;
        whole_text = std::make_unique<TextInMemory>(std::move(whole.text));
        reader.emplace(*whole_text, -1, ExtendedLineBytes);
      }
    }

    TextFileReader* const from_file = state_.InputFromFile ? &*reader : nullptr;
    const bool names_from_file = state_.InputFromFile && state_.NamesInFile;
    if (state_.InputFromFile && !state_.NamesInFile) con_.Write("You have chosen to give the variable names from the keyboard\n");
    RowSource names{io_, names_from_file ? from_file : nullptr, state_.InputFileName, ws_, state_.Extended};
    const ReadOutcome names_read = ReadVariableNames(names);
    if (names_read == ReadOutcome::Ended) return Next::Stop;
    if (names_read == ReadOutcome::Error) return Next::Again;

    if (!state_.InputFromFile) con_.Write("After the last observation write END\n");
    RowSource observations{io_, from_file, state_.InputFileName, ws_, state_.Extended};
    const ReadOutcome observations_read = ReadObservations(observations);
    reader.reset();
    whole_text.reset();
    file.reset();
    if (observations_read == ReadOutcome::Ended) return Next::Stop;
    if (observations_read == ReadOutcome::Error) return Next::Again;
    if (!CheckCompleteObservations(con_, ws_)) return Next::Again;
    return Next::Continue;
  }

  // OUTPUT.
  Next ChooseOutputDestination() {
    for (;;) {
      const ChoiceResult output = ChooseOutput(io_, p_.fs, state_.FileTexts, state_.InputFileName,
                                               state_.OutputFileName, state_.OutputToFile, state_.Extended);
      if (output.end) return Next::Stop;
      if (output.chosen) {
        if (state_.OutputToFile) state_.DataFiles.push_back(state_.OutputFileName);
        return Next::Continue;
      }
      const Next again = AgainAnswer(AskYesNo(io_, "AGAIN (from output choice)", 'Y'));
      if (again != Next::Continue) return again;
    }
  }

  // DISPLAY and MENU, until SAVE or BREAK.
  Next Transformations() {
    for (;;) {
      if (Display() == Flow::End) return Next::Stop;
      const Next menu = Menu();
      if (menu != Next::Continue) return menu;
    }
  }

  Flow Display() {
    for (;;) {
      const auto answer = AskYesNoWithHelp(io_, "DISPLAY OBSERVATIONS", 'N');
      if (!answer) return Flow::End;
      if (!answer->help) {
        if (!answer->yes) return Flow::Continue;
        // The listing goes to the screen, with a pause after each screenful.
        ReportFile report(io_, state_.ColumnsPerRow);
        report.BindToScreen();
        const Flow listed = ListObservations(report, ws_, NumberFieldWidth, NumberDecimals, state_.Extended);
        (void)report.Close();
        return listed;
      }
      HelpDisplayObservations(con_);
    }
  }

  // One menu choice; Continue after a new variable (back to DISPLAY).
  Next Menu() {
    for (;;) {
      if (ListVariableNames(io_, ws_) == Flow::End) return Next::Stop;
      const auto command = SelectTransformation(io_, state_.MenuRecall, ws_, state_.Extended);
      if (!command) return Next::Stop;
      const auto transformation =
          EnterParameters(io_, *command, ws_, state_.FileTexts.LastAnswerRecall, state_.RealAnswerRecall);
      if (!transformation) return Next::Stop;
      if (*command == Command::Break) {
        con_.Write("BREAK: NO NEW DATA SAVED\n");
        return Next::Again;
      }
      if (*command == Command::Save) return Save();
      if (*command == Command::Undo) {
        // Back to the menu, whose variable list shows at once what is left.
        UndoLastVariable(con_, ws_);
        continue;
      }
      if (VariableLimitReached(con_, ws_.NumberOfVariables)) continue;
      const Next made = Transform(*transformation);
      if (made != Next::Again) return made;
    }
  }

  // A transformation: Continue with a new variable, Again (meaning: back to the menu) when refused.
  Next Transform(const Transformation& transformation) {
    const auto source = SelectSourceVariable(io_, transformation.command, ws_, state_.FileTexts.LastAnswerRecall);
    if (!source) return Next::Stop;
    CopyColumnToSource(ws_, *source);
    const int observations = ws_.NumberOfObservations;
    const int variables = ws_.NumberOfVariables;
    if (!TransformationCheck(con_, transformation, ws_.OperandColumn, observations, variables, ws_.SourceColumn,
                             state_.Extended))
      return Next::Again;
    TransformationCompute(transformation, ws_.OperandColumn, observations, ws_.SourceColumn);
    ws_.NumberOfVariables = variables + 1;
    CopySourceToColumn(ws_, variables + 1);
    if (state_.Extended) con_.Write(SummaryLine(ws_.SourceColumn, observations) + "\n");
    for (;;) {
      const auto named = NameNewVariable(io_, "NAME FOR THE NEW VARIABLE? ", variables, ws_, state_.NewNameRecall,
                                          state_.Extended);
      if (!named) return Next::Stop;
      if (!named->help) break;
      HelpNewVariableName(con_);
    }
    KeepFormula(ws_, variables + 1,
                FormulaText(transformation, ws_.name(*source), ws_.name(transformation.OperandVariable)));
    return Next::Continue;
  }

  // The data set written to the bound report: in the extended mode after the rows of its history.
  Flow WriteDataSet(ReportFile& report) {
    if (!state_.Extended) return SaveDataSet(report, ws_, NumberFieldWidth, NumberDecimals);
    const std::vector<std::string> rows =
        ProvenanceRows(ws_, state_.InputFromFile ? state_.InputFileName : std::string(), io_.clock);
    return SaveDataSetExtended(report, ws_, rows);
  }

  Next Save() {
    ReportFile report(io_, state_.ColumnsPerRow);
    const std::string& name = state_.OutputFileName;
    if (state_.OutputToFile) {
      if (!report.BindToFile(p_.fs, name)) {
        con_.Write("ACCESS TO " + name + " DENIED BY MS-DOS\n");
        con_.Beep();
        return Next::Again;
      }
    } else {
      report.BindToScreen();
    }
    if (WriteDataSet(report) == Flow::End) return Next::Stop;
    if (!report.Close()) {
      con_.Beep();
      con_.Write("FAILED TO CLOSE " + name + " PROPERLY\nDISK FULL(?), FILE MAY BE TRUNCATED\n");
      return Next::Stop;
    }
    if (state_.OutputToFile)
      con_.Write("NEW DATA SAVED IN FILE " + name + ", SIZE " + std::to_string(FileSizeInBytes(p_.fs, name)) +
                 " BYTES\n");
    return Next::Again;
  }

  MainLoopContext& p_;
  Interaction& io_;
  Console& con_;
  ProgramState& state_;
  Workspace& ws_;
};

}  // namespace

LoopEnd RunMainLoop(MainLoopContext& program) {
  for (;;) {
    const Next end_of_pass = Pass(program).Run();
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
