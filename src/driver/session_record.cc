#include "driver/session_record.h"

#include <algorithm>

#include "dialogs/banners.h"
#include "dosutil/file_names.h"
#include "dosutil/text_case.h"
#include "driver/provenance.h"
#include "platform/name_codec.h"

namespace morvalix {
namespace {

constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kHome = "\x1b[H";

// True when `a` and `b` name the same existing file, under the same or another name.
bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
  if (a == b) return true;
  const PathProbe first = fs.Probe(HostPath(a));
  const PathProbe second = fs.Probe(HostPath(b));
  return first.exists() && second.exists() && first.device == second.device && first.inode == second.inode;
}

// A message of the script on the standard error, then the end of the script with status 1.
std::string ScriptFailure(const std::string& message) {
  return "printf '%s\\n' " + ShellQuoted(message) + " >&2; exit 1";
}

void RecordNotWritten(Console& console, const std::string& record_path, std::string_view why) {
  console.Beep();
  WriteLine(console, "RECORD " + record_path + " NOT WRITTEN" + std::string(why));
}

}  // namespace

void SessionRecord::Accepted(std::string_view answer, std::string_view ready_typed) {
  const std::string ready = pending_ready_typed_ ? *pending_ready_typed_ : std::string(ready_typed);
  pending_ready_typed_.reset();
  lines_.push_back(KeystrokeLine(answer, ready));
}

void SessionRecord::LeftOut(std::string_view ready_typed) {
  if (!pending_ready_typed_) pending_ready_typed_ = std::string(ready_typed);
}

void SessionRecord::AbortConfirmed() {
  pending_ready_typed_.reset();
  lines_.emplace_back(AbortKeys);
}

std::string KeystrokeLine(std::string_view answer, std::string_view ready_typed) {
  if (ready_typed.empty()) return Cp437TextToUtf8(answer);
  if (answer == ready_typed) return std::string();
  std::string keys(kEsc);
  if (!answer.empty() && (answer.front() == '[' || answer.front() == 'O')) keys += kHome;
  return keys + Cp437TextToUtf8(answer);
}

std::string ShellQuoted(std::string_view word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string HereDocumentDelimiter(std::span<const std::string> lines) {
  std::string delimiter = "EOF";
  for (int n = 1; std::find(lines.begin(), lines.end(), delimiter) != lines.end(); ++n)
    delimiter = "EOF" + std::to_string(n);
  return delimiter;
}

std::string ProgramForRecord(std::string_view invoked_as, std::string_view current_directory) {
  if (invoked_as.find('/') == std::string_view::npos) return "morvalix";
  if (invoked_as.front() == '/') return std::string(invoked_as);
  while (invoked_as.substr(0, 2) == "./") invoked_as.remove_prefix(2);
  std::string path(current_directory);
  if (path.empty() || path.back() != '/') path += '/';
  return path + std::string(invoked_as);
}

std::vector<OutputToSetAside> OutputsToSetAside(FileSystem& fs, const ProgramState& state,
                                                const std::string& record_path) {
  std::vector<OutputToSetAside> outputs;
  for (const std::string& output : state.CreatedOutputs) {
    const std::string aside = output + "~";
    bool taken = SameFile(fs, aside, record_path);
    for (const std::string& data_file : state.DataFiles) taken = taken || SameFile(fs, aside, data_file);
    outputs.push_back({NameCodec().ToSystem(output), taken});
  }
  return outputs;
}

std::string SetAsideLines(std::span<const OutputToSetAside> outputs) {
  if (outputs.empty()) return {};
  std::string lines = "# Each output file that the session created is set aside first: renamed with \"~\" appended.\n";
  for (const OutputToSetAside& output : outputs) {
    const std::string aside = output.path + "~";
    const std::string path = ShellQuoted(output.path);
    const std::string cannot = "CANNOT SET ASIDE " + output.path + ": " + aside;
    lines += "if [ -e " + path + " ] || [ -L " + path + " ]; then\n";
    if (output.aside_name_taken) {
      lines += "  " + ScriptFailure(cannot + " IS A DATA FILE OF THE SESSION") + "\n";
    } else {
      // mv would move the file into a folder of the "~" name instead of renaming it.
      lines += "  if [ -d " + ShellQuoted(aside) + " ]; then " + ScriptFailure(cannot + " IS A DIRECTORY") + "; fi\n";
      lines += "  mv -f " + path + " " + ShellQuoted(aside) + " || exit 1\n";
    }
    lines += "fi\n";
  }
  return lines;
}

std::string RecordScript(std::string_view program, std::span<const std::string> parameters,
                         std::span<const std::string> key_lines, std::string_view recorded_at,
                         std::span<const OutputToSetAside> set_aside) {
  const std::string delimiter = HereDocumentDelimiter(key_lines);
  std::string script = "#!/bin/sh\n";
  script += "# Recorded by " + LowerCaseAscii(ProgramTitle) + " " + std::string(ProgramVersion) + " on " +
            std::string(recorded_at) + ".\n";
  script += "# Run in the folder of the session, with its files as they were when it began, it repeats the session.\n";
  script += SetAsideLines(set_aside);
  script += ShellQuoted(program);
  for (const std::string& parameter : parameters) script += " " + ShellQuoted(parameter);
  script += " <<'" + delimiter + "'\n";
  for (const std::string& line : key_lines) script += line + "\n";
  script += delimiter + "\n";
  return script;
}

bool WriteRecord(Console& console, FileSystem& fs, const std::string& record_path, std::string_view script,
                 std::span<const std::string> data_files) {
  for (const std::string& data_file : data_files) {
    if (SameFile(fs, record_path, data_file)) {
      RecordNotWritten(console, record_path, ": IT IS A DATA FILE OF THE SESSION");
      return false;
    }
  }
  OutputOpening opening = fs.OpenProgramOutput(HostPath(record_path));
  const bool written = opening.file && opening.file->Write(script);
  // A file that was opened is closed in any case, so that a failed write leaves nothing behind.
  const bool closed = opening.file && opening.file->Close();
  if (written && closed) return true;
  RecordNotWritten(console, record_path, "");
  return false;
}

bool FinishRecord(Console& console, FileSystem& fs, Clock& clock, const ProgramState& state,
                  std::string_view invoked_as, const SessionRecord& record) {
  if (state.RecordName.empty()) return true;
  const std::string current_directory = fs.CurrentDirectory();
  const std::string record_path = ExpandFileName(state.RecordName, current_directory);
  const std::string program = ProgramForRecord(invoked_as, NameCodec().ToSystem(current_directory));
  const std::string script = RecordScript(program, state.ReplayParameters, record.KeyLines(), TimestampText(clock),
                                          OutputsToSetAside(fs, state, record_path));
  return WriteRecord(console, fs, record_path, script, state.DataFiles);
}

}  // namespace morvalix
