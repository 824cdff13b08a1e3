// Runs of the zelmor binary: the command line, the streams (converted data on standard output,
// every message on standard error), the exit codes, the overwrite question and the messages of
// the program layer.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/file_bytes.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace zelmor::testing {
namespace {

namespace fs = std::filesystem;
using morvalix::testing::Launch;
using morvalix::testing::ProcessRun;
using morvalix::testing::ReadFile;
using morvalix::testing::RunProcess;
using morvalix::testing::ScratchFolder;
using morvalix::testing::ScratchUse;
using morvalix::testing::StandardOutput;
using morvalix::testing::WriteFile;

// One header row and one data row: 18 bytes, of which the first 4 are the header with its newline.
// Both exponent spellings, `E` and `e`, and a negative value are in it. Each value comes out as 18
// characters, the first for the sign, followed by one blank, so 1.5E2 gives a blank,
// 150.0000000000000 and the separator.
const std::string kSource = "X Y\n1.5E2 -2.5e-3\n";
const std::string kConverted =
    " X                  Y                 \n"
    " 150.0000000000000 -0.002500000000000 \n";

// How the tests start zelmor: in the folder of the test, its streams caught apart.
Launch Started(const std::string& folder, const std::vector<std::string>& args, const std::string& input = "") {
  Launch launch;
  launch.program = ZELMOR_BINARY;
  launch.folder = folder;
  launch.arguments = args;
  launch.input = input;
  launch.errors_apart = true;
  return launch;
}

// Every test gets a fixture object of its own and so a fresh scratch folder, but the cases looped
// over inside one test share that folder. A case that creates or changes a file must therefore
// reset it before the next.
class ZelmorProgram : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so no test runs against a folder
  // that was not made.
  void SetUp() override { ASSERT_TRUE(dir_.made()); }

  // Runs the program to its end. Relative names in `args` resolve in the scratch folder, and
  // `input` becomes its standard input, empty by default, so a question asked by surprise meets
  // the end of input.
  ProcessRun Zelmor(const std::vector<std::string>& args, const std::string& input = "") {
    return RunProcess(Started(dir_.path(), args, input));
  }
  // How the stream cases start zelmor: its arguments, and its standard output sent elsewhere.
  Launch Sent(const std::vector<std::string>& args, StandardOutput output, const std::string& path = "") {
    // Only describes the run. The caller hands the result to RunProcess or RunningProcess, which
    // lets a table of cases hold ready launches.
    Launch launch = Started(dir_.path(), args);
    launch.output = output;
    launch.output_path = path;
    return launch;
  }

  ScratchFolder dir_{"zelmor-test-"};
};

TEST_F(ZelmorProgram, WithoutArgumentsWritesTheUsage) {
  const ProcessRun run = Zelmor(std::vector<std::string>{});
  EXPECT_EQ(run.exit_code, 1);
  // The first line is checked by its fixed beginning of 27 characters and, further down, by its
  // last one. The second line is skipped, and everything from the third line on must match
  // exactly.
  EXPECT_EQ(run.output.substr(0, 27), "ZELMOR (v1.01 6-Apr-90) by ");
  const std::string rest = run.output.substr(run.output.find('\n') + 1);
  EXPECT_EQ(rest.substr(rest.find('\n') + 1),
            "\n"
            "Usage: ZELMOR Source.ext [Output.ext]\n"
            "\n"
            "This program converts a file containing exponent-type numbers\n"
            "to floating-point numbers. Default output is con:\n"
            "Value range: 1E-15 ... 9.999E16\n");
  // The character just before the first newline: the first line ends in a blank.
  EXPECT_EQ(run.output[run.output.find('\n') - 1], ' ');
  EXPECT_EQ(run.errors, "");
}

TEST_F(ZelmorProgram, ConvertsToStandardOutputOrAFile) {
  WriteFile(dir_.Path("in.dat"), kSource);
  struct OutputCase {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    // When true, `args[1]` must exist, because the check below reads the output file under that
    // name.
    bool to_file;
  };
  // The two cases that write a file use different names. If the last one reused out.dat, it would
  // find the file of the second case and be refused, since standard input is then the source.
  const OutputCase cases[] = {
      {"standard output", {"in.dat"}, "", false},
      {"a file, later arguments ignored", {"in.dat", "out.dat", "ignored"}, "", true},
      {"/dev/stdin", {"/dev/stdin"}, kSource, false},
      {"- is standard input", {"-"}, kSource, false},
      {"standard input to a new file", {"-", "new.dat"}, kSource, true},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessRun run = Zelmor(c.args, c.input);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, c.to_file ? "" : kConverted);
    if (c.to_file) {
      EXPECT_EQ(dir_.Get(c.args[1]), kConverted);
    }
  }
}

TEST_F(ZelmorProgram, DataMessagesGoToStandardErrorAndEndWithExitCode1) {
  struct MessageCase {
    std::string name;
    std::string source;
    // What must be written before the conversion ends, whether it succeeds or not; it is the same
    // for standard output and for a file.
    std::string converted;
    std::string err;
    int exit_code;
  };
  const std::string names = " X                 \n";
  const MessageCase cases[] = {
      {"not a number", "X\n1\nY\n2\n", names + " 1.000000000000000 \n", "\n* Line 003 Not a number   :'Y'\n", 1},
      {"value too large", "X\n1 1E17\n", names + " 1.000000000000000 ", "\n* Line 002 Value too large:1.E17\n", 1},
      {"the END row ends the data", "X\n1\nEND\nY\n", names + " 1.000000000000000 \nEND\n", "", 0},
      {"a complete conversion", "X\n1\n", names + " 1.000000000000000 \n", "", 0},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_.Path("in.dat"), c.source);
    ProcessRun run = Zelmor({"in.dat"});
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.output, c.converted);
    EXPECT_EQ(run.errors, c.err);
    // To a file, the output written before the message is kept.
    fs::remove(dir_.Path("out.dat"));
    // Run again with a named file: the converted data moves there, standard output stays empty,
    // and the messages and the exit code are the same.
    run = Zelmor({"in.dat", "out.dat"});
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, c.err);
    EXPECT_EQ(ReadFile(dir_.Path("out.dat")), c.converted);
  }
}

// Values that lost digits to their 18 characters are told once, on standard error, after the
// output; the output and the exit code stay as they are.
TEST_F(ZelmorProgram, LostDigitsAreToldOnStandardErrorAfterTheOutput) {
  struct LossCase {
    std::string name;
    std::string source;
    std::string converted;
    std::string err;
    int exit_code;
  };
  const std::string names = " X                 \n";
  // 0.10353709371032427 has 17 decimals. The sign position, the 0 and the point leave room for 15
  // in a field of 18, so the final 27 is lost.
  const std::string cut = " 0.103537093710324 ";
  const LossCase cases[] = {
      {"no loss", "X\n0.5000000000000000000\n", names + " 0.500000000000000 \n", "", 0},
      {"one value", "X\n1\n0.10353709371032427\n", names + " 1.000000000000000 \n" + cut + "\n",
       "1 value lost digits beyond the field of 18 characters (first at line 3)\n", 0},
      {"many values", "X\n0.10353709371032427 1\n12345678901234567.5 1E-16\n",
       names + cut + " 1.000000000000000 \n 12345678901234567  0.000000000000000 \n",
       "3 values lost digits beyond the field of 18 characters (first at line 2)\n", 0},
      {"after a message that ends the conversion", "X\n0.10353709371032427\nY\n", names + cut + "\n",
       "\n* Line 003 Not a number   :'Y'\n"
       "1 value lost digits beyond the field of 18 characters (first at line 2)\n",
       1},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_.Path("in.dat"), c.source);
    ProcessRun run = Zelmor({"in.dat"});
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.output, c.converted);
    EXPECT_EQ(run.errors, c.err);
    // An out.dat left from the case before would bring up the overwrite question, and the empty
    // input would then keep the old file and end with exit code 1.
    fs::remove(dir_.Path("out.dat"));
    run = Zelmor({"in.dat", "out.dat"});
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, c.err);
    EXPECT_EQ(ReadFile(dir_.Path("out.dat")), c.converted);
  }
}

TEST_F(ZelmorProgram, FilesThatCannotBeOpenedAreReportedWithTheReason) {
  fs::create_directory(dir_.Path("folder"));
  WriteFile(dir_.Path("in.dat"), kSource);
  // The link's target lies in a folder that does not exist, so opening through the link cannot
  // create the file and fails with "No such file or directory".
  fs::create_symlink("nowhere/x.dat", dir_.Path("dangling.dat"));
  struct OpenCase {
    std::vector<std::string> args;
    std::string err;
  };
  // An existing folder named as the output is reported at once, without the overwrite question.
  // The last name holds the control bytes ESC and BEL, which a terminal would act on; the message
  // must show them as the text \x1b and \x07.
  const OpenCase cases[] = {
      {{"missing.dat"}, "Cannot open source file 'missing.dat': No such file or directory\n"},
      {{"folder"}, "Cannot open source file 'folder': Is a directory\n"},
      {{"in.dat", "no/such/out.dat"}, "Cannot open output file 'no/such/out.dat': No such file or directory\n"},
      {{"in.dat", "folder"}, "Cannot open output file 'folder': Is a directory\n"},
      {{"in.dat", "dangling.dat"}, "Cannot open output file 'dangling.dat': No such file or directory\n"},
      {{"a\x1b]0;title\x07.dat"}, "Cannot open source file 'a\\x1b]0;title\\x07.dat': No such file or directory\n"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.err);
    const ProcessRun run = Zelmor(c.args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, c.err);
  }
  // The failed open must leave the link itself in place, neither removed nor replaced by a regular
  // file.
  EXPECT_TRUE(fs::is_symlink(dir_.Path("dangling.dat")));
  EXPECT_EQ(dir_.Names(".zelmor-"), "");
}

// Run as root, the test takes the rights of nobody, who may not write the file of root's.
TEST_F(ZelmorProgram, AFileTheUserMayNotWriteIsNotReplaced) {
  // A folder apart from `dir_`, because the program may run here as another user who has to reach
  // the files in it.
  const ScratchFolder shared("zelmor-test-", ScratchUse::kWithNobody);
  ASSERT_TRUE(shared.made());
  shared.Put("in.dat", kSource, 0644);
  // Mode 0400 gives write permission to no one, not even the owner.
  shared.Put("out.dat", "keep me\n", 0400);
  // The answer agrees to the overwrite, so what keeps the file is the missing permission and not a
  // refusal.
  Launch launch = Started(shared.path(), {"in.dat", "out.dat"}, "y\n");
  // Root passes over the permission bits, so a run with root's rights could write the file in
  // spite of its mode.
  launch.as_nobody = true;
  const ProcessRun run = RunProcess(launch);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.errors,
            "Output file 'out.dat' already exist, owerwrite it? (Y,n) \n"
            "Cannot open output file 'out.dat': Permission denied\n");
  EXPECT_EQ(shared.Get("out.dat"), "keep me\n");
  // The whole folder is listed, so a temporary file left behind by the failed attempt would show
  // up here.
  EXPECT_EQ(shared.Names(), "in.dat\nout.dat\n");
}

TEST_F(ZelmorProgram, TheOverwriteQuestion) {
  WriteFile(dir_.Path("in.dat"), kSource);
  const std::string question = "Output file 'out.dat' already exist, owerwrite it? (Y,n) \n";
  struct AnswerCase {
    std::string name;
    std::string answer;
    bool overwrites;
  };
  // Enter, y and a blank agree; e, n, either capital of them and the end of input refuse. Several
  // answers come without a newline, so a single character has to be enough.
  const AnswerCase cases[] = {
      {"Enter", "\n", true}, {"y", "y\n", true},  {"blank", " ", true}, {"e", "e\n", false},
      {"E", "E", false},     {"n", "n\n", false}, {"N", "N", false},    {"end of input", "", false},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back for each case, since the ones that agree replace it with converted data.
    WriteFile(dir_.Path("out.dat"), "keep me\n");
    const ProcessRun run = Zelmor({"in.dat", "out.dat"}, c.answer);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, question);
    // A refusal ends with exit code 1, and the question stays the only text on standard error.
    EXPECT_EQ(run.exit_code, c.overwrites ? 0 : 1);
    EXPECT_EQ(ReadFile(dir_.Path("out.dat")), c.overwrites ? kConverted : "keep me\n");
  }
}

// The answer would be read from the data itself: the existing output is kept.
TEST_F(ZelmorProgram, AnExistingOutputIsKeptWhenTheSourceIsStandardInput) {
  WriteFile(dir_.Path("in.dat"), kSource);
  const std::string refusal =
      "Output file 'out.dat' already exists and is kept: standard input is the source, so it cannot answer "
      "whether to overwrite it\n";
  struct StdinCase {
    std::string name;
    std::vector<std::string> args;
  };
  const StdinCase cases[] = {
      {"-", {"-", "out.dat"}},
      {"/dev/stdin", {"/dev/stdin", "out.dat"}},
  };
  for (const StdinCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_.Path("out.dat"), "keep me\n");
    // The input begins with what would be a yes. If the program took its answer from there, it
    // would overwrite the file and lose the first line of its data.
    const ProcessRun run = Zelmor(c.args, "y\n" + kSource);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.errors, refusal);
    EXPECT_EQ(ReadFile(dir_.Path("out.dat")), "keep me\n");
  }
  // The same file as standard input, under its own name.
  WriteFile(dir_.Path("out.dat"), "keep me\n");
  // Here the source is named in.dat and that same file is also connected to standard input. The
  // name alone does not tell this, so the program has to recognise the file itself.
  Launch same = Started(dir_.path(), {"in.dat", "out.dat"});
  same.input_path = dir_.Path("in.dat");
  const ProcessRun run = RunProcess(same);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.errors, refusal);
  EXPECT_EQ(ReadFile(dir_.Path("out.dat")), "keep me\n");
}

TEST_F(ZelmorProgram, RefusesTheSourceAsOutputUnderAnyName) {
  WriteFile(dir_.Path("in.dat"), kSource);
  fs::create_hard_link(dir_.Path("in.dat"), dir_.Path("hard.dat"));
  fs::create_symlink("in.dat", dir_.Path("soft.dat"));
  // Five ways to reach one file: the same name, a path with a dot, a detour through the parent
  // folder, a hard link and a symbolic link. Comparing the names as text would catch only the
  // first.
  const std::string outputs[] = {"in.dat", "./in.dat", "../" + fs::path(dir_.path()).filename().string() + "/in.dat",
                                 "hard.dat", "soft.dat"};
  for (const std::string& output : outputs) {
    SCOPED_TRACE(output);
    // The newline would agree to an overwrite. As the expected errors hold no question, the check
    // for the source must come before it.
    const ProcessRun run = Zelmor({"in.dat", output}, "\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "Output file '" + output + "' is the source file\n");
    EXPECT_EQ(ReadFile(dir_.Path("in.dat")), kSource);
  }
}

TEST_F(ZelmorProgram, HelpAndVersion) {
  // The text without arguments serves as the reference: --help must begin with exactly that text
  // and then add its own lines. The exit codes differ, 1 without a source and 0 for help that was
  // asked for.
  const ProcessRun usage = Zelmor(std::vector<std::string>{});
  const ProcessRun help = Zelmor({"--help", "ignored"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.errors, "");
  EXPECT_EQ(help.output, usage.output +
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
                             "keeps the output written before it.\n");
  // Each line fits a terminal of 80 columns without the cursor waiting in the last one.
  std::size_t line_start = 0;
  // `end - line_start` is the length without the newline. A line of 80 characters would fill the
  // last column, hence the limit of 79. The loop ends when no newline is left.
  for (std::size_t end; (end = help.output.find('\n', line_start)) != std::string::npos; line_start = end + 1)
    EXPECT_LE(end - line_start, 79U) << help.output.substr(line_start, end - line_start);
  const ProcessRun version = Zelmor({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output.substr(0, 12), "zelmor 1.01\n");
  // A file whose name looks like an option can still be converted when it is given with a path in
  // front, as ./--help.
  WriteFile(dir_.Path("--help"), kSource);
  const ProcessRun file = Zelmor({"./--help"});
  EXPECT_EQ(file.exit_code, 0);
  EXPECT_EQ(file.output, kConverted);
}

TEST_F(ZelmorProgram, RefusesToAppendToItsOwnSource) {
  WriteFile(dir_.Path("in.dat"), kSource);
  // Standard output appends to the very file being read. Without the refusal, converted rows would
  // land behind the source rows and could be read again as input. No output name is given, so the
  // file has to be recognised through the open stream.
  const ProcessRun run = RunProcess(Sent({"in.dat"}, StandardOutput::kAppendedTo, dir_.Path("in.dat")));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(ReadFile(dir_.Path("in.dat")), kSource);
  EXPECT_EQ(run.errors, "Output file 'in.dat' is the source file\n");
}

TEST_F(ZelmorProgram, AStandardOutputThatCannotBeWrittenIsReported) {
  WriteFile(dir_.Path("in.dat"), kSource);
  struct StreamCase {
    std::string name;
    Launch launch;
    int exit_code;
    std::string err;
  };
  // Each write to /dev/full fails for lack of space, so even the short text of --version must have
  // its result checked before the program ends with 0. In the last case the data goes to out.dat,
  // so a closed standard output does no harm.
  const StreamCase cases[] = {
      {"output to /dev/full", Sent({"in.dat"}, StandardOutput::kToPath, "/dev/full"), 1,
       "Cannot write standard output\n"},
      {"standard output closed", Sent({"in.dat"}, StandardOutput::kClosed), 1, "Cannot write standard output\n"},
      {"help with standard output closed", Sent({"--help"}, StandardOutput::kClosed), 1,
       "Cannot write standard output\n"},
      {"version to /dev/full", Sent({"--version"}, StandardOutput::kToPath, "/dev/full"), 1,
       "Cannot write standard output\n"},
      {"a named output needs no standard output", Sent({"in.dat", "out.dat"}, StandardOutput::kClosed), 0, ""},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessRun run = RunProcess(c.launch);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.errors, c.err);
  }
  // Looked at after all the cases: none of the runs with a closed standard output may have touched
  // the source, and the last case must have written its file in full.
  EXPECT_EQ(ReadFile(dir_.Path("in.dat")), kSource);
  EXPECT_EQ(ReadFile(dir_.Path("out.dat")), kConverted);
}

// A filter whose reader has gone ends by SIGPIPE, as the programs of a pipeline do; started with
// SIGPIPE ignored, it reports the write that failed.
TEST_F(ZelmorProgram, AReaderThatWentAwayEndsTheProgramBySigpipe) {
  WriteFile(dir_.Path("in.dat"), kSource);
  // Both FIFOs exist before the program starts, so out.fifo counts as an existing output and
  // brings up the overwrite question in the cases that name it.
  ASSERT_EQ(::mkfifo(dir_.Path("in.fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir_.Path("out.fifo").c_str(), 0600), 0);
  const std::string question = "Output file 'out.fifo' already exist, owerwrite it? (Y,n) \n";
  struct PipeCase {
    std::string name;
    bool to_fifo;  // from in.fifo to out.fifo, else from in.dat to standard output
    bool ignored;
    int exit_code;
    std::string err;
  };
  // A death by signal is given as 128 plus the signal number, as a shell does: SIGPIPE is 13 on
  // Linux, which makes 141. With the signal ignored, the write fails with an error instead, so the
  // program can print its message and end with 1.
  const PipeCase cases[] = {
      {"standard output", false, false, 128 + SIGPIPE, ""},
      {"standard output, SIGPIPE ignored", false, true, 1, "Cannot write standard output\n"},
      {"a FIFO named as the output", true, false, 128 + SIGPIPE, question},
      {"a FIFO, SIGPIPE ignored", true, true, 1, question + "Cannot write output file 'out.fifo': Broken pipe\n"},
  };
  for (const PipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The reader of standard output is gone before anything is written.
    Launch launch =
        Sent(c.to_fifo ? std::vector<std::string>{"in.fifo", "out.fifo"} : std::vector<std::string>{"in.dat"},
             StandardOutput::kReaderGone);
    // Answers the question about out.fifo; the cases that write to standard output ask nothing.
    launch.input = "y\n";
    launch.sigpipe_ignored = c.ignored;
    // Started without waiting for its end, because the test has to play the writer and the reader
    // of the FIFOs while the program runs.
    morvalix::testing::RunningProcess zelmor(launch);
    ASSERT_TRUE(zelmor.started());
    if (c.to_fifo) {
      // The first line lets zelmor go on to its output, whose reader comes and goes before the rest
      // of the source, and so any output, follows.
      const int writer = ::open(dir_.Path("in.fifo").c_str(), O_WRONLY);
      // Opening a FIFO for writing blocks until someone opens it for reading, so from here on the
      // program has its source open.
      ASSERT_GE(writer, 0);
      const std::size_t first_line = kSource.find('\n') + 1;
      ASSERT_EQ(::write(writer, kSource.data(), first_line), static_cast<ssize_t>(first_line));
      // This open in turn waits until the program has opened out.fifo for writing. Closing the
      // descriptor right after leaves the FIFO without a reader before any data row has been sent.
      const int reader = ::open(dir_.Path("out.fifo").c_str(), O_RDONLY);
      ASSERT_GE(reader, 0);
      ::close(reader);
      // The remaining 14 bytes are the data row. Closing the writer afterwards gives the program
      // the end of its source, without which it would wait for more.
      const std::size_t rest = kSource.size() - first_line;
      ASSERT_EQ(::write(writer, kSource.data() + first_line, rest), static_cast<ssize_t>(rest));
      ::close(writer);
    }
    const ProcessRun run = zelmor.Finish();
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.errors, c.err);
  }
}

// A reader that takes a few megabytes and then goes away, while rows are converted on several
// threads and the output is written behind: zelmor ends by SIGPIPE, or, with SIGPIPE ignored,
// reports the write that failed; it never ends as if all had been written.
TEST_F(ZelmorProgram, AReaderThatGoesAwayFarOnEndsTheProgram) {
  std::string source = "A B C D E F\n";
  // Six values of 19 characters and a newline make 115 bytes a row, so about 17 million bytes of
  // output. That is far more than the 3 MiB taken below plus what a pipe buffers, so the program
  // is still writing when the reader leaves.
  for (int i = 0; i < 150000; ++i) source += std::to_string(i) + ".5 1.5E-3 -2.25 7e2 8 9.75E1\n";
  WriteFile(dir_.Path("in.dat"), source);
  struct ReaderCase {
    std::string name;
    bool ignored;
    int exit_code;
    std::string err;
  };
  const ReaderCase cases[] = {
      {"SIGPIPE as it comes", false, 128 + SIGPIPE, ""},
      {"SIGPIPE ignored", true, 1, "Cannot write standard output\n"},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const std::string err = dir_.Path(".stderr");
    const pid_t child = ::fork();
    if (child == 0) {
      // Standard error goes to a file, so the parent can attend to the output alone. The child
      // must also close its copy of the reading end: while that stays open, the pipe still has a
      // reader and no SIGPIPE would come.
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out[1], 1);
      ::dup2(err_fd, 2);
      ::close(out[0]);
      ::close(out[1]);
      // An ignored signal stays ignored across exec, so the program starts with this setting.
      if (c.ignored) ::signal(SIGPIPE, SIG_IGN);
      // 126 and 127 differ from each expected exit code, so a failed start cannot pass for a
      // result of the program.
      if (::chdir(dir_.path().c_str()) != 0) ::_exit(126);
      ::execl(ZELMOR_BINARY, ZELMOR_BINARY, "in.dat", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its writing end by now. Otherwise a program that ended early would
    // never give an end of file, and the read below would wait forever.
    std::size_t taken = 0;
    char buffer[65536];
    while (taken < (std::size_t{3} << 20)) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      taken += static_cast<std::size_t>(n);
    }
    ::close(out[0]);
    // The reading end is closed before the wait. In the other order the program could block on a
    // full pipe while the test waits for it to end.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Shows that the reader really left far into the output and that the program had not stopped
    // earlier by itself.
    EXPECT_GE(taken, std::size_t{3} << 20);
    // Brings both kinds of ending to one number: the exit code, or 128 plus the signal that ended
    // the process.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), c.exit_code);
    EXPECT_EQ(ReadFile(err), c.err);
  }
}

TEST_F(ZelmorProgram, TheBundledExampleConvertsWhole) {
  const ProcessRun run = Zelmor({std::string(SOURCE_DIR) + "/examples/prices.dat"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output.substr(0, 1), "\n");  // the title comment
  // A number takes 17 characters after its sign position, so the decimals shrink as the integer
  // part grows: 15 for 8, 14 for 13.45, 13 for 266 and 12 for 1445. The marks # and & come through
  // as text.
  EXPECT_NE(run.output.find(" 8.000000000000000  13.45000000000000  266.0000000000000  #                 &\n"
                            " 1445.000000000000  102.9000000000000 \n"),
            std::string::npos);
  const std::string ending = " 1410.000000000000  107.1000000000000 \nEND\n";
  // Without this the unsigned subtraction below would wrap around for a short output, and `substr`
  // would throw instead of reporting a failed check.
  ASSERT_GE(run.output.size(), ending.size());
  EXPECT_EQ(run.output.substr(run.output.size() - ending.size()), ending);
}

TEST_F(ZelmorProgram, AnEndlessSourceEndsWithNotANumber) {
  // This source gives neither a newline nor an end of file, so the program can only end if it
  // limits how much of a line it takes in.
  const ProcessRun run = Zelmor({"/dev/zero"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "");
  std::string zeros;
  // The backslash is doubled, so each round adds the four visible characters \x00 and not a zero
  // byte. The message quotes 60 of the bytes, which makes 240 characters.
  for (int i = 0; i < 60; ++i) zeros += "\\x00";
  EXPECT_EQ(run.errors, "\n* Line 001 Not a number   :'" + zeros + "'\n");
}

}  // namespace
}  // namespace zelmor::testing
