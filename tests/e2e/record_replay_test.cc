// The record of a session (/r) through the built morvalix: the script it writes, run in the same
// folder on the same input, repeats the session and saves the same bytes, but for the time in
// the history row of the extended mode.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "support/temp_folder.h"

namespace {

using morvalix::e2e::BinaryRun;
using morvalix::e2e::RunBinary;
using morvalix::e2e::ScreenLine;

const std::string kPrices = "PRICE QUANT\r\n10 5\r\n20 4\r\n40 2\r\n";

class RecordReplay : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  void TearDown() override { morvalix::testing::RemoveTempFolder(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream file(Path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  BinaryRun Morvalix(const std::vector<std::string>& arguments, const std::string& keys) const {
    return RunBinary(MORVALIX_BINARY, dir_, arguments, keys);
  }

  // Runs the session, moves its output aside, runs the record as a program and expects the
  // same output again; the saved bytes of the session.
  std::string SessionAndReplay(const std::vector<std::string>& arguments, const std::string& keys) {
    const BinaryRun session = Morvalix(arguments, keys);
    EXPECT_EQ(session.exit_code, 0) << session.output;
    const std::string saved = Get("out.dat");
    EXPECT_NE(saved, "") << session.output;
    struct stat st {};
    EXPECT_EQ(::stat(Path("rec.sh").c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 07777, 0755 & ~mask) << "the record may be run";
    const std::string script = Get("rec.sh");
    EXPECT_EQ(script.substr(0, 10), "#!/bin/sh\n");
    EXPECT_NE(script.find("\n'" + std::string(MORVALIX_BINARY) + "' "), std::string::npos) << script;

    EXPECT_EQ(std::rename(Path("out.dat").c_str(), Path("first.dat").c_str()), 0);
    const BinaryRun replay = RunBinary(Path("rec.sh"), dir_, {}, "");
    EXPECT_EQ(replay.exit_code, 0) << replay.output;
    EXPECT_EQ(Get("rec.sh"), script) << "the replay runs without /r and leaves the record as it was";
    return saved;
  }

  std::string dir_ = morvalix::testing::NewTempFolder("morvalix-record-");
};

// The date and time of the history row put in words.
std::string WithoutTimes(const std::string& text) {
  return std::regex_replace(text, std::regex("on [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"),
                            "on <time>");
}

TEST_F(RecordReplay, ASessionOfTheStandardModeWithAHelpRequest) {
  Put("it's.dat", kPrices);
  const std::string saved = SessionAndReplay(
      {"/iit's.dat", "/rrec.sh"}, "\n\n\nout.dat\n?\n\nlogae\nPRICE\nlnp\n\nsave\n\n");
  EXPECT_EQ(saved.substr(0, 41), "        PRICE        QUANT          LNP\r\n");
  EXPECT_EQ(Get("out.dat"), saved);
  EXPECT_NE(Get("rec.sh").find(" '/iit'\\''s.dat' <<'EOF'\n\n\n\nout.dat\n\nlogae\n"), std::string::npos);
}

TEST_F(RecordReplay, ASessionOfTheExtendedModeWithUndoAndAnEditedReadyTypedName) {
  Put("prices.dat", kPrices);
  const std::string saved = SessionAndReplay(
      {"/x", "/iwrong.dat", "/c3", "/rrec.sh"},
      "\n\x1bprices.dat\n\nout.dat\n\nlogae\nPRICE\nlnp\n\nundo\nscale\n2\nQUANT\nq2\n\nsave\n\n");
  EXPECT_EQ(WithoutTimes(saved.substr(0, saved.find("\r\n        PRICE"))),
            "! Saved by morvalix 1.7 on <time> from " + Path("prices.dat") + "\r\n! Q2 = SCALE(QUANT, 2)");
  EXPECT_EQ(WithoutTimes(Get("out.dat")), WithoutTimes(saved));
}

TEST_F(RecordReplay, ASessionThatReadFromTheKeyboard) {
  const std::string saved = SessionAndReplay(
      {"/rrec.sh"}, "n\nX Y\n1 2\n3 4\n5 6\nEND\nout.dat\n\nlogae\nX\nlnx\n\nsave\n\n");
  EXPECT_EQ(saved.substr(0, 41), "            X            Y          LNX\r\n");
  EXPECT_EQ(Get("out.dat"), saved);
}

TEST_F(RecordReplay, AConfirmedAbortEndsTheReplayTheSameWay) {
  Put("prices.dat", kPrices);
  const BinaryRun session = Morvalix({"/iprices.dat", "/rrec.sh"}, "\n\n\nout.dat\n\x03\t");
  EXPECT_EQ(session.exit_code, 0) << session.output;
  const BinaryRun replay = RunBinary(Path("rec.sh"), dir_, {}, "");
  EXPECT_EQ(replay.exit_code, 0) << replay.output;
  EXPECT_NE(replay.output.find("You requested program abort\nPress TAB to confirm, any other key to cancel\n DATE: "),
            std::string::npos)
      << replay.output;
}

TEST_F(RecordReplay, ARecordThatCannotBeWrittenIsReportedAndFailsTheRun) {
  Put("prices.dat", kPrices);
  const BinaryRun run = Morvalix({"/iprices.dat", "/rmissing/rec.sh"}, "\n\n\nout.dat\n\nbreak\n\n");
  EXPECT_EQ(run.exit_code, 1);
  const std::string message = ScreenLine("RECORD " + Path("missing/rec.sh") + " NOT WRITTEN");
  ASSERT_GE(run.output.size(), message.size() + 2);
  EXPECT_EQ(run.output.substr(run.output.size() - message.size() - 2), "\a" + message + "\n") << run.output;
}

}  // namespace
