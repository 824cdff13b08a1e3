#include "driver/start_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.h"
#include "support/program_run.h"

namespace morvalix {
namespace {

using testing::ProgramRun;

const std::string kNotice =
    "\xc9" + std::string(43, '\xcd') + "\xbb\n"
    "\xba Enter ? for information on any item below \xba\n"
    "\xc8" + std::string(43, '\xcd') + "\xbc\n";

const char* const kInformationScreen =
    "\n"
    "MORVALIX by the MORVALIX developers, (Ver. 1.7)\n"
    "MORVALIX project, tools for statistical data  23-Sep-92\n"
    "\n"
    "This particular program performs transformations on statistical observations.\n"
    "   LOGAE is ln(x(i)),       i.e. takes the natural logarithm.\n"
    "   LOGAR is log(x(i)),      i.e. takes the logarithm in a given base.\n"
    "   POWER is x(i)^a,         i.e. raises to the given power.\n"
    "   SCALE is a*x(i),         i.e. scaling with a constant coefficient.\n"
    "   MULTI is y(i)*x(i),      i.e. multiplies a variable with another variable.\n"
    "   DEFLA is y(n)/y(i)*x(i), i.e. deflates a variable with another variable.\n"
    "   DIFFE is x(i)-x(i-1),    i.e. takes differences.\n"
    "   LAGLD is x(i+lag),       i.e. a lag or a lead.\n"
    "The original data is given e.g. as follows (see PRILOMA.EXE and DUNVERG.EXE)\n"
    "   X1 X2 X3\n"
    "   3.56 6.32 -1.73\n"
    "   5.12 -4.21 9.18\n"
    "   14.2 5.11 0.31\n"
    "   END\n"
    "The maximum number of variables is 25. The maximum number of observations\n"
    "is 400 (for each variable).\n"
    "Includes a built-in help system, which can be invoked by ? at each interactive\n"
    "question.\n"
    "Usage: MORVALIX [/h(elp)] [/iInputFile] [/oOutputFile] [/cColumnsPerRow]\n";


TEST(StartUp, HelpGoesToTheStandardOutputOnly) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/h"}, {"/H"}, {"?"}, {"?", "/ix"}, {"/help", "/c9"}, {"--help"},
        {"/iIN", "--help"}, {"--version", "--help"}, {"?", "--version"}}) {
    SCOPED_TRACE(arguments.front());
    ProgramRun run;
    EXPECT_EQ(run.Main(arguments), 0);
    EXPECT_EQ(run.standard_output, kInformationScreen);
    EXPECT_EQ(run.consoles_opened, 0);  // no screen layout, no memory report
  }
}

TEST(StartUp, VersionGoesToTheStandardOutputOnly) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"/iIN", "/c3", "--version"}}) {
    SCOPED_TRACE(arguments.front());
    ProgramRun run;
    EXPECT_EQ(run.Main(arguments), 0);
    EXPECT_EQ(run.standard_output,
              "morvalix 1.7\nTransformations on statistical observations in data files; morvalix --help tells more.\n");
    EXPECT_EQ(run.consoles_opened, 0);
  }
  // A fault of the command line comes first, as for /h.
  ProgramRun faulty;
  EXPECT_EQ(faulty.Main({"--version", "/cx"}), 0);
  EXPECT_EQ(faulty.console.Text(), "Invalid switch /cx\n");
  EXPECT_EQ(faulty.standard_output, "");
}

TEST(StartUp, QuestionMarkCountsOnlyInFirstPlace) {
  ProgramRun run;
  EXPECT_EQ(run.Main({"/iprices.dat", "?"}), 1) << "the keys end at the first question";
  EXPECT_EQ(run.standard_output, "");
  EXPECT_FALSE(run.console.banner_.empty());
}

TEST(StartUp, CommandLineErrorsEndBeforeTheLayout) {
  const std::string banner =
      "\nMORVALIX by the MORVALIX developers, (Ver. 1.7) 23-Sep-92\n"
      "MORVALIX project, tools for statistical data\n"
      "Questions and reports: see the project's documentation\n\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/c0", banner + "/c switch value out of range [1..15]\n"},
      {"/c16", banner + "/c switch value out of range [1..15]\n"},
      {"/cx", "Invalid switch /cx\n"},
  };
  for (const auto& [parameter, text] : cases) {
    SCOPED_TRACE(parameter);
    ProgramRun run;
    EXPECT_EQ(run.Main({parameter, "/h"}), 0);
    EXPECT_EQ(run.console.Text(), text);
    EXPECT_EQ(run.console.beeps, 1);
    EXPECT_TRUE(run.console.banner_.empty());
    EXPECT_EQ(run.standard_output, "");
  }
}

TEST(StartUp, NormalStartLaysOutTheScreenAndAsksTheFirstQuestion) {
  ProgramRun run;
  EXPECT_EQ(run.Main({"/iprices.dat"}), 1) << "the keys end at the first question";
  EXPECT_EQ(run.console.banner_,
            "MORVALIX, Ver 1.7 by the MORVALIX developers\n"
            "MORVALIX project, tools for statistical data    23-Sep-92\n" +
                std::string(80, '-'));
  EXPECT_EQ(run.console.Text(),
            "HEAP AVAILABLE: 600000, REQUIRED: 85474\n" + kNotice +
                "INPUT FROM FILE (n,Y)?\n DATE: Wed-23-September-1992 10:00:05   ELAPSED: 00:00:05.25\n");
  EXPECT_EQ(run.console.TextInColour(11), kNotice);
  EXPECT_EQ(run.console.foreground, 14);
  EXPECT_EQ(run.console.background, 0);
  EXPECT_EQ(run.console.beeps, 0);
}

TEST(StartUp, OutOfMemoryEndsAfterTheReport) {
  ProgramRun run("", 85474);
  EXPECT_EQ(run.Main({}), 0);
  EXPECT_EQ(run.console.Text(), "HEAP AVAILABLE: 85474, REQUIRED: 85474\nOUT OF MEMORY\n");
  EXPECT_EQ(run.console.beeps, 1);
}

TEST(StartUp, StateForTheMainLoop) {
  ProgramRun run;
  const std::vector<std::string_view> parameters = {"/iData.Dat", "/oOUT.DAT", "/c15", "word", "/x"};
  std::optional<StartedProgram> program = StartUp(parameters, run.services);
  ASSERT_TRUE(program.has_value());
  const ProgramState& state = program->state;
  EXPECT_DOUBLE_EQ(state.StartTime, 36000.0);
  EXPECT_EQ(state.ColumnsPerRow, 15);
  EXPECT_FALSE(state.HelpSwitch);
  EXPECT_EQ(state.FileTexts.InputNamePrefill, "Data.Dat");
  EXPECT_EQ(state.FileTexts.InputNameRecall, "Data.Dat");
  EXPECT_EQ(state.FileTexts.OutputNamePrefill, "OUT.DAT");
  EXPECT_EQ(state.FileTexts.OutputNameRecall, "OUT.DAT");
  EXPECT_TRUE(state.InputFromFile);
  EXPECT_TRUE(state.NamesInFile);
  EXPECT_FALSE(state.OutputToFile);
  EXPECT_TRUE(state.InputFileName.empty());
  EXPECT_TRUE(state.OutputFileName.empty());
  EXPECT_TRUE(state.FileTexts.LastAnswerRecall.empty());
  EXPECT_TRUE(state.RealAnswerRecall.empty());
  EXPECT_TRUE(state.MenuRecall.empty());
  EXPECT_TRUE(state.NewNameRecall.empty());
  ASSERT_NE(program->workspace, nullptr);
  EndProgram(*program, run.clock);
  EXPECT_EQ(program->workspace, nullptr);
}

TEST(StartUp, TheNamesOfTheCommandLineBecomeCodePage437AsTypedNamesAre) {
  // "bä.dat" and "ö.dat" in UTF-8 on the command line; ä is 132 and ö is 148 in code page 437.
  for (const NameEncoding encoding : {NameEncoding::Utf8, NameEncoding::AsIs}) {
    const bool utf8 = encoding == NameEncoding::Utf8;
    SCOPED_TRACE(utf8 ? "UTF-8" : "as they are");
    ProgramRun run;
    run.services.names = NameCodec(encoding);
    const std::vector<std::string_view> parameters = {"/ib\xc3\xa4.dat", "/o\xc3\xb6.dat"};
    std::optional<StartedProgram> program = StartUp(parameters, run.services);
    ASSERT_TRUE(program.has_value());
    const FileChoiceTexts& texts = program->state.FileTexts;
    EXPECT_EQ(texts.InputNamePrefill, utf8 ? "b\x84.dat" : "b\xc3\xa4.dat");
    EXPECT_EQ(texts.InputNameRecall, texts.InputNamePrefill);
    EXPECT_EQ(texts.OutputNamePrefill, utf8 ? "\x94.dat" : "\xc3\xb6.dat");
    EXPECT_EQ(texts.OutputNameRecall, texts.OutputNamePrefill);
  }
}

}  // namespace
}  // namespace morvalix
