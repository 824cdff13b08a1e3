// End-to-end runs of the zelmor binary: exit codes, files, the overwrite question and the
// messages of the program layer.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  // Stays -1 when the child did not exit by itself, so a crash cannot match the codes 0 and 1 that
  // the tests expect.
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ZelmorProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zelmor_test_XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so the pattern has to be a writable string,
    // and afterwards it holds the folder's real name. A failure here is fatal: gtest then skips
    // the test body, which would otherwise work with an empty dir_.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << pattern << ": " << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs zelmor in the test directory with `input` on a pipe as standard input; standard
  // output goes to `stdout_path` when one is given.
  RunResult Zelmor(const std::vector<std::string>& args, const std::string& input = "",
             const std::string& stdout_path = "") {
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    // The input is written before the child exists, so it has to fit into the pipe's buffer. A
    // text larger than that would block here, with no process reading.
    EXPECT_EQ(::write(pipe_fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    const fs::path out = dir_ / ".stdout";
    const fs::path err = dir_ / ".stderr";
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pipe_fds[0], 0);
      ::close(pipe_fds[0]);
      ::close(pipe_fds[1]);
      // The two files are opened before the chdir below, so a relative stdout_path would be taken
      // from the test process's folder and not from dir_.
      const std::string out_path = stdout_path.empty() ? out.string() : stdout_path;
      const int out_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // O_TRUNC empties what an earlier run in the same test left, so the second of two runs does
      // not report the first one's messages.
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out_fd, 1);
      ::dup2(err_fd, 2);
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      std::vector<char*> argv;
      std::string program = ZELMOR_BINARY;
      argv.push_back(program.data());
      // execv wants pointers to writable characters, so the arguments are copied into strings that
      // live until the call. The closing null pointer marks the end of the list.
      std::vector<std::string> copies = args;
      for (std::string& arg : copies) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    // Both processes have now closed their copy of the write end, so zelmor meets the end of its
    // input after the given bytes. With an empty input it meets the end at once, which is the "end
    // of input" answer of the overwrite test.
    int status = 0;
    ::waitpid(child, &status, 0);
    RunResult run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // With a stdout_path the output is not caught here and `out` stays empty.
    if (stdout_path.empty()) run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
  }

  fs::path dir_;
};

// The pair of texts most tests use: 1.5E2 comes out as 150 and -2.5e-3 as -0.0025, padded with
// zeros to one width. A column starts with a blank or the minus sign, and its name stands above
// the first digit.
const std::string kSource = "X Y\n1.5E2 -2.5e-3\n";
const std::string kConverted =
    " X                  Y                 \n"
    " 150.0000000000000 -0.002500000000000 \n";

TEST_F(ZelmorProgram, WithoutArgumentsWritesTheUsage) {
  const RunResult run = Zelmor({});
  EXPECT_EQ(run.exit_code, 1);
  // These 27 characters end just after "by "; what follows on the first line is left out of the
  // comparison.
  EXPECT_EQ(run.out.substr(0, 27), "ZELMOR (v1.01 6-Apr-90) by ");
  const std::string rest = run.out.substr(run.out.find('\n') + 1);
  // `rest` starts at the second line and the search drops that line too, so the comparison runs
  // from the third line to the very end of the output.
  EXPECT_EQ(rest.substr(rest.find('\n') + 1),
            "\n"
            "Usage: ZELMOR Source.ext [Output.ext]\n"
            "\n"
            "This program converts a file containing exponent-type numbers\n"
            "to floating-point numbers. Default output is con:\n"
            "Value range: 1E-15 ... 9.999E16\n");
  EXPECT_EQ(run.out[run.out.find('\n') - 1], ' ');
}

TEST_F(ZelmorProgram, ConvertsToStandardOutputOrAFile) {
  WriteFile(dir_ / "in.dat", kSource);
  RunResult run = Zelmor({"in.dat"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kConverted);

  // out.dat does not exist yet, so no question is asked and standard output stays empty. The third
  // argument has no effect.
  run = Zelmor({"in.dat", "out.dat", "ignored"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(dir_ / "out.dat"), kConverted);

  // Here the source is the pipe itself, which cannot be rewound or measured beforehand.
  run = Zelmor({"/dev/stdin"}, kSource);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kConverted);
}

TEST_F(ZelmorProgram, DataMessagesGoToStandardOutputAndEndWithSuccess) {
  WriteFile(dir_ / "in.dat", "X\n1\nEND\n2\n");
  RunResult run = Zelmor({"in.dat"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, " X                 \n 1.000000000000000 \n\n* Line 003 Not a number   :'END'\n");

  run = Zelmor({"in.dat", "out.dat"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "\n* Line 003 Not a number   :'END'\n");
  EXPECT_EQ(ReadFile(dir_ / "out.dat"), " X                 \n 1.000000000000000 \n");
}

TEST_F(ZelmorProgram, FilesThatCannotBeOpened) {
  fs::create_directory(dir_ / "folder");
  WriteFile(dir_ / "in.dat", kSource);
  struct OpenCase {
    std::vector<std::string> args;
    std::string out;
  };
  // Folders are refused like missing files, for the source as for the output. The messages are
  // compared whole and have no line end.
  const OpenCase cases[] = {
      {{"missing.dat"}, "Cannot open source file 'missing.dat'"},
      {{"folder"}, "Cannot open source file 'folder'"},
      {{"in.dat", "no/such/out.dat"}, "Cannot open output file 'no/such/out.dat'"},
      {{"in.dat", "folder"}, "Cannot open output file 'folder'"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.out);
    const RunResult run = Zelmor(c.args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(ZelmorProgram, TheOverwriteQuestion) {
  WriteFile(dir_ / "in.dat", kSource);
  const std::string question = "Output file 'out.dat' already exist, owerwrite it? (Y,n) \n";
  struct AnswerCase {
    std::string name;
    std::string answer;
    bool overwrites;
  };
  const AnswerCase cases[] = {
      {"Enter", "\n", true}, {"y", "y\n", true},         {"blank", " ", true}, {"e", "e\n", false},
      {"E", "E", false},     {"n", "n\n", false},        {"N", "N", false},    {"end of input", "", false},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each answer, since a case that overwrites leaves the converted text behind.
    WriteFile(dir_ / "out.dat", "keep me\n");
    const RunResult run = Zelmor({"in.dat", "out.dat"}, c.answer);
    EXPECT_EQ(run.out, question);
    EXPECT_EQ(run.exit_code, c.overwrites ? 0 : 1);
    EXPECT_EQ(ReadFile(dir_ / "out.dat"), c.overwrites ? kConverted : "keep me\n");
  }
}

TEST_F(ZelmorProgram, RefusesTheSourceAsOutputUnderAnyName) {
  WriteFile(dir_ / "in.dat", kSource);
  // A hard link is a second name with a path of its own, so comparing resolved paths would not
  // show that it is the source; the identity of the file has to be compared.
  fs::create_hard_link(dir_ / "in.dat", dir_ / "hard.dat");
  fs::create_symlink("in.dat", dir_ / "soft.dat");
  const std::string outputs[] = {"in.dat", "./in.dat", "../" + dir_.filename().string() + "/in.dat", "hard.dat",
                                 "soft.dat"};
  for (const std::string& output : outputs) {
    SCOPED_TRACE(output);
    // The typed line end would answer an overwrite question with yes, so the source survives here
    // because the program refuses, not because of the answer.
    const RunResult run = Zelmor({"in.dat", output}, "\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "Output file '" + output + "' is the source file");
    EXPECT_EQ(ReadFile(dir_ / "in.dat"), kSource);
  }
}

TEST_F(ZelmorProgram, HelpAndVersion) {
  const RunResult usage = Zelmor({});
  const RunResult help = Zelmor({"--help", "ignored"});
  EXPECT_EQ(help.exit_code, 0);
  // The same text as without arguments, but asking for it is a success and its lack of arguments
  // is not.
  EXPECT_EQ(help.out, usage.out);
  const RunResult version = Zelmor({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.substr(0, 12), "zelmor 1.01\n");
  WriteFile(dir_ / "--help", kSource);
  // With "./" in front the word no longer equals the option, so a file of that name can still be
  // converted.
  const RunResult file = Zelmor({"./--help"});
  EXPECT_EQ(file.exit_code, 0);
  EXPECT_EQ(file.out, kConverted);
}

TEST_F(ZelmorProgram, RefusesToAppendToItsOwnSource) {
  WriteFile(dir_ / "in.dat", kSource);
  // The shell has to open the file with >>, because Zelmor() truncates what it opens and would
  // empty the source before the program starts. Standard output is the source here, so the message
  // must go to standard error.
  const std::string command =
      "cd '" + dir_.string() + "' && '" + ZELMOR_BINARY + "' in.dat >> in.dat 2> message";
  // std::system returns a wait status, not the exit code, hence the macros below.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(dir_ / "in.dat"), kSource);
  EXPECT_EQ(ReadFile(dir_ / "message"), "Output file 'in.dat' is the source file");
}

TEST_F(ZelmorProgram, FailedWritesAreReported) {
  WriteFile(dir_ / "in.dat", kSource);
  // /dev/full opens normally and fails when written to with "no space left", which tests the
  // writing apart from the opening. It already exists, so the line end answers the overwrite
  // question.
  RunResult run = Zelmor({"in.dat", "/dev/full"}, "\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "Cannot write output file '/dev/full'\n");

  // Standard output itself is the full device, so standard error is the one place left for the
  // message.
  run = Zelmor({"in.dat"}, "", "/dev/full");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "Cannot write standard output\n");
}

}  // namespace
