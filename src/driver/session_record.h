#pragma once
// The record of a session (/r): every answer taken down as the stream console's keystroke script
// reads it, and, when the program ends, a shell script that runs the program again with the same
// switches on those keys, so that the session repeats itself.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/interaction.h"
#include "driver/program_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace morvalix {

/// The keys of a confirmed abort request: Ctrl+C, then Tab.
inline constexpr std::string_view AbortKeys = "\x03\t";

/// The answers of a session as lines of a keystroke script (without their line ends), in order.
class SessionRecord : public AnswerRecorder {
 public:
  void Accepted(std::string_view answer, std::string_view ready_typed) override;
  void LeftOut(std::string_view ready_typed) override;
  void AbortConfirmed() override;

  /// The lines taken down so far.
  const std::vector<std::string>& KeyLines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  // The ready-typed text of the asking that the next answer belongs to when an asking before it
  // was left out: the replay asks that question once, as it was asked first.
  std::optional<std::string> pending_ready_typed_;
};

/// The bytes that, typed at a question whose entry stands ready typed as `ready_typed` and
/// followed by Enter, give `answer` (code page 437, as the editor accepts it): the answer in
/// UTF-8 as the stream console decodes it; nothing for the ready-typed text itself; otherwise
/// Esc, which erases it, before the answer (with a Home key between them when the answer begins
/// with "[" or "O", which would otherwise continue the Esc into an escape sequence).
std::string KeystrokeLine(std::string_view answer, std::string_view ready_typed);

/// `word` in single quotes for sh, each "'" in it written as '\''.
std::string ShellQuoted(std::string_view word);

/// "EOF", or "EOF" with the smallest number after it, that none of `lines` equals.
std::string HereDocumentDelimiter(std::span<const std::string> lines);

/// How the record names the program: `invoked_as` (argv[0]) when it is absolute, made absolute
/// from `current_directory` (the machine's bytes) when it holds a "/", else "morvalix", which
/// the shell finds as the program was found.
std::string ProgramForRecord(std::string_view invoked_as, std::string_view current_directory);

/// An output file that the session created where there was none: the record's script sets it
/// aside before the replay, so that the replay finds the name free as the session did and is
/// not asked whether to overwrite it.
struct OutputToSetAside {
  std::string path;               // its full name in the machine's bytes
  bool aside_name_taken = false;  // its name with "~" is a data file of the session or the record
                                  // itself, which the script never replaces
};

/// The outputs in `state.CreatedOutputs`, in order, as the record of a session written to
/// `record_path` (the full name) sets them aside; a "~" name is taken when it names one of
/// `state.DataFiles` or the record, under the same or another name.
std::vector<OutputToSetAside> OutputsToSetAside(FileSystem& fs, const ProgramState& state,
                                                const std::string& record_path);

/// The lines of the script that set `outputs` aside: nothing for none; else a comment that says
/// so, then for each, when its name is there (a link too): its rename to the name with "~"
/// appended, which replaces an older file of that name; the script ends with status 1 and a
/// line on the standard error instead when the "~" name is taken or a folder, or when the
/// rename fails. Nothing is ever deleted.
std::string SetAsideLines(std::span<const OutputToSetAside> outputs);

/// The shell script: "#!/bin/sh", a comment with `recorded_at` (a date and time), a comment on
/// where to run it, the lines that set `set_aside` aside, and the line that runs `program` with
/// each of `parameters` quoted, reading its keys from a here-document that holds `key_lines`,
/// one per line.
std::string RecordScript(std::string_view program, std::span<const std::string> parameters,
                         std::span<const std::string> key_lines, std::string_view recorded_at,
                         std::span<const OutputToSetAside> set_aside = {});

/// Writes `script` as the record file `record_path` (the full name) with the safe save, as a
/// file that may be run. Refuses a record that would replace one of `data_files` (the data
/// files that the session read or chose for its output). True when the record is in place;
/// otherwise beeps and writes why, on a line of its own.
bool WriteRecord(Console& console, FileSystem& fs, const std::string& record_path, std::string_view script,
                 std::span<const std::string> data_files);

/// The record at the end of the program: when /r was given, the script of `record`'s answers
/// with the switches of `state`, setting aside the outputs that the session created, written to
/// the /r file (relative to the current directory).
/// True when no record was asked for or it was written.
bool FinishRecord(Console& console, FileSystem& fs, Clock& clock, const ProgramState& state,
                  std::string_view invoked_as, const SessionRecord& record);

}  // namespace morvalix
