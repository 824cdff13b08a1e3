/*
 * Turns parameter lists into a CommandLine and checks both the fields that come out and the report
 * made of a fault. The parsing tests are tables: every row is parsed afresh and its result
 * compared with the values written in that row. The reporting tests hand a CommandLine to
 * ReportCommandLineFault together with a fake console, then look at the Flow returned, the text
 * written and the beeps. The tests share no state, just the row type and three short names for the
 * faults.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeConsole;

// One row of the switch table. Rows fill the fields by position, so changing the order of the
// fields changes the meaning of every row.
struct Case {
  const char* name;
  // The views point at string literals, which outlive the table and the parse.
  std::vector<std::string_view> parameters;
  bool help;
  // Stays 6 where no number was taken. A number outside the range is stored all the same: /c16
  // leaves 16 here with the fault Range, while /cx gives no number and leaves 6.
  int columns;
  std::string input;
  std::string output;
  CommandLineFault fault;
  // The whole parameter as it was typed, slash included, or empty when there is no fault.
  std::string faulty;
};

constexpr auto None = CommandLineFault::None;
constexpr auto Invalid = CommandLineFault::InvalidSwitch;
constexpr auto Range = CommandLineFault::ColumnsOutOfRange;

TEST(CommandLine, ParsesEverySwitch) {
  // Limits are tried from both sides: /c1 and /c15 pass, /c0 and /c16 are out of range. /c32767
  // still counts as a number and is out of range, while /c32768, one more than a signed 16-bit
  // integer holds, is an invalid switch.
  const std::vector<Case> cases = {
      {"nothing", {}, false, 6, "", "", None, ""},
      {"/h", {"/h"}, true, 6, "", "", None, ""},
      {"/H", {"/H"}, true, 6, "", "", None, ""},
      {"/help", {"/help"}, true, 6, "", "", None, ""},
      {"? is left to the start-up", {"?"}, false, 6, "", "", None, ""},
      {"/c alone", {"/c"}, false, 6, "", "", None, ""},
      {"/c alone after /c10", {"/c10", "/c"}, false, 6, "", "", None, ""},
      {"/c15", {"/c15"}, false, 15, "", "", None, ""},
      {"/c1", {"/c1"}, false, 1, "", "", None, ""},
      {"/C7", {"/C7"}, false, 7, "", "", None, ""},
      {"/c+5", {"/c+5"}, false, 5, "", "", None, ""},
      {"/c007", {"/c007"}, false, 7, "", "", None, ""},
      {"/c0", {"/c0"}, false, 0, "", "", Range, "/c0"},
      {"/c16", {"/c16"}, false, 16, "", "", Range, "/c16"},
      {"/c-3", {"/c-3"}, false, -3, "", "", Range, "/c-3"},
      {"/c32767", {"/c32767"}, false, 32767, "", "", Range, "/c32767"},
      {"/cx", {"/cx"}, false, 6, "", "", Invalid, "/cx"},
      {"/C5x", {"/C5x"}, false, 6, "", "", Invalid, "/C5x"},
      {"/c32768 does not fit", {"/c32768"}, false, 6, "", "", Invalid, "/c32768"},
      {"/c- alone", {"/c-"}, false, 6, "", "", Invalid, "/c-"},
      {"/c1.5", {"/c1.5"}, false, 6, "", "", Invalid, "/c1.5"},
      {"first error stops the parse", {"/c0", "/cx"}, false, 0, "", "", Range, "/c0"},
      {"the other first error", {"/cx", "/c0"}, false, 6, "", "", Invalid, "/cx"},
      {"nothing after an error is looked at", {"/c0", "/iA"}, false, 0, "", "", Range, "/c0"},
      {"a word without a slash", {"data.dat"}, false, 6, "", "", None, ""},
      {"an unknown switch", {"/y", "/"}, false, 6, "", "", None, ""},
      {"/i without a name", {"/i"}, false, 6, "", "", None, ""},
      {"/i keeps the case", {"/iDATA.DAT"}, false, 6, "DATA.DAT", "", None, ""},
      {"/I", {"/Iprices.dat"}, false, 6, "prices.dat", "", None, ""},
      {"later /i overrides", {"/ia.dat", "/ib.dat"}, false, 6, "b.dat", "", None, ""},
      {"/i alone keeps the earlier name", {"/ia.dat", "/i"}, false, 6, "a.dat", "", None, ""},
      {"/o", {"/oOUT.DAT", "/o"}, false, 6, "", "OUT.DAT", None, ""},
      {"everything", {"/iIN", "/oOUT", "/c12", "/h"}, true, 12, "IN", "OUT", None, ""},
      {"--help", {"--help"}, true, 6, "", "", None, ""},
      {"--help among switches", {"/iIN", "--help", "/c9"}, true, 9, "IN", "", None, ""},
      {"an error after --help is still an error", {"--help", "/c0"}, true, 0, "", "", Range, "/c0"},
      {"--HELP, -h and --hel are words without a slash",
       {"--HELP", "-h", "--hel", "-help"},
       false,
       6,
       "",
       "",
       None,
       ""},
  };
  for (const Case& c : cases) {
    // The checks below go on after a failure, so the row's name is needed to tell which row a
    // message belongs to.
    SCOPED_TRACE(c.name);
    const CommandLine parsed = ParseCommandLine(c.parameters);
    EXPECT_EQ(parsed.HelpSwitch, c.help);
    EXPECT_EQ(parsed.ColumnsPerRow, c.columns);
    EXPECT_EQ(parsed.InputName, c.input);
    EXPECT_EQ(parsed.OutputName, c.output);
    EXPECT_EQ(parsed.fault, c.fault);
    EXPECT_EQ(parsed.faulty_parameter, c.faulty);
  }
}

TEST(CommandLine, VersionSwitch) {
  const struct {
    std::vector<std::string_view> parameters;
    bool version;
  } cases[] = {
      {{"--version"}, true},
      {{"/iIN", "--version", "/h"}, true},
      {{"--VERSION", "-v", "-V", "--versions"}, false},
      {{"/version"}, false},
  };
  for (const auto& c : cases) {
    // Calling front() needs a first parameter, so a row with an empty list must not be added to
    // this table.
    SCOPED_TRACE(c.parameters.front());
    EXPECT_EQ(ParseCommandLine(c.parameters).VersionSwitch, c.version);
  }
  std::string text;
  WriteVersion(text);
  // Takes the first line with its line feed. If there were none, npos + 1 would wrap to 0 and the
  // empty piece would fail the comparison.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "morvalix 1.7\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST(CommandLine, ExtendedModeAndRecordSwitches) {
  const struct {
    const char* name;
    std::vector<std::string_view> parameters;
    bool extended;
    std::string record;
    CommandLineFault fault;
    // The parameters to repeat in a replay, in their order and letter case but without /r: from /x
    // /rrun.sh /iA it keeps /x and /iA.
    std::vector<std::string> replay;
  } cases[] = {
      {"neither", {"/iA"}, false, "", None, {"/iA"}},
      {"/x", {"/x"}, true, "", None, {"/x"}},
      {"/X", {"/X", "/c3"}, true, "", None, {"/X", "/c3"}},
      {"/x with more after it", {"/xy"}, false, "", Invalid, {"/xy"}},
      {"/r names the record and is left out of the replay",
       {"/x", "/rrun.sh", "/iA"},
       true,
       "run.sh",
       None,
       {"/x", "/iA"}},
      {"/R", {"/Rrun.sh"}, false, "run.sh", None, {}},
      {"/r alone", {"/r"}, false, "", Invalid, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine parsed = ParseCommandLine(c.parameters);
    // Compares addresses, so mode has to point at the ExtendedMode object itself, not at a copy
    // with equal content.
    EXPECT_EQ(parsed.mode == &ExtendedMode, c.extended);
    EXPECT_EQ(parsed.RecordName, c.record);
    EXPECT_EQ(parsed.fault, c.fault);
    // After a fault the replay list is not compared, so the lists in the rows for /xy and /r alone
    // have no effect.
    if (c.fault == None) {
      EXPECT_EQ(parsed.ReplayParameters, c.replay);
    }
  }
}

TEST(CommandLine, InvalidSwitchIsOneLineAndABeep) {
  FakeConsole console;
  const std::vector<std::string_view> parameters = {"/cx"};
  EXPECT_EQ(ReportCommandLineFault(console, ParseCommandLine(parameters)), Flow::End);
  EXPECT_EQ(console.Text(), "Invalid switch /cx\n");
  EXPECT_EQ(console.beeps, 1);
  EXPECT_EQ(console.beep_rows, std::vector<int>{1});  // after the line end
}

TEST(CommandLine, OutOfRangeComesWithTheErrorBanner) {
  FakeConsole console;
  const std::vector<std::string_view> parameters = {"/c16"};
  EXPECT_EQ(ReportCommandLineFault(console, ParseCommandLine(parameters)), Flow::End);
  EXPECT_EQ(console.Text(),
            "\n"
            "MORVALIX by the MORVALIX developers, (Ver. 1.7) 23-Sep-92\n"
            "MORVALIX project, tools for statistical data\n"
            "Questions and reports: see the project's documentation\n"
            "\n"
            "/c switch value out of range [1..15]\n");
  EXPECT_EQ(console.beeps, 1);
}

TEST(CommandLine, NoFaultNoOutput) {
  FakeConsole console;
  // A default CommandLine has no fault, so the caller is told to continue and the console stays
  // untouched.
  EXPECT_EQ(ReportCommandLineFault(console, CommandLine{}), Flow::Continue);
  EXPECT_EQ(console.Text(), "");
}

TEST(CommandLine, UsageLine) {
  std::string out;
  WriteUsage(out);
  // The expected text has no line feed at its end, so ending the row is left to whoever prints it.
  EXPECT_EQ(out, "Usage: MORVALIX [/h(elp)] [/iInputFile] [/oOutputFile] [/cColumnsPerRow]");
}

}  // namespace
}  // namespace morvalix
