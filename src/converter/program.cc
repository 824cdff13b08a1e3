#include "program.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "converter.h"
#include "file_ends.h"
#include "platform/descriptor_io.h"
#include "platform/file_opening.h"
#include "platform/signal_cleanup.h"
#include "platform/standard_descriptors.h"
#include "visible_text.h"

namespace zelmor {
namespace {

using morvalix::kStandardError;
using morvalix::kStandardInput;
using morvalix::kStandardOutput;

constexpr std::string_view kStandardInputName = "-";
// The files that zelmor makes beside an output it replaces are named for it.
constexpr std::string_view kFilePrefix = ".zelmor";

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
constexpr NamedMessage kPreviousContentKept{"The previous content of the output file is kept in '", "'"};
// After the output, when values lost digits: how many (with "s" behind "value" for more than
// one), and the line of the first.
constexpr char kLostDigits[] = "%llu value%s lost digits beyond the field of 18 characters (first at line %llu)\n";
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

void ReportCannotWrite(const char* output_name, const OutputSink& output) {
  if (output_name == nullptr) {
    WriteAll(kStandardError, kCannotWriteStandardOutput);
    return;
  }
  Report(kCannotWriteOutput, output_name, ErrorText(output.error()));
  if (!output.kept_copy().empty()) Report(kPreviousContentKept, output.kept_copy());
}

// Says, once all the output is written, that values lost digits to their 18 characters.
void ReportLostDigits(const DigitLoss& loss) {
  if (loss.values == 0) return;
  char text[sizeof kLostDigits + 48];
  const int length = std::snprintf(text, sizeof text, kLostDigits, static_cast<unsigned long long>(loss.values),
                                   loss.values == 1 ? "" : "s", static_cast<unsigned long long>(loss.first_line));
  if (length > 0) WriteAll(kStandardError, std::string_view(text, static_cast<std::size_t>(length)));
}

bool SameFile(std::uint64_t device, std::uint64_t inode, const morvalix::InputFacts& facts) {
  return device == facts.device && inode == facts.inode;
}

// The answer to the overwrite question: its first character. From a terminal the whole typed
// line is read, so that nothing of it is left for the shell; from a file or a pipe one character,
// the rest staying unread. The end of the input gives no character.
bool ReadAnswer(char& answer) {
  const bool whole_line = morvalix::IsTerminal(kStandardInput);
  char buffer[256];
  bool got = false;
  for (;;) {
    const long n = morvalix::ReadWaiting(kStandardInput, buffer, whole_line ? sizeof buffer : 1, nullptr);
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
  morvalix::InputOpening opening;
  bool is_input = false;  // the source is the program's standard input
};

// Opens the source ("-" is standard input); false after its message. A pipe gets a larger
// buffer, so that its writer and the conversion hand over fewer, larger pieces.
bool OpenSource(const char* name, Source& source) {
  morvalix::InputRequest request;
  request.wide_pipe = true;
  source.opening = name == kStandardInputName ? morvalix::AdoptInput(kStandardInput, request)
                                              : morvalix::OpenInputAt(name, request);
  if (!source.opening.file) {
    Report(kCannotOpenSource, name, ErrorText(source.opening.error));
    return false;
  }
  const morvalix::InputFacts& facts = source.opening.facts;
  const std::optional<morvalix::InputFacts> input = morvalix::DescribeDescriptor(kStandardInput);
  source.is_input = input && SameFile(input->device, input->inode, facts);
  return true;
}

// The named output, asked about and opened; null after a message or a refusal. The source is
// refused under any name before anything is made.
std::unique_ptr<OutputSink> OpenOutput(const char* name, const Source& source) {
  const morvalix::PathProbe existing = morvalix::ProbeAt(name);
  const bool exists = existing.exists();
  if (exists && SameFile(existing.device, existing.inode, source.opening.facts)) {
    Report(kOutputIsSource, name);
    return nullptr;
  }
  if (exists && existing.kind != morvalix::PathKind::Directory && !OverwriteAccepted(name, source.is_input)) {
    return nullptr;
  }
  morvalix::OutputRequest request;
  // A FIFO's reader is waited for, as a shell's redirection waits for it, and its buffer widened,
  // so that the output, larger than the source, goes in fewer, larger pieces.
  request.wait_for_reader = true;
  request.wide_pipe = true;
  request.file_prefix = kFilePrefix;
  morvalix::OutputOpening opened = morvalix::OpenOutputAt(name, request);
  if (!opened.file) {
    Report(kCannotOpenOutput, name, ErrorText(opened.error));
    return nullptr;
  }
  return std::make_unique<OutputSink>(std::move(opened.file));
}

// Converts and finishes the output; `output_name` is null for the standard output.
int ConvertToOutput(Source& opened, const char* source_name, OutputSink& output, const char* output_name) {
  const morvalix::InputFacts& facts = opened.opening.facts;
  InputSource source(*opened.opening.file, facts.is_regular ? facts.size : 0);
  DescriptorSink messages(kStandardError);
  // On a terminal the names are shown as messages are, so that no byte of the data steers it.
  const NameDisplay names = output.terminal() ? NameDisplay::Visible : NameDisplay::AsRead;
  DigitLoss loss;
  const Outcome outcome = Convert(source, output, messages, {}, names, &loss);
  switch (outcome) {
    case Outcome::Complete:
    case Outcome::EndOfData:
      if (output.Finish()) {
        ReportLostDigits(loss);
        return kExitConverted;
      }
      ReportCannotWrite(output_name, output);
      return kExitFailed;
    case Outcome::ValueTooLarge:
    case Outcome::NotANumber:
      // The output written before the message is kept, but the conversion is not complete.
      if (output.Finish()) {
        ReportLostDigits(loss);
      } else {
        ReportCannotWrite(output_name, output);
      }
      return kExitFailed;
    case Outcome::MessageFailed:
      if (!output.Finish()) ReportCannotWrite(output_name, output);
      return kExitFailed;
    case Outcome::OutputFailed:
      output.Discard();
      ReportCannotWrite(output_name, output);
      return kExitFailed;
    case Outcome::SourceFailed:
      output.Discard();
      Report(kCannotReadSource, source_name, source.FailureReason());
      return kExitFailed;
    case Outcome::OutOfMemory:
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
  std::unique_ptr<OutputSink> output;
  if (output_name == nullptr) {
    // The standard output sent to the source itself ("zelmor a.dat >> a.dat") would read its own
    // output back until the disk is full.
    const std::optional<morvalix::InputFacts> standard_output =
        output_missing ? std::nullopt : morvalix::DescribeDescriptor(kStandardOutput);
    if (standard_output && standard_output->is_regular &&
        SameFile(standard_output->device, standard_output->inode, source.opening.facts)) {
      Report(kOutputIsSource, source_name);
    } else if (output_missing) {
      WriteAll(kStandardError, kCannotWriteStandardOutput);
    } else {
      output = std::make_unique<OutputSink>();
    }
  } else {
    output = OpenOutput(output_name, source);
  }
  if (!output) return kExitFailed;
  return ConvertToOutput(source, source_name, *output, output_name);
}

}  // namespace

int RunProgram(int argc, const char* const* argv) {
  const bool output_missing = morvalix::ReserveStandardDescriptors();
  // A signal that ends the program removes a named temporary file first; a file-size limit is an
  // ordinary write error with its message, not the end of the program.
  morvalix::InstallFileCleanupSignals();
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
