/*
 * Gets one data set into the workspace. ReadDataSet repeats the input question until a source is
 * chosen, then branches on the mode: a file whose rows are taken as saved goes through
 * ReadTableFile, while other files and the keyboard go through ReadNamesAndObservations. Both
 * helpers turn a reader's outcome into a Next in the same way, Ended into Stop and Error into
 * Again, and both finish with the test for complete observations where the mode asks for it. The
 * file name and the answers are kept in ProgramState, where they are the defaults of the next
 * round.
 */
#include "driver/input_step.h"

#include <memory>
#include <optional>

#include "dataio/data_messages.h"
#include "dataio/data_set_reader.h"
#include "dataio/row_reader.h"
#include "dataio/table_input.h"
#include "dataio/text_file_reader.h"
#include "dialogs/file_choice.h"
#include "dialogs/help_texts.h"
#include "dialogs/yes_no.h"
#include "driver/created_variables.h"

namespace morvalix {
namespace {

// "VARIABLE NAMES ALREADY IN INPUT FILE", asked until answered; its answer in NamesInFile.
Flow AskNamesInFile(MainLoopContext& s) {
  // The last answer is offered as the default; no value back means that the program ended at the
  // question.
  const auto yes = AskYesNoWithHelp(s.io, "VARIABLE NAMES ALREADY IN INPUT FILE", s.state.NamesInFile ? 'Y' : 'N',
                                    [](Interaction& io) {
                                      HelpDataLayout(io.console, io.mode);
                                      return Flow::Continue;
                                    });
  if (!yes) return Flow::End;
  s.state.NamesInFile = *yes;
  return Flow::Continue;
}

// The names and the observations, from `from_file` (null for the keyboard) as the answers say.
Next ReadNamesAndObservations(MainLoopContext& s, TextFileReader* from_file) {
  ProgramState& state = s.state;
  Console& con = s.io.console;
  const bool names_from_file = state.InputFromFile && state.NamesInFile;
  if (state.InputFromFile && !state.NamesInFile)
    con.Write("You have chosen to give the variable names from the keyboard\n");
  // A null reader makes the keyboard the source. Names can be typed while the observations come
  // from the file; when both come from it, the same reader serves both, names first.
  RowSource names{s.io, names_from_file ? from_file : nullptr, state.InputFileName, s.ws, state.RowRecall};
  const ReadOutcome names_read = ReadVariableNames(names);
  if (names_read == ReadOutcome::Ended) return Next::Stop;
  if (names_read == ReadOutcome::Error) return Next::Again;

  if (!state.InputFromFile) con.Write("After the last observation write END\n");
  RowSource observations{s.io, from_file, state.InputFileName, s.ws, state.RowRecall};
  const ReadOutcome observations_read = ReadObservations(observations);
  if (observations_read == ReadOutcome::Ended) return Next::Stop;
  if (observations_read == ReadOutcome::Error) return Next::Again;
  if (s.io.mode.complete_observations_required && !CheckCompleteObservations(con, s.ws)) {
    NoteRefusal(s.io);
    return Next::Again;
  }
  return Next::Continue;
}

// The data file read as a table, with its names from the file or typed at the keyboard.
Next ReadTableFile(MainLoopContext& s, InputFile& file) {
  ProgramState& state = s.state;
  Console& con = s.io.console;
  std::vector<std::string> names;
  if (!state.NamesInFile) {
    con.Write("You have chosen to give the variable names from the keyboard\n");
    RowSource keyboard{s.io, nullptr, state.InputFileName, s.ws, state.RowRecall};
    const ReadOutcome typed = ReadVariableNames(keyboard);
    if (typed == ReadOutcome::Ended) return Next::Stop;
    if (typed == ReadOutcome::Error) return Next::Again;
    for (int v = 1; v <= s.ws.NumberOfVariables; ++v) names.push_back(s.ws.name(v));
  }
  // A FIFO or a device is read into memory first: it may take half of what memory holds, the
  // data set the rest.
  const std::int64_t available = s.memory.LargestBlock();
  const auto limit = static_cast<std::size_t>(available / 2);
  FileBytesOpening opening = BytesOfInput(file, s.io.FileWait, limit);
  if (opening.exceeded || opening.nul_offset >= 0) {
    WriteFileErrorLine(con, state.InputFileName);
    // The shift by 20 turns bytes into megabytes, rounded down. nul_offset counts from 0 and is
    // negative without a NUL, so a NUL at the very start is reported as byte 1.
    WriteMessageLine(con, opening.exceeded
                              ? "NOT ENOUGH MEMORY FOR THE TEXT OF THE FILE: MORE THAN " +
                                    std::to_string(limit >> 20) + " MB, " + std::to_string(available >> 20) +
                                    " MB AVAILABLE"
                              : "BYTE " + std::to_string(opening.nul_offset + 1) + " IS A NUL: THE FILE IS NO TEXT");
    con.Beep();
    NoteRefusal(s.io);
    return Next::Again;
  }
  if (!opening.bytes) {
    // A wait for the file's data given up at the abort question: the program has ended there.
    if (opening.failure == OpenFailure::Abandoned) return Next::Stop;
    WriteMessageLine(con, std::string(ReadErrorMessage).append(state.InputFileName));
    con.Beep();
    NoteRefusal(s.io);
    // A file that cannot be read stops the program, unlike the two refusals above, which return
    // Again.
    return Next::Stop;
  }
  TableInput input{s.io, *opening.bytes, state.InputFileName, s.ws, s.memory, state.NamesInFile,
                   std::move(names)};
  const ReadOutcome read = ReadDataTable(input);
  if (read == ReadOutcome::Ended) return Next::Stop;
  if (read == ReadOutcome::Error) return Next::Again;
  if (s.io.mode.complete_observations_required && !CheckCompleteObservations(con, s.ws)) {
    NoteRefusal(s.io);
    return Next::Again;
  }
  return Next::Continue;
}

}  // namespace

Next ReadDataSet(MainLoopContext& s) {
  Interaction& io = s.io;
  ProgramState& state = s.state;
  // Done before the first question, so the formulas of the previous data set are gone even when
  // this input is given up.
  ForgetFormulas(s.ws);
  // The file the input question found, opened there once: the one that is read.
  InputOpening input;
  for (;;) {
    InputChoice choice = ChooseInput(io, s.fs, s.lister, state.FileTexts, state.InputFromFile, state.InputFileName);
    // Stored before the outcome is tested, so that after a failed choice the question comes back
    // with these answers as its defaults.
    state.InputFromFile = choice.InputFromFile;
    state.InputFileName = std::move(choice.InputFileName);
    // The opening must live to the end of this function, since the reader or the table step works
    // on the file it holds.
    input = std::move(choice.opening);
    if (choice.outcome.end) return Next::Stop;
    if (choice.outcome.chosen) {
      if (state.InputFromFile) io.listener->DataFileRead(state.InputFileName);
      break;
    }
    const Next again = AgainAnswer(AskYesNo(io, "AGAIN (from beginning)", 'Y'));
    if (again != Next::Continue) return again;
  }

  if (state.InputFromFile && io.mode.data_file_rows == DataFileRows::AsSaved) {
    if (AskNamesInFile(s) == Flow::End) return Next::Stop;
    return ReadTableFile(s, *input.file);
  }
  std::optional<TextFileReader> reader;
  if (state.InputFromFile) {
    if (AskNamesInFile(s) == Flow::End) return Next::Stop;
    // Only a regular file passes its size on; a pipe or a device gives -1.
    const std::int64_t expected_size = input.facts.is_regular ? input.facts.size : -1;
    reader.emplace(*input.file, expected_size);
  }
  // Null for the keyboard: the optional is empty then and must not be dereferenced.
  return ReadNamesAndObservations(s, state.InputFromFile ? &*reader : nullptr);
}

}  // namespace morvalix
