#include "driver/session_record.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dialogs/banners.h"
#include "dosutil/file_names.h"
#include "dosutil/text_case.h"
#include "driver/provenance.h"
#include "platform/name_codec.h"
#include "platform/text_encoding.h"

namespace morvalix {
namespace {

constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kEnd = "\x1b[F";
constexpr std::string_view kCursorUp = "\x1b[A";
constexpr std::string_view kBackSpace = "\x7f";

// The longest head of a record that is read to know it for one.
constexpr std::size_t kSignatureBytes = RecordSignature.size();

// True when `a` and `b` name the same existing file, under the same or another name.
bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
  // Equal names match even when no such file exists yet; different names match only by device and
  // inode, which also catches links.
  if (a == b) return true;
  const PathProbe first = fs.Probe(HostPath(a));
  const PathProbe second = fs.Probe(HostPath(b));
  return first.exists() && second.exists() && first.device == second.device && first.inode == second.inode;
}

void RecordNotWritten(Console& console, const std::string& record_path, std::string_view why) {
  console.Beep();
  WriteLine(console, "RECORD " + record_path + " NOT WRITTEN" + std::string(why));
}

// A character of code page 437 that a key of the stream console types into an entry: the editor
// takes the codes 32 to 254, and 127 arrives as BackSpace.
bool Typeable(unsigned char c) { return c >= 32 && c != 127 && c != 255; }

bool AllTypeable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return Typeable(static_cast<unsigned char>(c)); });
}

// The end of the editor's step over `text` that starts at `at`: a character and the marks of no
// width after it.
std::size_t NextStep(std::string_view text, std::size_t at, TextEncoding encoding) {
  at += CharacterLength(text, at, encoding);
  while (at < text.size() && CharacterColumns(text, at, encoding) == 0) at += CharacterLength(text, at, encoding);
  return at;
}

// How far `a` and `b` begin alike, in whole steps of the editor.
std::size_t CommonStart(std::string_view a, std::string_view b, TextEncoding encoding) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size()) {
    const std::size_t next = NextStep(b, n, encoding);
    if (a.substr(n, next - n) != b.substr(n, next - n)) break;
    n = next;
  }
  return n;
}

// The bytes that type `text`: in UTF-8 the text's own.
std::string KeysOfText(std::string_view text, TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? std::string(text) : Cp437TextToUtf8(text);
}

// The keys that edit `base`, which `lead` puts in the entry with the cursor at its end, into
// `answer`; empty when what is left to type holds a character that no key types.
std::optional<std::string> EditedFrom(std::string_view answer, std::string_view base, std::string_view lead,
                                      TextEncoding encoding) {
  const std::size_t kept = CommonStart(answer, base, encoding);
  const std::string_view rest = answer.substr(kept);
  if (!AllTypeable(rest)) return std::nullopt;
  std::string keys(lead);
  for (std::size_t i = kept; i < base.size(); i = NextStep(base, i, encoding)) keys += kBackSpace;
  return keys + KeysOfText(rest, encoding);
}

// A word that needs no printf to stand in the script: printable ASCII.
bool PlainWord(std::string_view word) {
  return std::all_of(word.begin(), word.end(), [](char c) { return c >= 32 && c <= 126; });
}

// The lines that give `variable` the value `word`: "$(...)" drops line ends at the end of what
// printf prints, so it prints an "x" after the word, which is then taken off.
std::string AssignmentLines(std::string_view variable, std::string_view word) {
  const std::string v(variable);
  if (PlainWord(word)) return v + "=" + ShellQuoted(word) + "\n";
  return v + "=$(printf " + PrintfFormat(std::string(word) + "x") + "); " + v + "=${" + v + "%x}\n";
}

// The line that appends `word` to the positional parameters.
std::string AppendParameterLines(std::string_view word) {
  if (PlainWord(word)) return "set -- \"$@\" " + ShellQuoted(word) + "\n";
  return AssignmentLines("w", word) + "set -- \"$@\" \"$w\"\n";
}

std::string ErrorText(int error) { return error != 0 ? std::strerror(error) : "Unknown error"; }

// The system's reason for a refused opening, or the one its kind of failure stands for.
std::string ReasonOf(const OutputOpening& opening) {
  if (opening.error != 0) return ErrorText(opening.error);
  switch (opening.failure) {
    case OpenFailure::Missing:
      return ErrorText(ENOENT);
    case OpenFailure::IsDirectory:
      return ErrorText(EISDIR);
    case OpenFailure::AccessDenied:
    case OpenFailure::FolderRefusesTemporary:
      return ErrorText(EACCES);
    default:
      return ErrorText(0);
  }
}

std::string CannotBeWritten(const std::string& path, std::string_view reason) {
  return "RECORD FILE " + path + " CANNOT BE WRITTEN: " + std::string(reason);
}

// True when the start of the file at `path` is the start of a record, or the file is empty.
bool HoldsARecord(FileSystem& fs, const std::string& path) {
  InputOpening opening = fs.OpenInput(path, nullptr);
  if (!opening.file) return false;
  std::string head(kSignatureBytes, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    const long n = opening.file->Read(head.data() + got, head.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got == 0 || head.substr(0, got) == RecordSignature;
}

}  // namespace

SessionRecord::SessionRecord(RecordPlace place, std::vector<std::string> replay_parameters, TextEncoding text)
    : place_(std::move(place)), replay_parameters_(std::move(replay_parameters)), text_(text) {}

void SessionRecord::AnswerTaken(std::string_view answer, std::string_view ready_typed, std::string_view recall) {
  if (in_small_window_wait_) return;
  const Asking asking = pending_ ? *pending_ : Asking{std::string(ready_typed), std::string(recall)};
  pending_.reset();
  lines_.push_back(KeystrokeLine(answer, asking.ready_typed, asking.recall, text_));
}

void SessionRecord::AskingLeftOut(std::string_view ready_typed, std::string_view recall) {
  if (in_small_window_wait_) return;
  if (!pending_) pending_ = Asking{std::string(ready_typed), std::string(recall)};
}

void SessionRecord::AbortConfirmed() {
  pending_.reset();
  lines_.emplace_back(AbortKeys);
}

// The replay waits there on its full screen: an empty answer goes on.
void SessionRecord::FullScreenWaitPassed() { lines_.emplace_back(); }

void SessionRecord::DataFileRead(std::string_view name) { data_files_.emplace_back(name); }

void SessionRecord::OutputChosen(std::string_view name, bool new_file) {
  data_files_.emplace_back(name);
  output_ = std::string(name);
  output_is_new_ = new_file;
}

// An output that was not there when it was chosen, and that a SAVE made, was made by the session:
// the replay must find it missing again.
void SessionRecord::OutputSaved() {
  if (!output_is_new_) return;
  if (std::find(created_outputs_.begin(), created_outputs_.end(), output_) == created_outputs_.end())
    created_outputs_.push_back(output_);
}

std::string KeystrokeLine(std::string_view answer, std::string_view ready_typed, std::string_view recall,
                          TextEncoding text) {
  if (answer == ready_typed) return std::string();
  if (AllTypeable(answer)) {
    if (ready_typed.empty()) return KeysOfText(answer, text);
    std::string keys(kEsc);
    if (!answer.empty() && (answer.front() == '[' || answer.front() == 'O')) keys += kHome;
    return keys + KeysOfText(answer, text);
  }
  // The answer came from a text that the question offered, edited: the shorter way to make it.
  std::optional<std::string> best = EditedFrom(answer, ready_typed, kEnd, text);
  if (!recall.empty()) {
    const std::string lead = std::string(ready_typed.empty() ? "" : kEsc) + std::string(kCursorUp);
    const std::optional<std::string> from_recall = EditedFrom(answer, recall, lead, text);
    if (from_recall && (!best || from_recall->size() < best->size())) best = from_recall;
  }
  if (best) return *best;
  // No key makes it: the bytes as they are, which the replay types as far as keys can.
  return std::string(ready_typed.empty() ? "" : kEsc) + KeysOfText(answer, text);
}

std::string ShellQuoted(std::string_view word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes: the word is closed, an escaped quote
      // added and the word opened again, so it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string PrintfFormat(std::string_view bytes) {
  static constexpr char kOctal[] = "01234567";
  std::string format = "'";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '%') {
      format += "%%";
    } else if (c == '\n') {
      format += "\\n";
    } else if (c >= 32 && c <= 126 && c != '\'' && c != '\\' && !(i == 0 && c == '-')) {
      format += static_cast<char>(c);
    } else {
      format += '\\';
      format += kOctal[c >> 6];
      format += kOctal[(c >> 3) & 7];
      format += kOctal[c & 7];
    }
  }
  return format + "'";
}

std::string ProgramForRecord(std::string_view invoked_as, std::string_view current_directory) {
  // Without a slash the program is left to the shell's search path; "./bin/m" started in "/home/u"
  // becomes "/home/u/bin/m".
  if (invoked_as.find('/') == std::string_view::npos) return "morvalix";
  if (invoked_as.front() == '/') return std::string(invoked_as);
  while (invoked_as.substr(0, 2) == "./") invoked_as.remove_prefix(2);
  std::string path(current_directory);
  if (path.empty() || path.back() != '/') path += '/';
  return path + std::string(invoked_as);
}

std::vector<OutputToSetAside> OutputsToSetAside(FileSystem& fs, std::span<const std::string> created,
                                                const NameCodec& codec) {
  std::vector<OutputToSetAside> outputs;
  for (const std::string& output : created) {
    int numbered = 0;
    while (true) {
      const PathProbe probe = fs.Probe(HostPath(output + ".~" + std::to_string(numbered + 1) + "~"));
      if (!probe.exists() && probe.kind != PathKind::DanglingLink) break;
      ++numbered;
    }
    outputs.push_back({codec.ToSystem(output), numbered});
  }
  return outputs;
}

std::string SetAsideLines(std::span<const OutputToSetAside> outputs) {
  if (outputs.empty()) return {};
  std::string lines =
      "# Each output file that the session created is set aside first, under the first free name of\n"
      "# the form name.~1~, name.~2~, ...: nothing is replaced or deleted. The replay leaves the\n"
      "# names that the session did not see out of its folder listings (/u).\n";
  for (const OutputToSetAside& output : outputs) {
    lines += AssignmentLines("f", output.path);
    lines += "n=1\n";
    lines += "while [ -e \"$f.~$n~\" ] || [ -L \"$f.~$n~\" ]; do\n";
    if (output.numbered == 0) {
      lines += "  set -- \"$@\" \"/u$f.~$n~\"\n";
    } else {
      lines += "  if [ \"$n\" -gt " + std::to_string(output.numbered) + " ]; then set -- \"$@\" \"/u$f.~$n~\"; fi\n";
    }
    lines += "  n=$((n + 1))\n";
    lines += "done\n";
    lines += "if [ -e \"$f\" ] || [ -L \"$f\" ]; then\n";
    lines += "  mv -- \"$f\" \"$f.~$n~\" || exit 1\n";
    lines += "  set -- \"$@\" \"/u$f.~$n~\"\n";
    lines += "fi\n";
  }
  return lines;
}

std::string RecordScript(const ReplayCommand& command, std::span<const std::string> key_lines,
                         std::string_view recorded_at, std::span<const OutputToSetAside> set_aside) {
  std::string script(RecordSignature);
  script += std::string(ProgramVersion) + " on " + std::string(recorded_at) + ".\n";
  script += "# Run in the folder of the session, with its files as they were when it began, it repeats the session.\n";
  const bool plain = std::all_of(command.parameters.begin(), command.parameters.end(),
                                 [](const std::string& p) { return PlainWord(p); }) &&
                     std::all_of(command.unlisted.begin(), command.unlisted.end(),
                                 [](const std::string& u) { return PlainWord("/u" + u); });
  if (plain) {
    script += "set --";
    for (const std::string& parameter : command.parameters) script += " " + ShellQuoted(parameter);
    for (const std::string& name : command.unlisted) script += " " + ShellQuoted("/u" + name);
    script += "\n";
  } else {
    script += "set --\n";
    for (const std::string& parameter : command.parameters) script += AppendParameterLines(parameter);
    for (const std::string& name : command.unlisted) script += AppendParameterLines("/u" + name);
  }
  script += SetAsideLines(set_aside);
  std::string program = ShellQuoted(command.program);
  if (!PlainWord(command.program)) {
    script += AssignmentLines("program", command.program);
    program = "\"$program\"";
  }
  script += "{\n";
  for (const std::string& line : key_lines) script += "printf " + PrintfFormat(line + "\n") + "\n";
  // A group must hold a command: no keys are an empty printf.
  if (key_lines.empty()) script += "printf ''\n";
  script += "} | " + program + " \"$@\"\n";
  return script;
}

RecordPlace CheckRecordFile(FileSystem& fs, const std::string& path) {
  RecordPlace place;
  place.path = path;
  const std::string host = HostPath(path);
  const PathProbe probe = fs.Probe(host);
  switch (probe.kind) {
    case PathKind::Missing:
    case PathKind::Regular:
      break;
    case PathKind::Unreachable:
      place.refusal = CannotBeWritten(path, ErrorText(probe.error));
      return place;
    case PathKind::DanglingLink:
      place.refusal = CannotBeWritten(path, "Dangling symbolic link");
      return place;
    case PathKind::Directory:
      place.refusal = CannotBeWritten(path, ErrorText(EISDIR));
      return place;
    default:
      place.refusal = CannotBeWritten(path, "Not a regular file");
      return place;
  }
  if (probe.kind == PathKind::Regular) {
    if (!HoldsARecord(fs, host)) {
      place.refusal = "RECORD FILE " + path + " IS NOT A RECORD";
      return place;
    }
    place.existed = true;
  }
  // Opened as the end will open it, and dropped unwritten: the record's temporary file goes, and
  // whatever stands under the name stays as it was.
  const OutputOpening opening = fs.OpenProgramOutput(host);
  if (!opening.file) place.refusal = CannotBeWritten(path, ReasonOf(opening));
  return place;
}

bool WriteRecord(Console& console, FileSystem& fs, const std::string& record_path, std::string_view script,
                 std::span<const std::string> data_files) {
  // Checked before the record is opened, so a refusal leaves the data file untouched.
  for (const std::string& data_file : data_files) {
    if (SameFile(fs, record_path, data_file)) {
      RecordNotWritten(console, record_path, ": IT IS A DATA FILE OF THE SESSION");
      return false;
    }
  }
  OutputOpening opening = fs.OpenProgramOutput(HostPath(record_path));
  // A failed opening leaves no file, which makes both results false and leads to the message
  // below.
  const bool written = opening.file && opening.file->Write(script);
  // A file that was opened is closed in any case, so that a failed write leaves nothing behind.
  const bool closed = opening.file && opening.file->Close();
  if (written && closed) return true;
  RecordNotWritten(console, record_path, "");
  return false;
}

bool SessionRecord::Finish(Console& console, FileSystem& fs, Clock& clock, std::string_view invoked_as) const {
  const NameCodec codec = NameCodec().ForText(text_);
  ReplayCommand command;
  command.program = ProgramForRecord(invoked_as, codec.ToSystem(fs.CurrentDirectory()));
  command.parameters = replay_parameters_;
  if (!place_.existed) command.unlisted.push_back(codec.ToSystem(place_.path));
  const std::string script =
      RecordScript(command, lines_, TimestampText(clock), OutputsToSetAside(fs, created_outputs_, codec));
  return WriteRecord(console, fs, place_.path, script, data_files_);
}

}  // namespace morvalix
