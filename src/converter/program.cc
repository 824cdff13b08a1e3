#include "program.h"

#include <cerrno>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "converter.h"
#include "fd_stream.h"

namespace zelmor {
namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
constexpr int kNoFile = -1;
constexpr int kSourcePipeSize = 1 << 20;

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

// A message that names a file: its text before and after the name.
struct NamedMessage {
  std::string_view before;
  std::string_view after;
};
constexpr NamedMessage kCannotOpenSource{"Cannot open source file '", "'"};
constexpr NamedMessage kCannotOpenOutput{"Cannot open output file '", "'"};
constexpr NamedMessage kOutputIsSource{"Output file '", "' is the source file"};
constexpr NamedMessage kOverwriteQuestion{"Output file '", "' already exist, owerwrite it? (Y,n) "};
constexpr NamedMessage kCannotWriteOutput{"Cannot write output file '", "'\n"};
constexpr NamedMessage kCannotReadSource{"Cannot read source file '", "'\n"};
constexpr std::string_view kCannotWriteStandardOutput = "Cannot write standard output\n";
constexpr std::string_view kNotEnoughMemory = "Not enough memory to hold an item\n";

bool WriteText(int fd, std::string_view text) { return FdSink(fd).Write(text); }

bool WriteNamed(int fd, const NamedMessage& message, std::string_view name) {
  std::string text;
  text.reserve(message.before.size() + name.size() + message.after.size());
  text.append(message.before).append(name).append(message.after);
  return WriteText(fd, text);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a file of that name already exists (a directory is no file). On the system this
// program was first written for, every existing file could be opened for reading; here a
// file that the user may not read is still a file that the output would replace.
bool FileExists(const char* name) {
  struct stat info;
  return ::stat(name, &info) == 0 && !S_ISDIR(info.st_mode);
}

// A pipe as the source gets a larger buffer, so that its writer and the conversion hand
// over fewer, larger pieces; where that is refused the pipe stays as it is.
void WidenSourcePipe(int fd, const struct stat& source) {
#ifdef F_SETPIPE_SZ
  if (S_ISFIFO(source.st_mode)) ::fcntl(fd, F_SETPIPE_SZ, kSourcePipeSize);
#else
  (void)fd;
  (void)source;
#endif
}

// The overwrite question: one character from standard input. "n", "N", "e", "E" and the end
// of the input refuse; anything else, Enter included, accepts.
bool OverwriteAccepted(const char* name) {
  if (!WriteNamed(kStandardOutput, kOverwriteQuestion, name)) {
    WriteText(kStandardError, kCannotWriteStandardOutput);
    return false;
  }
  char answer = 0;
  ssize_t got;
  do {
    got = ::read(kStandardInput, &answer, 1);
  } while (got < 0 && errno == EINTR);
  WriteText(kStandardOutput, "\n");
  if (got != 1) return false;
  return answer != 'n' && answer != 'N' && answer != 'e' && answer != 'E';
}

// Opens the named output for writing and returns its descriptor, or kNoFile after a message
// or a refusal. The source is refused under any name, before the output is opened for
// writing and once more on the opened file (the name may have changed in between); the
// file is emptied only after that.
int OpenOutput(const char* name, const struct stat& source) {
  struct stat info;
  if (::stat(name, &info) == 0 && SameFile(info, source)) {
    WriteNamed(kStandardOutput, kOutputIsSource, name);
    return kNoFile;
  }
  if (FileExists(name) && !OverwriteAccepted(name)) return kNoFile;
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    WriteNamed(kStandardOutput, kCannotOpenOutput, name);
    return kNoFile;
  }
  const bool examined = ::fstat(fd, &info) == 0;
  if (examined && SameFile(info, source)) {
    ::close(fd);
    WriteNamed(kStandardOutput, kOutputIsSource, name);
    return kNoFile;
  }
  if (!examined || (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    WriteNamed(kStandardOutput, kCannotOpenOutput, name);
    return kNoFile;
  }
  return fd;
}

// Converts and reports what failed; `output_name` is null for the standard output.
int ConvertToOutput(int source_fd, const char* source_name, int output_fd, const char* output_name) {
  FdSource source(source_fd);
  FdSink output(output_fd);
  FdSink messages(kStandardOutput);
  const Outcome outcome = Convert(source, output, messages);
  // A file that fails to close has not been written whole.
  const bool closed = output_name == nullptr || ::close(output_fd) == 0;
  switch (outcome) {
    case Outcome::kComplete:
    case Outcome::kValueTooLarge:
    case Outcome::kNotANumber:
      if (closed) return kExitConverted;
      WriteNamed(kStandardError, kCannotWriteOutput, output_name);
      return kExitFailed;
    case Outcome::kOutputFailed:
      if (output_name == nullptr) {
        WriteText(kStandardError, kCannotWriteStandardOutput);
      } else {
        WriteNamed(kStandardError, kCannotWriteOutput, output_name);
      }
      return kExitFailed;
    case Outcome::kMessageFailed:
      WriteText(kStandardError, kCannotWriteStandardOutput);
      return kExitFailed;
    case Outcome::kSourceFailed:
      WriteNamed(kStandardError, kCannotReadSource, source_name);
      return kExitFailed;
    case Outcome::kOutOfMemory:
      WriteText(kStandardError, kNotEnoughMemory);
      return kExitFailed;
  }
  return kExitFailed;
}

}  // namespace

int RunProgram(int argc, const char* const* argv) {
  if (argc < 2) {
    WriteText(kStandardOutput, kUsage);
    return kExitFailed;
  }
  // The conventions of Linux tools; a file of that name is reached as ./--help.
  const std::string_view first = argv[1];
  if (first == "--help") {
    WriteText(kStandardOutput, kUsage);
    return kExitConverted;
  }
  if (first == "--version") {
    WriteText(kStandardOutput, kVersion);
    return kExitConverted;
  }
  const char* const source_name = argv[1];
  const int source_fd = ::open(source_name, O_RDONLY | O_CLOEXEC);
  struct stat source;
  // A directory opens on this system, but it is no file to convert.
  if (source_fd < 0 || ::fstat(source_fd, &source) != 0 || S_ISDIR(source.st_mode)) {
    WriteNamed(kStandardOutput, kCannotOpenSource, source_name);
    return kExitFailed;
  }
  const char* const output_name = argc >= 3 ? argv[2] : nullptr;
  int output_fd = kStandardOutput;
  struct stat standard_output;
  // The standard output sent to the source itself ("zelmor a.dat >> a.dat") would read its own
  // output back until the disk is full; the message goes to the standard error, not into the source.
  if (output_name == nullptr && ::fstat(kStandardOutput, &standard_output) == 0 &&
      S_ISREG(standard_output.st_mode) && SameFile(standard_output, source)) {
    WriteNamed(kStandardError, kOutputIsSource, source_name);
    ::close(source_fd);
    return kExitFailed;
  }
  if (output_name != nullptr) {
    output_fd = OpenOutput(output_name, source);
    if (output_fd == kNoFile) {
      ::close(source_fd);
      return kExitFailed;
    }
  }
  WidenSourcePipe(source_fd, source);
  const int code = ConvertToOutput(source_fd, source_name, output_fd, output_name);
  ::close(source_fd);
  return code;
}

}  // namespace zelmor
