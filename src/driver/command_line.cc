/*
 * Turns the program's parameters into one CommandLine value and writes the texts that answer them.
 * ParseCommandLine goes from parameter to parameter and hands those with a leading slash to
 * TakeSwitch, which passes /c on to TakeColumns; a false from either means that Refuse has stored
 * the fault, and the parse ends with what was gathered so far. The parser itself prints nothing:
 * ReportCommandLineFault turns the stored fault into a message, a beep and a Flow. WriteVersion,
 * WriteUsage and WriteMoreSwitches append to a string and leave the printing to the caller.
 */
#include "driver/command_line.h"

#include "dialogs/banners.h"
#include "dosutil/text_case.h"

namespace morvalix {
namespace {

// ColumnsOutOfRangeMessage spells this range out as text, so a change of either bound needs the
// same change there.
constexpr std::int16_t MinColumnsPerRow = 1;
constexpr std::int16_t MaxColumnsPerRow = 15;

// A whole number in decimal notation (an optional sign, at least one digit) that fits 16 bits.
bool ParseSmallInteger(std::string_view text, std::int16_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  long magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Testing after each digit keeps the number at 327689 or less, so a long row of digits cannot
    // overflow. 32768 itself must pass, because -32768 fits 16 bits; without a minus it fails at
    // the test below the loop.
    if (magnitude > 32768) return false;
  }
  const long signed_value = negative ? -magnitude : magnitude;
  if (signed_value > 32767) return false;
  value = static_cast<std::int16_t>(signed_value);
  return true;
}

// The fault of `parameter`, kept in `result`; the parse stops there.
void Refuse(CommandLine& result, CommandLineFault fault, std::string_view parameter) {
  result.fault = fault;
  result.faulty_parameter = std::string(parameter);
}

// /c: the items per line, 6 without a value. False at a fault.
bool TakeColumns(CommandLine& result, std::string_view parameter, std::string_view value) {
  if (value.empty()) {
    result.ColumnsPerRow = DefaultColumnsPerRow;
    return true;
  }
  std::int16_t columns = 0;
  if (!ParseSmallInteger(value, columns)) {
    Refuse(result, CommandLineFault::InvalidSwitch, parameter);
    return false;
  }
  // The value is stored before the range test, so after /c20 the result holds both 20 and the
  // fault: look at the fault before using the number. /c99999 does not get this far, as it does
  // not fit 16 bits and counts as an invalid switch.
  result.ColumnsPerRow = columns;
  if (columns < MinColumnsPerRow || columns > MaxColumnsPerRow) {
    Refuse(result, CommandLineFault::ColumnsOutOfRange, parameter);
    return false;
  }
  return true;
}

// One switch: a parameter that begins with "/". False at a fault.
bool TakeSwitch(CommandLine& result, std::string_view parameter) {
  const std::string switch_name = LowerCaseAscii(parameter.substr(0, 2));
  // The length test is needed for a lone "/": substr(2) on one character would throw. /help splits
  // into /h and "elp", and the rest is ignored.
  const std::string_view value = parameter.size() > 2 ? parameter.substr(2) : std::string_view();
  if (switch_name == "/h") {
    result.HelpSwitch = true;
  } else if (switch_name == "/c") {
    return TakeColumns(result, parameter, value);
  } else if (switch_name == "/x" || switch_name == "/s" || switch_name == "/r" || switch_name == "/u") {
    // /x and /s take nothing after them; /r and /u take a file name and are nothing without one.
    const bool flag = switch_name == "/x" || switch_name == "/s";
    // Both sides must agree: /x alone gives true and true and passes, /xy gives true and false and
    // is refused; /r alone gives false and true and is refused, /rlog gives false twice and
    // passes.
    if (flag != value.empty()) {
      Refuse(result, CommandLineFault::InvalidSwitch, parameter);
      return false;
    }
    if (switch_name == "/x") {
      result.mode = &ExtendedMode;
    } else if (switch_name == "/s") {
      result.Strict = true;
    } else if (switch_name == "/r") {
      result.RecordName = std::string(value);
    } else {
      result.UnlistedNames.emplace_back(value);
    }
  } else if (switch_name == "/i") {
    // A bare /i keeps the name from an earlier /i, so it cannot be used to clear one.
    if (!value.empty()) result.InputName = std::string(value);
  } else if (switch_name == "/o") {
    if (!value.empty()) result.OutputName = std::string(value);
  }
  return true;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> parameters) {
  CommandLine result;
  for (const std::string_view parameter : parameters) {
    // Kept before it is examined, so an unknown or refused parameter is in the list too. /R is
    // left out like /r, since the comparison is in lower case.
    if (parameter.size() < 2 || LowerCaseAscii(parameter.substr(0, 2)) != "/r")
      result.ReplayParameters.emplace_back(parameter);
    // The two options that every Linux tool answers, spelt exactly so.
    if (parameter == "--help") {
      result.HelpSwitch = true;
      result.HelpOption = true;
    } else if (parameter == "--version") {
      result.VersionSwitch = true;
    } else if (!parameter.empty() && parameter[0] == '/' && !TakeSwitch(result, parameter)) {
      return result;
    }
  }
  return result;
}

Flow CommandLineError(Console& console, std::string_view message) {
  console.Write("\n");
  ErrorBanner(console, ProgramTitle, ProgramVersion, ProgramDate);
  console.Write("\n");
  console.Write(std::string(message) + "\n");
  console.Beep();
  return Flow::End;
}

Flow ReportCommandLineFault(Console& console, const CommandLine& command_line) {
  switch (command_line.fault) {
    case CommandLineFault::None:
      return Flow::Continue;
    case CommandLineFault::InvalidSwitch:
      WriteLine(console, "Invalid switch " + command_line.faulty_parameter);
      console.Beep();
      return Flow::End;
    case CommandLineFault::ColumnsOutOfRange:
      return CommandLineError(console, ColumnsOutOfRangeMessage);
  }
  // Not reached for the three cases above; a value outside them ends the program.
  return Flow::End;
}

void WriteVersion(std::string& out) {
  out += LowerCaseAscii(ProgramTitle);
  out += ' ';
  out += ProgramVersion;
  out += "\nTransformations on statistical observations; morvalix --help tells more.\n";
}

void WriteUsage(std::string& out) {
  out += "Usage: ";
  out += ProgramTitle;
  out += " [/h(elp)] [/iInputFile] [/oOutputFile] [/cColumnsPerRow]";
}

void WriteMoreSwitches(std::string& out) {
  // A blank line first: the usage line above is the information screen's last line.
  out += "\n";
  // The lines are wrapped by hand and the descriptions share one column, so a longer switch name
  // means indenting them all anew.
  out += "More switches and options:\n";
  out += "  /x         the extended mode: Linux file names (long, with blanks, ~/ for the\n";
  out += "             home folder); CSV, TSV and other data files as spreadsheets, R,\n";
  out += "             pandas and gretl write them, with text columns, NA and exponent\n";
  out += "             notation, as large as memory holds, each error naming its line;\n";
  out += "             exact numbers and the history rows in a SAVE, CSV or TSV to a name\n";
  out += "             ending in .csv or .tsv; and the words LDIFF, PCHNG, SDIFF, REBAS,\n";
  out += "             MOVAV and UNDO\n";
  out += "  /r<file>   when the program ends, write to <file> a shell script that repeats\n";
  out += "             the session; <file> is checked at the start: it may be a new file\n";
  out += "             or an earlier record, which is replaced, never another file\n";
  out += "  /s         strict: a keystroke script ends at the first answer,\n";
  out += "             transformation or data file that the program refuses (exit\n";
  out += "             status 2)\n";
  out += "  /u<file>   leave <file> out of the directory listings (the replay of a record\n";
  out += "             passes the files that it set aside)\n";
  out += "  --help     this text\n";
  out += "  --version  the version\n";
  out += "  NO_COLOR   in the environment, not empty: no colours on the terminal\n";
  out += "Exit status: 0 after the normal end, a confirmed abort, or an error that ends\n";
  out += "the program at once (a wrong switch, too little memory); 1 when the keys of a\n";
  out += "script ended before the program did, when the last SAVE failed, or when the\n";
  out += "record of /r could not be written; 2 when the keys came from a file or a pipe\n";
  out += "and the program refused an answer, a transformation or a data file (with /s:\n";
  out += "at the first refusal, \"SCRIPT STOPPED AT KEY LINE n\").\n";
}

}  // namespace morvalix
