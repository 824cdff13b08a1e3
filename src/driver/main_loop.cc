#include "driver/main_loop.h"

#include <algorithm>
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
#include "platform/name_codec.h"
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

// Where a pass goes after one of its steps; SaveFailed: back to the output question, with the data
// set kept.
enum class Next { Continue, Again, Stop, EndNormally, SaveFailed };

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
    // The file the input question found, opened there once: the one that is read.
    InputOpening input;
    for (;;) {
      const ChoiceResult chosen =
          ChooseInput(io_, p_.fs, p_.lister, state_.FileTexts, state_.InputFromFile, state_.InputFileName, input);
      if (chosen.end) return Next::Stop;
      if (chosen.chosen) {
        if (state_.InputFromFile) state_.DataFiles.push_back(state_.InputFileName);
        break;
      }
      const Next again = AgainAnswer(AskYesNo(io_, "AGAIN (from beginning)", 'Y'));
      if (again != Next::Continue) return again;
    }

    std::unique_ptr<InputFile> whole_text;  // the extended mode's text of the whole file
    std::optional<TextFileReader> reader;
    if (state_.InputFromFile) {
      if (AskNamesInFile() == Flow::End) return Next::Stop;
      const std::int64_t expected_size = input.facts.is_regular ? input.facts.size : -1;
      if (io_.mode.data_file_rows == DataFileRows::Dos) {
        reader.emplace(*input.file, expected_size);
      } else {
        WholeDataFile whole = ReadWholeDataFile(con_, *input.file, expected_size, state_.InputFileName);
        if (whole.outcome != ReadOutcome::Accepted) NoteRefusal(io_);
        if (whole.outcome == ReadOutcome::Ended) return Next::Stop;
        if (whole.outcome == ReadOutcome::Error) return Next::Again;
        whole_text = std::make_unique<TextInMemory>(std::move(whole.text));
        reader.emplace(*whole_text, -1, ExtendedLineBytes);
      }
    }
    const Next read = ReadNamesAndObservations(state_.InputFromFile ? &*reader : nullptr);
    reader.reset();
    whole_text.reset();
    input.file.reset();
    return read;
  }

  // "VARIABLE NAMES ALREADY IN INPUT FILE", asked until answered; its answer in NamesInFile.
  Flow AskNamesInFile() {
    for (;;) {
      const auto answer = AskYesNoWithHelp(io_, "VARIABLE NAMES ALREADY IN INPUT FILE", state_.NamesInFile ? 'Y' : 'N');
      if (!answer) return Flow::End;
      if (!answer->help) {
        state_.NamesInFile = answer->yes;
        return Flow::Continue;
      }
      HelpDataLayout(con_, io_.mode);
    }
  }

  // The names and the observations, from `from_file` (null for the keyboard) as the answers say.
  Next ReadNamesAndObservations(TextFileReader* from_file) {
    const bool names_from_file = state_.InputFromFile && state_.NamesInFile;
    if (state_.InputFromFile && !state_.NamesInFile)
      con_.Write("You have chosen to give the variable names from the keyboard\n");
    RowSource names{io_, names_from_file ? from_file : nullptr, state_.InputFileName, ws_};
    const ReadOutcome names_read = ReadVariableNames(names);
    if (names_read == ReadOutcome::Ended) return Next::Stop;
    if (names_read == ReadOutcome::Error) return Next::Again;

    if (!state_.InputFromFile) con_.Write("After the last observation write END\n");
    RowSource observations{io_, from_file, state_.InputFileName, ws_};
    const ReadOutcome observations_read = ReadObservations(observations);
    if (observations_read == ReadOutcome::Ended) return Next::Stop;
    if (observations_read == ReadOutcome::Error) return Next::Again;
    if (!CheckCompleteObservations(con_, ws_)) {
      NoteRefusal(io_);
      return Next::Again;
    }
    return Next::Continue;
  }

  // OUTPUT.
  Next ChooseOutputDestination() {
    for (;;) {
      const ChoiceResult output = ChooseOutput(io_, p_.fs, state_.FileTexts, state_.InputFileName,
                                               state_.OutputFileName, state_.OutputToFile, output_);
      if (output.end) return Next::Stop;
      if (output.chosen) {
        if (state_.OutputToFile) state_.DataFiles.push_back(state_.OutputFileName);
        // Just chosen: a file there now was there at the question, which then asked to overwrite it.
        state_.OutputIsNew = state_.OutputToFile && !IsDeviceName(state_.OutputFileName) &&
                             !FileExists(p_.fs, state_.OutputFileName);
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
        const Flow listed = ListObservations(report, ws_, NumberFieldWidth, NumberDecimals, io_.mode.wide_values);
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
      const auto command = SelectTransformation(io_, state_.MenuRecall, ws_);
      if (!command) return Next::Stop;
      const auto transformation =
          EnterParameters(io_, *command, ws_, state_.FileTexts.LastAnswerRecall, state_.RealAnswerRecall);
      if (!transformation) return Next::Stop;
      if (*command == Command::Break) {
        con_.Write("BREAK: NO NEW DATA SAVED\n");
        return Next::Again;
      }
      if (*command == Command::Save) {
        const Next saved = Save();
        NoteCreatedOutput();
        if (saved != Next::SaveFailed) return saved;
        // Nothing is lost: another output, and back to the menu with every variable.
        const Next output = ChooseOutputDestination();
        if (output != Next::Continue) return output;
        continue;
      }
      if (*command == Command::Undo) {
        // Back to the menu, whose variable list shows at once what is left.
        if (!UndoLastVariable(con_, ws_)) NoteRefusal(io_);
        continue;
      }
      if (VariableLimitReached(con_, ws_.NumberOfVariables)) {
        NoteRefusal(io_);
        continue;
      }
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
                             io_.mode.refusal_detail)) {
      NoteRefusal(io_);
      return Next::Again;
    }
    TransformationCompute(transformation, ws_.OperandColumn, observations, ws_.SourceColumn);
    ws_.NumberOfVariables = variables + 1;
    CopySourceToColumn(ws_, variables + 1);
    if (io_.mode.summary_before_naming) con_.Write(SummaryLine(ws_.SourceColumn, observations) + "\n");
    for (;;) {
      const auto named = NameNewVariable(io_, "NAME FOR THE NEW VARIABLE? ", variables, ws_, state_.NewNameRecall);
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
    if (io_.mode.save_format == SaveFormat::ThreeDecimals)
      return SaveDataSet(report, ws_, NumberFieldWidth, NumberDecimals);
    const std::vector<std::string> rows =
        ProvenanceRows(ws_, state_.InputFromFile ? state_.InputFileName : std::string(), io_.clock);
    return SaveDataSetExtended(report, ws_, rows);
  }

  // SAVE: the data set written to the output chosen. Again after a save that worked; SaveFailed
  // after one that was refused or failed, its messages written; Stop when the program has ended.
  Next Save() {
    ReportFile report(io_, state_.ColumnsPerRow);
    const std::string& name = state_.OutputFileName;
    const bool existed = state_.OutputToFile && FileExists(p_.fs, name);
    if (state_.OutputToFile) {
      OutputOpening opening = OpenOutput();
      if (!opening.file) {
        WriteLine(con_, OutputRefusal(opening.failure, name, opening.copy));
        con_.Beep();
        return SaveOutcome(false);
      }
      report.Bind(std::move(opening.file));
    }
    if (WriteDataSet(report) == Flow::End && !report.WriteFailed()) return Next::Stop;
    const bool written = !report.WriteFailed();
    const bool closed = report.Close();
    const OutputStatus status = report.FileStatus();
    if (status.failed == OutputStep::Abandoned) return Next::Stop;
    if (written && closed) {
      if (state_.OutputToFile) {
        // A device or a FIFO has no size of its own: what it was sent is the size of the save.
        const std::int64_t size = status.direct ? status.bytes_written : FileSizeInBytes(p_.fs, name);
        WriteLine(con_, "NEW DATA SAVED IN FILE " + name + ", SIZE " + std::to_string(size) + " BYTES");
      }
      return SaveOutcome(true);
    }
    // The write error has had its message; a failed close has its own, and so has a file to be
    // written in place that could not be copied first.
    if (written) {
      con_.Beep();
      WriteLine(con_, status.failed == OutputStep::Copy ? CopyNotKeptLine(status.copy, name)
                                                        : "FAILED TO CLOSE " + name + " PROPERLY");
    }
    ReportWhereTheFileStands(status, existed, written);
    return SaveOutcome(false);
  }

  // After a SAVE: an output that was not there when it was chosen and is there now was made by
  // the session, and a replay of the session must find it missing again.
  void NoteCreatedOutput() {
    if (!state_.OutputIsNew || !FileExists(p_.fs, state_.OutputFileName)) return;
    std::vector<std::string>& created = state_.CreatedOutputs;
    if (std::find(created.begin(), created.end(), state_.OutputFileName) == created.end())
      created.push_back(state_.OutputFileName);
  }

  // The output chosen: the FIFO that its question opened, or the file or device opened now.
  OutputOpening OpenOutput() {
    OutputOpening opening;
    const std::string path = HostPath(state_.OutputFileName);
    if (output_) {
      opening.file = std::move(output_);
    } else if (!path.empty()) {
      opening = p_.fs.OpenOutput(path, io_.FileWait);
    }
    return opening;
  }

  // After a failed save: what the user will find under the output's name.
  void ReportWhereTheFileStands(const OutputStatus& status, bool existed, bool written) {
    if (status.target == TargetState::Intact && existed) con_.Write("THE PREVIOUS FILE IS KEPT AS IT WAS\n");
    // After a write error on a device or a FIFO its message has told what became of it.
    if (status.target == TargetState::MayBeCut && written) con_.Write("DISK FULL(?), FILE MAY BE TRUNCATED\n");
    if (!status.kept_copy.empty())
      WriteLine(con_, "THE PREVIOUS CONTENT IS KEPT IN " + NameCodec().FromSystem(status.kept_copy));
  }

  Next SaveOutcome(bool saved) {
    state_.LastSaveFailed = !saved;
    if (!saved) NoteRefusal(io_);
    return saved ? Next::Again : Next::SaveFailed;
  }

  MainLoopContext& p_;
  Interaction& io_;
  Console& con_;
  ProgramState& state_;
  Workspace& ws_;
  std::unique_ptr<OutputFile> output_;  // a FIFO opened by the output question, kept for SAVE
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
