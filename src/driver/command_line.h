#pragma once
// The command line of the program: [/h(elp)] [/iInputFile] [/oOutputFile] [/cColumnsPerRow],
// or a single "?"; --help and --version as Linux tools answer them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/interaction.h"
#include "driver/program_state.h"
#include "model/mode.h"
#include "platform/console.h"

namespace morvalix {

/// The first fault of a command line.
enum class CommandLineFault {
  None,
  InvalidSwitch,      // a /c value that is no decimal 16-bit integer, /x or /s with more after it,
                      // /r or /u alone
  ColumnsOutOfRange,  // a /c value outside 1 to 15
};

/// What the command line gave.
struct CommandLine {
  bool HelpSwitch = false;     // /h or --help
  bool HelpOption = false;     // --help: the help with the switches and exit codes of this system
  bool VersionSwitch = false;  // --version
  std::int16_t ColumnsPerRow = DefaultColumnsPerRow;
  std::string InputName;                      // the /i value as typed, or empty
  std::string OutputName;                     // the /o value as typed, or empty
  const Mode* mode = &StandardMode;           // /x: the extended mode
  std::string RecordName;                     // the /r value: where the record of the session goes, or empty
  bool Strict = false;                        // /s: a script ends at its first refusal
  std::vector<std::string> UnlistedNames;     // the /u values: files left out of the directory listings
  std::vector<std::string> ReplayParameters;  // the parameters but /r, as given, for the record
  CommandLineFault fault = CommandLineFault::None;
  std::string faulty_parameter;  // the whole parameter of the fault, as typed
};

/// The message of a /c value out of range.
inline constexpr std::string_view ColumnsOutOfRangeMessage = "/c switch value out of range [1..15]";

/// Goes through the parameters from the first to the last: /h (any case, anything after the h)
/// and --help ask for help, --version for the version, /c sets the items per line (6 without a
/// value), /i and /o name the input and the output (nothing without a value), /x (any case, nothing
/// after the x) turns the extended mode on, /s (likewise) the strict run of a script, /r names the
/// record file and each /u a file to leave out of the listings (a value is required); a later switch
/// overrides an earlier one, other switches and parameters without "/" are passed over, and the
/// first fault stops the parse. A first parameter "?" is left to the caller.
CommandLine ParseCommandLine(std::span<const std::string_view> parameters);

/// Writes an empty line, the error banner, an empty line and `message` with a line end, and
/// beeps; the program then ends.
Flow CommandLineError(Console& console, std::string_view message);

/// Reports the fault of a parsed command line on the console ("Invalid switch " and the
/// parameter and a beep, or CommandLineError); Flow::End unless there is no fault.
Flow ReportCommandLineFault(Console& console, const CommandLine& command_line);

/// Appends the answer to --version: "morvalix 1.7" and a line about the program, each with its
/// line end.
void WriteVersion(std::string& standard_output);

/// Appends "Usage: MORVALIX [/h(elp)] [/iInputFile] [/oOutputFile] [/cColumnsPerRow]" with no
/// line end.
void WriteUsage(std::string& standard_output);

/// Appends what --help tells below the usage line, after an empty line: the switches that the
/// usage line leaves out (/x, /r, --help, --version, and NO_COLOR in the environment) and the
/// exit codes, each line with its line end.
void WriteMoreSwitches(std::string& standard_output);

}  // namespace morvalix
