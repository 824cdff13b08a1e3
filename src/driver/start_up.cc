#include "driver/start_up.h"

#include <string>
#include <vector>

#include "dialogs/abortable_wait.h"
#include "dialogs/banners.h"
#include "dialogs/help_texts.h"
#include "dosutil/clock_text.h"
#include "dosutil/directory_listing.h"
#include "dosutil/file_names.h"
#include "driver/main_loop.h"
#include "driver/session_record.h"
#include "driver/workspace_allocation.h"

namespace morvalix {

ProgramState StateFromCommandLine(const CommandLine& command_line) {
  ProgramState state;
  state.ColumnsPerRow = command_line.ColumnsPerRow;
  state.FileTexts.InputNamePrefill = command_line.InputName;
  state.FileTexts.InputNameRecall = command_line.InputName;
  state.FileTexts.OutputNamePrefill = command_line.OutputName;
  state.FileTexts.OutputNameRecall = command_line.OutputName;
  return state;
}

namespace {

// The full name of a file of the command line (/r, /u), as the mode completes names.
std::string FullName(FileSystem& fs, const Mode& mode, std::string_view name) {
  return CompleteFileName(name, mode.file_names, fs.CurrentDirectory(), fs.HomeDirectory());
}

}  // namespace

StartUpOutcome StartUp(std::span<const std::string_view> parameters, Services& services) {
  const double start_time = SecondsSinceMidnight(services.clock);
  // Ctrl+C and Ctrl+Break cannot stop the program by themselves: the terminal console reads the
  // keyboard with the terminal's signal keys off, so Ctrl+C arrives as the key 3.
  const CommandLine command_line = ParseCommandLine(parameters);
  if (command_line.fault != CommandLineFault::None) {
    (void)ReportCommandLineFault(services.open_console(), command_line);
    return {};
  }
  ProgramState state = StateFromCommandLine(command_line);
  state.StartTime = start_time;
  // A first "?" asks for the information screen as /h does.
  if (command_line.HelpSwitch || (!parameters.empty() && parameters.front() == "?")) {
    std::string text;
    ShowInformationScreen(text);
    if (command_line.mode->help_tells_additions) ShowExtendedInformation(text);
    text += '\n';
    WriteUsage(text);
    // The shell's prompt comes on a line of its own after the usage line.
    text += '\n';
    if (command_line.HelpOption) WriteMoreSwitches(text);
    services.write_standard_output(text);
    return {};
  }
  if (command_line.VersionSwitch) {
    std::string text;
    WriteVersion(text);
    services.write_standard_output(text);
    return {};
  }

  Console& console = services.open_console();
  const TextEncoding text = TextEncodingOf(*command_line.mode);
  console.SetTextEncoding(text);
  services.use_text_encoding(text);
  // Once the console has read the locale: names from the command line come in its encoding.
  const NameCodec names = services.names.ForText(text);
  FileChoiceTexts& texts = state.FileTexts;
  texts.InputNamePrefill = texts.InputNameRecall = names.FromSystem(command_line.InputName);
  texts.OutputNamePrefill = texts.OutputNameRecall = names.FromSystem(command_line.OutputName);
  std::optional<RecordPlace> record;
  if (!command_line.RecordName.empty()) {
    // Before anything else: a session whose record cannot be kept is not begun.
    RecordPlace place = CheckRecordFile(
        services.fs, FullName(services.fs, *command_line.mode, names.FromSystem(command_line.RecordName)));
    if (!place.refusal.empty()) {
      WriteLine(console, place.refusal);
      console.Beep();
      return {std::nullopt, 1};
    }
    record = std::move(place);
  }
  std::vector<std::string> unlisted;
  for (const std::string& name : command_line.UnlistedNames)
    unlisted.push_back(FullName(services.fs, *command_line.mode, names.FromSystem(name)));
  ShowStartBanner(console);
  // Existing files are always opened read-only by the file system; the recall texts of the
  // questions start empty (or as the /i and /o names) in the program state.
  std::unique_ptr<Workspace> workspace = AllocateWorkspace(console, services.memory);
  if (!workspace) return {};
  state.InputFromFile = true;
  state.NamesInFile = true;
  HelpNotice(console, *command_line.mode);
  return {StartedProgram{console, std::move(state), std::move(workspace), command_line.mode, std::move(record),
                         command_line.ReplayParameters, std::move(unlisted), command_line.Strict},
          0};
}

int ExitStatus(const Interaction& io, bool last_save_failed, bool recorded) {
  // A script can tell a run that did all it was asked from one that did not.
  if (io.ScriptCutShort || last_save_failed || !recorded) return 1;
  if (io.StopRequested || (io.Refusals > 0 && io.console.KeysFromScript())) return 2;
  return 0;
}

void EndProgram(StartedProgram& program, Clock& clock) {
  ReleaseWorkspace(program.workspace);
  WriteClosingLine(program.console, clock, program.state.StartTime);
}

int RunMorvalix(int argc, char** argv, Services& services) {
  // A program may be started without even its own name.
  const std::string_view invoked_as = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  const std::vector<std::string_view> parameters(argc > 0 ? argv + 1 : argv, argc > 0 ? argv + argc : argv);
  StartUpOutcome started = StartUp(parameters, services);
  if (!started.program) return started.exit_code;
  StartedProgram& program = *started.program;
  std::optional<SessionRecord> record;
  if (program.record) record.emplace(*program.record, program.ReplayParameters, TextEncodingOf(*program.mode));
  Interaction io{program.console, services.clock, program.state.StartTime,
                 record ? static_cast<SessionListener*>(&*record) : &NoListener()};
  io.mode = *program.mode;
  io.StopAtFirstRefusal = program.Strict;
  AbortableWait wait(io);
  OfferAbortWhileWaiting(io, wait);
  ListerWithout lister(services.lister, program.UnlistedNames);
  MainLoopContext loop{io, services.fs, lister, program.state, *program.workspace, services.memory};
  if (RunMainLoop(loop) == LoopEnd::Normal) EndProgram(program, services.clock);
  const bool recorded = !record || record->Finish(program.console, services.fs, services.clock, invoked_as);
  return ExitStatus(io, program.state.LastSaveFailed, recorded);
}

}  // namespace morvalix
