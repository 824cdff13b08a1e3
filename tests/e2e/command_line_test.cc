// morvalix's command line through the built program: the information screen of /h, ? and
// --help, the version, and the switches it refuses before the screen is laid out.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/process_run.h"

namespace {

using Outcome = morvalix::testing::ProcessRun;

// Runs morvalix in the source folder with `arguments` and `input` on its standard input.
Outcome RunMorvalix(const std::vector<std::string>& arguments, const std::string& input) {
  return morvalix::testing::RunProgram(MORVALIX_BINARY, SOURCE_DIR, arguments, input);
}

const std::string kErrorBanner =
    "\nMORVALIX by the MORVALIX developers, (Ver. 1.7) 23-Sep-92\n"
    "MORVALIX project, tools for statistical data\n"
    "Questions and reports: see the project's documentation\n\n";

TEST(MorvalixEndToEnd, InformationScreenForSlashHAndQuestionMark) {
  const Outcome help = RunMorvalix({"/h"}, "");
  EXPECT_EQ(help.exit_code, 0);
  const std::string start =
      "\nMORVALIX by the MORVALIX developers, (Ver. 1.7)\n"
      "MORVALIX project, tools for statistical data  23-Sep-92\n\n"
      "This particular program performs transformations on statistical observations.\n";
  EXPECT_EQ(help.output.substr(0, start.size()), start);
  const std::string ending = "question.\nUsage: MORVALIX [/h(elp)] [/iInputFile] [/oOutputFile] [/cColumnsPerRow]\n";
  ASSERT_GE(help.output.size(), ending.size());
  EXPECT_EQ(help.output.substr(help.output.size() - ending.size()), ending);
  EXPECT_EQ(help.output.find('\x1b'), std::string::npos);

  const Outcome question = RunMorvalix({"?"}, "");
  EXPECT_EQ(question.exit_code, 0);
  EXPECT_EQ(question.output, help.output);

  // --help tells the same, and below the usage line the switches that it leaves out.
  const Outcome long_help = RunMorvalix({"--help"}, "");
  EXPECT_EQ(long_help.exit_code, 0);
  EXPECT_EQ(long_help.output.substr(0, help.output.size()), help.output);
  EXPECT_EQ(long_help.output.substr(help.output.size(), 28), "\nMore switches and options:\n");
}

TEST(MorvalixEndToEnd, Version) {
  const Outcome version = RunMorvalix({"--version"}, "");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output.substr(0, version.output.find('\n') + 1), "morvalix 1.7\n");
}

TEST(MorvalixEndToEnd, CommandLineErrors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/c0", kErrorBanner + "/c switch value out of range [1..15]\n\a"},
      {"/c16", kErrorBanner + "/c switch value out of range [1..15]\n\a"},
      {"/cx", "Invalid switch /cx\n\a"},
  };
  for (const auto& [parameter, expected] : cases) {
    SCOPED_TRACE(parameter);
    const Outcome run = RunMorvalix({parameter}, "");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, expected);
  }
}

}  // namespace
