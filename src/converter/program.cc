#include "program.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "converter.h"
#include "fd_stream.h"
#include "output_file.h"
#include "visible_text.h"

namespace zelmor {
namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
constexpr int kSourcePipeSize = 1 << 20;
constexpr std::string_view kStandardInputName = "-";

constexpr std::string_view kVersion =
    "zelmor 1.01\n"
    "Rewrites the numbers of a data file in plain decimal form; zelmor --help tells more.\n";

constexpr std::string_view kUsage =
    "ZELMOR (v1.01 6-Apr-90) by the ZELMOR developers \n"
    "Write to the ZELMOR developers through the project's issue tracker\n"
    "\n"
    "Usage: ZELMOR Source.ext [Output.ext]\n"
    "\n"
    "This program converts a file containing exponent-type numbers\n"
    "to floating-point numbers. Default output is con:\n"
    "Value range: 1E-15 ... 9.999E16\n";

// What --help tells below the usage text.
constexpr std::string_view kMoreOptions =
    "\n"
    "More options:\n"
    "  -          as Source.ext: the standard input (a file of that name is ./-)\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "The standard output carries the converted data only; every message, and the\n"
    "question whether to overwrite an existing Output.ext, goes to standard error.\n"
    "Exit status: 0 when the whole source was converted, to its end or its END line;\n"
    "1 for anything else, such as no source given, a file that cannot be opened,\n"
    "read or written, an output that is the source, a refused overwrite, or a\n"
    "message \"Not a number\" or \"Value too large\", which ends the conversion and\n"
    "keeps the output written before it.\n";

// A message that names a file: its text before and after the name.
struct NamedMessage {
  std::string_view before;
  std::string_view after;
};
constexpr NamedMessage kCannotOpenSource{"Cannot open source file '", "'"};
constexpr NamedMessage kCannotOpenOutput{"Cannot open output file '", "'"};
constexpr NamedMessage kOutputIsSource{"Output file '", "' is the source file"};
constexpr NamedMessage kOverwriteQuestion{"Output file '", "' already exist, owerwrite it? (Y,n) "};
constexpr NamedMessage kSourceCannotAnswer{"Output file '",
                                           "' already exists and is kept: standard input is the source, so it "
                                           "cannot answer whether to overwrite it"};
constexpr NamedMessage kCannotWriteOutput{"Cannot write output file '", "'"};
constexpr NamedMessage kCannotReadSource{"Cannot read source file '", "'"};
constexpr std::string_view kCannotWriteStandardOutput = "Cannot write standard output\n";
constexpr std::string_view kNotEnoughMemory = "Not enough memory to hold an item\n";

// Writes a message about a file to the standard error: the name with its control characters
// visible, then the system's reason when there is one, and a line end.
void Report(const NamedMessage& message, std::string_view name, std::string_view reason = {}) {
  std::string text(message.before);
  AppendVisible(text, name);
  text.append(message.after);
  if (!reason.empty()) text.append(": ").append(reason);
  text += '\n';
  WriteAll(kStandardError, text);
}

void ReportCannotWrite(const char* output_name, int error) {
  if (output_name == nullptr) {
    WriteAll(kStandardError, kCannotWriteStandardOutput);
  } else {
    Report(kCannotWriteOutput, output_name, ErrorText(error));
  }
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A standard stream that the program was started without is opened on /dev/null, so that no file
// that the program opens takes its number (a source on descriptor 1 would be taken for standard
// output). Returns whether standard output was missing.
bool ReserveStandardStreams() {
  bool output_missing = false;
  for (int fd = kStandardInput; fd <= kStandardError; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == kStandardOutput) output_missing = true;
    const int opened = ::open("/dev/null", fd == kStandardInput ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  return output_missing;
}

// A pipe as the source gets a larger buffer, so that its writer and the conversion hand over
// fewer, larger pieces; where that is refused the pipe stays as it is.
void WidenSourcePipe(int fd, const struct stat& source) {
#ifdef F_SETPIPE_SZ
  if (S_ISFIFO(source.st_mode)) ::fcntl(fd, F_SETPIPE_SZ, kSourcePipeSize);
#else
  (void)fd;
  (void)source;
#endif
}

// The answer to the overwrite question: its first character. From a terminal the whole typed
// line is read, so that nothing of it is left for the shell; from a file or a pipe one character,
// the rest staying unread. The end of the input gives no character.
bool ReadAnswer(char& answer) {
  const bool whole_line = ::isatty(kStandardInput) == 1;
  char buffer[256];
  bool got = false;
  for (;;) {
    const ssize_t n = ::read(kStandardInput, buffer, whole_line ? sizeof buffer : 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!got) answer = buffer[0];
    got = true;
    const auto length = static_cast<std::size_t>(n);
    if (!whole_line || std::memchr(buffer, '\n', length) != nullptr || std::memchr(buffer, '\r', length) != nullptr) {
      break;
    }
  }
  return got;
}

// The overwrite question. "n", "N", "e", "E" and the end of the input refuse; anything else,
// Enter included, accepts. When the source is standard input, an answer would be read from the
// data: the file is kept.
bool OverwriteAccepted(const char* name, bool source_is_input) {
  if (source_is_input) {
    Report(kSourceCannotAnswer, name);
    return false;
  }
  std::string question(kOverwriteQuestion.before);
  AppendVisible(question, name);
  question.append(kOverwriteQuestion.after);
  WriteAll(kStandardError, question);
  char answer = 0;
  const bool got = ReadAnswer(answer);
  WriteAll(kStandardError, "\n");
  return got && answer != 'n' && answer != 'N' && answer != 'e' && answer != 'E';
}

// The opened source.
struct Source {
  int fd = -1;
  struct stat info {};
  bool is_input = false;  // the source is the program's standard input
};

// Opens the source ("-" is standard input); false after its message.
bool OpenSource(const char* name, Source& source) {
  source.fd = name == kStandardInputName ? kStandardInput : ::open(name, O_RDONLY | O_CLOEXEC);
  // A directory opens on this system, but it is no file to convert.
  int error = 0;
  if (source.fd < 0 || ::fstat(source.fd, &source.info) != 0) {
    error = errno;
  } else if (S_ISDIR(source.info.st_mode)) {
    error = EISDIR;
  }
  if (error != 0) {
    if (source.fd > kStandardError) ::close(source.fd);
    Report(kCannotOpenSource, name, ErrorText(error));
    return false;
  }
  struct stat input;
  source.is_input = ::fstat(kStandardInput, &input) == 0 && SameFile(input, source.info);
  return true;
}

// The bytes that a regular source still holds from where it will be read; 0 for anything else.
std::int64_t ExpectedSize(const Source& source) {
  if (!S_ISREG(source.info.st_mode)) return 0;
  const off_t at = ::lseek(source.fd, 0, SEEK_CUR);
  return static_cast<std::int64_t>(source.info.st_size) - (at > 0 ? at : 0);
}

// The named output, asked about and created; null after a message or a refusal. The source is
// refused under any name before anything is created.
std::unique_ptr<OutputFile> OpenOutput(const char* name, const Source& source) {
  struct stat existing;
  const bool exists = ::stat(name, &existing) == 0;
  if (exists && SameFile(existing, source.info)) {
    Report(kOutputIsSource, name);
    return nullptr;
  }
  if (exists && !S_ISDIR(existing.st_mode) && !OverwriteAccepted(name, source.is_input)) return nullptr;
  CreatedOutput created = CreateOutput(name, exists ? &existing : nullptr);
  if (!created.file) Report(kCannotOpenOutput, name, ErrorText(created.error));
  return std::move(created.file);
}

// Converts and finishes the output; `output_name` is null for the standard output.
int ConvertToOutput(const Source& opened, const char* source_name, OutputFile& output, const char* output_name) {
  FdSource source(opened.fd, ExpectedSize(opened));
  FdSink messages(kStandardError);
  // On a terminal the names are shown as messages are, so that no byte of the data steers it.
  const NameDisplay names = ::isatty(output.fd()) == 1 ? NameDisplay::kVisible : NameDisplay::kAsRead;
  const Outcome outcome = Convert(source, output, messages, {}, names);
  switch (outcome) {
    case Outcome::kComplete:
    case Outcome::kEndOfData:
      if (output.Commit()) return kExitConverted;
      ReportCannotWrite(output_name, output.error());
      return kExitFailed;
    case Outcome::kValueTooLarge:
    case Outcome::kNotANumber:
    case Outcome::kMessageFailed:
      // The output written before the message is kept, but the conversion is not complete.
      if (!output.Commit()) ReportCannotWrite(output_name, output.error());
      return kExitFailed;
    case Outcome::kOutputFailed:
      output.Discard();
      ReportCannotWrite(output_name, output.error());
      return kExitFailed;
    case Outcome::kSourceFailed:
      output.Discard();
      Report(kCannotReadSource, source_name, source.FailureReason());
      return kExitFailed;
    case Outcome::kOutOfMemory:
      output.Discard();
      WriteAll(kStandardError, kNotEnoughMemory);
      return kExitFailed;
  }
  return kExitFailed;
}

// Writes a text of the program to the standard output: the usage or the version.
bool WriteToStandardOutput(std::string_view text, bool output_missing) {
  if (!output_missing && WriteAll(kStandardOutput, text)) return true;
  WriteAll(kStandardError, kCannotWriteStandardOutput);
  return false;
}

int RunConversion(const char* source_name, const char* output_name, bool output_missing) {
  Source source;
  if (!OpenSource(source_name, source)) return kExitFailed;
  std::unique_ptr<OutputFile> output;
  if (output_name == nullptr) {
    struct stat standard_output;
    // The standard output sent to the source itself ("zelmor a.dat >> a.dat") would read its own
    // output back until the disk is full.
    if (!output_missing && ::fstat(kStandardOutput, &standard_output) == 0 && S_ISREG(standard_output.st_mode) &&
        SameFile(standard_output, source.info)) {
      Report(kOutputIsSource, source_name);
    } else if (output_missing) {
      WriteAll(kStandardError, kCannotWriteStandardOutput);
    } else {
      output = std::make_unique<OutputFile>(kStandardOutput, false);
    }
  } else {
    output = OpenOutput(output_name, source);
  }
  int code = kExitFailed;
  if (output) {
    WidenSourcePipe(source.fd, source.info);
    code = ConvertToOutput(source, source_name, *output, output_name);
  }
  if (source.fd > kStandardError) ::close(source.fd);
  return code;
}

}  // namespace

int RunProgram(int argc, const char* const* argv) {
  const bool output_missing = ReserveStandardStreams();
  // A file-size limit is then an ordinary write error with its message, not the end of the program.
  ::signal(SIGXFSZ, SIG_IGN);
  if (argc < 2) {
    WriteToStandardOutput(kUsage, output_missing);
    return kExitFailed;
  }
  // The conventions of Linux tools; a file of that name is reached as ./--help.
  const std::string_view first = argv[1];
  if (first == "--help") {
    const std::string help = std::string(kUsage) + std::string(kMoreOptions);
    return WriteToStandardOutput(help, output_missing) ? kExitConverted : kExitFailed;
  }
  if (first == "--version") return WriteToStandardOutput(kVersion, output_missing) ? kExitConverted : kExitFailed;
  return RunConversion(argv[1], argc >= 3 ? argv[2] : nullptr, output_missing);
}

}  // namespace zelmor
