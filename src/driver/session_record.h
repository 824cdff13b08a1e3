#pragma once
// The record of a session (/r): every answer taken down as the stream console's keystroke script
// reads it, and, when the program ends, a shell script that runs the program again with the same
// switches on those keys, so that the session repeats itself. The script holds no byte of an
// answer or a name as it is: every key line and every unusual word is written as a printf format
// of octal escapes, so nothing the user typed can end a quoted word or become a command.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/interaction.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/name_codec.h"

namespace morvalix {

/// The keys of a confirmed abort request: Ctrl+C, then Tab.
inline constexpr std::string_view AbortKeys = "\x03\t";

/// Where the record of the session goes, as checked at the start.
struct RecordPlace {
  std::string path;      // the full name (program text)
  bool existed = false;  // an earlier record (or an empty file) was there
  std::string refusal;   // empty when the record can be written there; else the message
};

/// The record of a session: its answers as lines of a keystroke script (without their line
/// ends), in order, with the waits of a full screen, and the files that the session read, chose
/// for its output and created, which the record's script must know.
class SessionRecord : public SessionListener {
 public:
  /// The record that goes to `place` (checked, without a refusal), of a session started with
  /// `replay_parameters` (the command line but /r, in the machine's bytes), whose text is in `text`.
  SessionRecord(RecordPlace place, std::vector<std::string> replay_parameters, TextEncoding text = TextEncoding::Cp437);

  void AnswerTaken(std::string_view answer, std::string_view ready_typed, std::string_view recall) override;
  void AskingLeftOut(std::string_view ready_typed, std::string_view recall) override;
  void AbortConfirmed() override;
  void SmallWindowWaitBegins() override { in_small_window_wait_ = true; }
  void SmallWindowWaitEnded() override { in_small_window_wait_ = false; }
  void FullScreenWaitPassed() override;
  void DataFileRead(std::string_view name) override;
  void OutputChosen(std::string_view name, bool new_file) override;
  void OutputSaved() override;

  /// The lines taken down so far.
  const std::vector<std::string>& KeyLines() const { return lines_; }
  /// Each disk file that a SAVE made where none was when it was chosen, once, in the order made.
  const std::vector<std::string>& CreatedOutputs() const { return created_outputs_; }

  /// At the end of the program: the script of the answers with the switches of the session,
  /// setting aside the outputs that the session created, written to the record file with the safe
  /// save (see WriteRecord). True when it was written.
  bool Finish(Console& console, FileSystem& fs, Clock& clock, std::string_view invoked_as) const;

 private:
  struct Asking {
    std::string ready_typed;
    std::string recall;
  };
  RecordPlace place_;
  std::vector<std::string> replay_parameters_;
  TextEncoding text_;
  std::vector<std::string> lines_;
  // The asking that the next answer belongs to when an asking before it was left out: the replay
  // asks that question once, as it was asked first.
  std::optional<Asking> pending_;
  // A wait that only a window smaller than the replay's full screen makes: nothing of it is taken
  // down but a confirmed abort.
  bool in_small_window_wait_ = false;
  std::vector<std::string> data_files_;  // every input read and output chosen, never replaced by the record
  std::string output_;                   // the output chosen last
  bool output_is_new_ = false;           // it did not exist when it was chosen
  std::vector<std::string> created_outputs_;
};

/// The bytes that, typed at a question whose entry stands ready typed as `ready_typed` (with
/// `recall` for CursorUp) and followed by Enter, give `answer` (the program's text in `text`, as
/// the editor accepts it): nothing for the ready-typed text itself; the answer in UTF-8 as the
/// stream console decodes it, after an Esc that erases a ready-typed text (with a Home key between them
/// when the answer begins with "[" or "O", which would otherwise continue the Esc into an escape
/// sequence). An answer with a character that no key types (a control character from a name of
/// the command line) is made from the ready-typed or the recall text it was edited from: End or
/// CursorUp, BackSpace up to the start the two share, and the rest typed.
std::string KeystrokeLine(std::string_view answer, std::string_view ready_typed, std::string_view recall = {},
                          TextEncoding text = TextEncoding::Cp437);

/// `word` in single quotes for sh, each "'" in it written as '\''.
std::string ShellQuoted(std::string_view word);

/// A printf format in single quotes for sh that prints exactly `bytes`: printable ASCII as it is
/// but for "'", "\" and "%", a "-" at the start (which printf could take for an option), and
/// every other byte as an escape, "\n" for a line end and three octal digits for the rest. The
/// script stays plain ASCII, so showing it
/// cannot steer a terminal either.
std::string PrintfFormat(std::string_view bytes);

/// How the record names the program: `invoked_as` (argv[0]) when it is absolute, made absolute
/// from `current_directory` (the machine's bytes) when it holds a "/", else "morvalix", which
/// the shell finds as the program was found.
std::string ProgramForRecord(std::string_view invoked_as, std::string_view current_directory);

/// An output file that the session created where there was none: the record's script sets it
/// aside before the replay under the first free numbered name, `path.~1~`, `path.~2~` and so on,
/// so that the replay finds the name free as the session did and is not asked whether to
/// overwrite it.
struct OutputToSetAside {
  std::string path;  // its full name in the machine's bytes
  int numbered = 0;  // the highest n of a `path.~n~` there when the session ended: those the
                     // session saw, which the replay's listings show as the session's did
};

/// The outputs in `created` (full names, program text), in order, with the numbered names
/// beside each that are there now.
std::vector<OutputToSetAside> OutputsToSetAside(FileSystem& fs, std::span<const std::string> created,
                                                const NameCodec& codec = NameCodec());

/// The lines of the script that set `outputs` aside: nothing for none; else a comment that says
/// so, then for each, when its name is there (a link too): its rename to the first numbered name
/// that is free. Nothing is replaced or deleted; a failed rename ends the script with status 1.
/// Each numbered name that the session did not see is added to the positional parameters as a /u
/// switch, which leaves it out of the replay's folder listings.
std::string SetAsideLines(std::span<const OutputToSetAside> outputs);

/// What the replay runs.
struct ReplayCommand {
  std::string program;                  // the machine's bytes
  std::vector<std::string> parameters;  // the session's command line but /r, the machine's bytes
  std::vector<std::string> unlisted;    // files that the session did not see, left out of the
                                        // replay's listings with /u (the record itself when new)
};

/// The shell script: "#!/bin/sh", a comment with `recorded_at` (a date and time), a comment on
/// where to run it, the command's parameters set as the positional parameters, the lines that
/// set `set_aside` aside, and the program run on the key lines, one printf each, through a pipe.
std::string RecordScript(const ReplayCommand& command, std::span<const std::string> key_lines,
                         std::string_view recorded_at, std::span<const OutputToSetAside> set_aside = {});

/// The first line of every record, and the start of its second, by which an existing file is
/// known for an earlier record that may be replaced.
inline constexpr std::string_view RecordSignature = "#!/bin/sh\n# Recorded by morvalix ";

/// Checks at the start whether the record can be written to `path` (the full name): a folder, a
/// missing folder, a place the user may not write, a dangling link, a device, a FIFO or a socket
/// give "RECORD FILE path CANNOT BE WRITTEN: " and the reason; an existing file other than an
/// earlier record (or an empty file) gives "RECORD FILE path IS NOT A RECORD". Nothing is
/// changed on the disk.
RecordPlace CheckRecordFile(FileSystem& fs, const std::string& path);

/// Writes `script` as the record file `record_path` (the full name) with the safe save, as a
/// file that may be run. Refuses a record that would replace one of `data_files` (the data
/// files that the session read or chose for its output). True when the record is in place;
/// otherwise beeps and writes why, on a line of its own.
bool WriteRecord(Console& console, FileSystem& fs, const std::string& record_path, std::string_view script,
                 std::span<const std::string> data_files);

}  // namespace morvalix
