#pragma once
// The program from its start to the end of the start-up sequence, and the way it ends.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "dialogs/interaction.h"
#include "driver/command_line.h"
#include "driver/program_state.h"
#include "driver/session_record.h"
#include "model/workspace.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/directory_lister.h"
#include "platform/file_system.h"
#include "platform/memory_gauge.h"
#include "platform/name_codec.h"

namespace morvalix {

/// The services of the operating system that the program runs on: the real ones in main, fakes
/// in tests.
struct Services {
  Clock& clock;
  MemoryGauge& memory;
  FileSystem& fs;
  DirectoryLister& lister;
  /// Opens the console (once); not called when the program only writes the information screen.
  std::function<Console&()> open_console;
  /// Writes bytes to the standard output.
  std::function<void(std::string_view)> write_standard_output;
  /// How the machine encodes names: the /i and /o names of the command line come in its encoding
  /// and become the program's text as typed names are (NameCodec::ForText).
  NameCodec names{};
  /// Tells the file system and the directory lister the encoding of the program's text, once the
  /// command line has chosen the mode, so that they pass names as NameCodec::ForText does.
  std::function<void(TextEncoding)> use_text_encoding = [](TextEncoding) {};
};

/// What the start-up hands to the main loop: the console, the session's state and data set, and
/// what the command line asks of the run.
struct StartedProgram {
  Console& console;
  ProgramState state;
  std::unique_ptr<Workspace> workspace;
  const Mode* mode = &StandardMode;           // the mode that the command line chose
  std::optional<RecordPlace> record;          // /r: where the record goes, checked; none without /r
  std::vector<std::string> ReplayParameters;  // the command line but /r, for the record
  std::vector<std::string> UnlistedNames;     // /u: full names left out of the directory listings
  bool Strict = false;                        // /s: a script ends at its first refusal
};

/// How the start-up ended: with the program ready for its main loop, or with the program ended
/// on the way and its exit code.
struct StartUpOutcome {
  std::optional<StartedProgram> program;
  int exit_code = 0;
};

/// The program state that a command line without faults gives: its switches, and the /i and /o
/// names as the ready-typed answers and recall texts of the first file-name prompts.
ProgramState StateFromCommandLine(const CommandLine& command_line);

/// Runs the start-up: takes the start time, reads the command line, shows the information screen
/// on the standard output for /h, --help or a first "?", or the version for --version (the help
/// when both are asked for), or sets the encoding of the mode's text in the console and the
/// services and lays out the screen, allocates the workspace and shows the
/// notice about "?". Before the screen is laid out, a /r file that cannot take the record ends
/// the program with its message and the exit code 1. Without a program when the program has
/// ended on the way (the information screen, the version, a command-line error, the record file,
/// "OUT OF MEMORY").
StartUpOutcome StartUp(std::span<const std::string_view> parameters, Services& services);

/// The exit code of a run that reached the main loop: 1 when the keys ran out (or a script's
/// answer was too long) before the program reached its own end, when the last SAVE failed, or
/// when the record could not be written; else 2 when a script's run was stopped by /s, or when
/// the keys came from a script and the program refused an answer, a transformation or a data
/// file; else 0.
int ExitStatus(const Interaction& io, bool last_save_failed, bool recorded);

/// The normal end: gives the workspace back and writes the closing line.
void EndProgram(StartedProgram& program, Clock& clock);

/// The whole program, and the record of the session when /r asks for one; its exit code is
/// ExitStatus's, or that of the start-up when the program ended there.
int RunMorvalix(int argc, char** argv, Services& services);

}  // namespace morvalix
