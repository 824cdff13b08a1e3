// The record of a session (/r) through the built morvalix: the script it writes, run in the same
// folder on the same input, repeats the session and saves the same bytes, but for the time in
// the history row of the extended mode.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/session_record.h"
#include "e2e/run_binary.h"
#include "support/shell_word.h"
#include "support/temp_folder.h"

namespace {

using morvalix::testing::ShellWord;

using morvalix::OutputToSetAside;
using morvalix::SetAsideLines;
using morvalix::e2e::BinaryRun;
using morvalix::e2e::RunBinary;
using morvalix::e2e::ScreenLine;

const std::string kPrices = "PRICE QUANT\r\n10 5\r\n20 4\r\n40 2\r\n";

// How often `part` stands in `text`.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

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
  bool Exists(const std::string& name) const {
    struct stat st {};
    return ::lstat(Path(name).c_str(), &st) == 0;
  }
  BinaryRun Morvalix(const std::vector<std::string>& arguments, const std::string& keys) const {
    return RunBinary(MORVALIX_BINARY, dir_, arguments, keys);
  }

  // Runs the session, then its record as a program in the same folder, where the out.dat that
  // the session created is still there (and an older out.dat~ too): the record sets out.dat aside
  // as out.dat~ and the replay saves it again, asked nothing that the session was not asked. The
  // saved bytes of the session.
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
    EXPECT_NE(
        script.find("\n  mv -f " + ShellWord(Path("out.dat")) + " " + ShellWord(Path("out.dat~")) + " || exit 1\n"),
        std::string::npos)
        << script;

    Put("out.dat~", "an older copy\n");
    const BinaryRun replay = RunBinary(Path("rec.sh"), dir_, {}, "");
    EXPECT_EQ(replay.exit_code, 0) << replay.output;
    EXPECT_EQ(Count(replay.output, "OVERWRITE (N,y)? "), Count(session.output, "OVERWRITE (N,y)? ")) << replay.output;
    EXPECT_EQ(Get("out.dat~"), saved) << "the session's output is set aside, never deleted";
    EXPECT_EQ(Get("rec.sh"), script) << "the replay runs without /r and leaves the record as it was";
    return saved;
  }

  std::string dir_ = morvalix::testing::NewTempFolder("morvalix-record-");
};

// The date and time of the history row put in words.
std::string WithoutTimes(const std::string& text) {
  return std::regex_replace(text, std::regex("on [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"), "on <time>");
}

TEST_F(RecordReplay, ASessionOfTheStandardModeWithAHelpRequest) {
  Put("it's.dat", kPrices);
  const std::string saved =
      SessionAndReplay({"/iit's.dat", "/rrec.sh"}, "\n\n\nout.dat\n?\n\nlogae\nPRICE\nlnp\n\nsave\n\n");
  EXPECT_EQ(saved.substr(0, 41), "        PRICE        QUANT          LNP\r\n");
  EXPECT_EQ(Get("out.dat"), saved);
  EXPECT_NE(Get("rec.sh").find(" '/iit'\\''s.dat' <<'EOF'\n\n\n\nout.dat\n\nlogae\n"), std::string::npos);
}

TEST_F(RecordReplay, ASessionOfTheExtendedModeWithUndoAndAnEditedReadyTypedName) {
  Put("prices.dat", kPrices);
  const std::string saved =
      SessionAndReplay({"/x", "/iwrong.dat", "/c3", "/rrec.sh"},
                       "\n\x1bprices.dat\n\nout.dat\n\nlogae\nPRICE\nlnp\n\nundo\nscale\n2\nQUANT\nq2\n\nsave\n\n");
  EXPECT_EQ(WithoutTimes(saved.substr(0, saved.find("\r\n        PRICE"))),
            "! Saved by morvalix 1.7 on <time> from " + Path("prices.dat") + "\r\n! Q2 = SCALE(QUANT, 2)");
  EXPECT_EQ(WithoutTimes(Get("out.dat")), WithoutTimes(saved));
}

TEST_F(RecordReplay, ASessionThatReadFromTheKeyboard) {
  const std::string saved =
      SessionAndReplay({"/rrec.sh"}, "n\nX Y\n1 2\n3 4\n5 6\nEND\nout.dat\n\nlogae\nX\nlnx\n\nsave\n\n");
  EXPECT_EQ(saved.substr(0, 41), "            X            Y          LNX\r\n");
  EXPECT_EQ(Get("out.dat"), saved);
}

TEST_F(RecordReplay, ASessionThatSavedTwiceToTheNewFileThatSlashONamed) {
  Put("prices.dat", kPrices);
  const std::string pass = "\nprices.dat\n\n";  // from the file prices.dat, with its names
  // The second pass is asked to overwrite the file that the first one made, and agrees.
  const std::string saved = SessionAndReplay(
      {"/oout.dat", "/rrec.sh"},
      pass + "\n\nlogae\nPRICE\nlnp\n\nsave\ny\n" + pass + "out.dat\ny\n\nlogae\nQUANT\nlnq\n\nsave\n\n");
  EXPECT_EQ(saved.substr(0, 41), "        PRICE        QUANT          LNQ\r\n");
  EXPECT_EQ(Get("out.dat"), saved);
  const std::string script = Get("rec.sh");
  EXPECT_EQ(script.find("mv -f"), script.rfind("mv -f")) << "set aside once: " << script;
}

TEST_F(RecordReplay, AFileThatTheSessionOverwroteStaysWhereItIs) {
  Put("prices.dat", kPrices);
  Put("out.dat", "old\r\n");
  const std::string keys = "\nprices.dat\n\nout.dat\ny\n\nlogae\nPRICE\nlnp\n\nsave\n\n";
  const BinaryRun session = Morvalix({"/rrec.sh"}, keys);
  EXPECT_EQ(session.exit_code, 0) << session.output;
  const std::string saved = Get("out.dat");
  EXPECT_EQ(saved.substr(0, 41), "        PRICE        QUANT          LNP\r\n");
  EXPECT_EQ(Get("rec.sh").find("mv "), std::string::npos) << Get("rec.sh");
  const BinaryRun replay = RunBinary(Path("rec.sh"), dir_, {}, "");
  EXPECT_EQ(replay.exit_code, 0) << replay.output;
  EXPECT_NE(replay.output.find("OVERWRITE (N,y)? "), std::string::npos) << "asked as the session was";
  EXPECT_EQ(Get("out.dat"), saved);
  EXPECT_FALSE(Exists("out.dat~"));
}

// The lines that set the outputs aside, run by sh on names that the shell would otherwise take
// apart.
TEST_F(RecordReplay, TheSetAsideLinesRenameAndNeverDelete) {
  const std::string name = "it's $(touch x) `y` * out.dat";
  const struct {
    const char* name;
    const char* file;   // the file before, null when there is none
    const char* aside;  // the file with "~" before, null for none, "/" for a folder
    bool aside_name_taken;
    int exit_code;
    const char* output;  // what sh wrote, the full name given as <name>
    const char* file_after;
    const char* aside_after;
  } cases[] = {
      {"renamed, replacing an older copy", "new", "older", false, 0, "", nullptr, "new"},
      {"renamed", "new", nullptr, false, 0, "", nullptr, "new"},
      {"not there", nullptr, nullptr, false, 0, "", nullptr, nullptr},
      {"not there, an older copy left alone", nullptr, "older", false, 0, "", nullptr, "older"},
      {"the name with a tilde is a folder", "new", "/", false, 1, "CANNOT SET ASIDE <name>: <name>~ IS A DIRECTORY\n",
       "new", "/"},
      {"the name with a tilde is a data file of the session", "new", "input", true, 1,
       "CANNOT SET ASIDE <name>: <name>~ IS A DATA FILE OF THE SESSION\n", "new", "input"},
  };
  // What stands under a name: "/" for a folder, null for nothing.
  const auto found = [this](const std::string& file) -> std::optional<std::string> {
    struct stat st {};
    if (::stat(Path(file).c_str(), &st) != 0) return std::nullopt;
    return S_ISDIR(st.st_mode) ? "/" : Get(file);
  };
  const auto expected = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    morvalix::testing::RemoveTempFolder(dir_);
    ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
    if (c.file != nullptr) Put(name, c.file);
    if (c.aside != nullptr && std::string(c.aside) == "/") {
      ASSERT_EQ(::mkdir(Path(name + "~").c_str(), 0755), 0);
    } else if (c.aside != nullptr) {
      Put(name + "~", c.aside);
    }
    const std::vector<OutputToSetAside> outputs = {{Path(name), c.aside_name_taken}};
    const BinaryRun run = RunBinary("/bin/sh", dir_, {"-c", SetAsideLines(outputs)}, "");
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.output, std::regex_replace(c.output, std::regex("<name>"), Path(name)));
    EXPECT_EQ(found(name), expected(c.file_after));
    EXPECT_EQ(found(name + "~"), expected(c.aside_after));
    EXPECT_FALSE(Exists("x") || Exists("y")) << "no part of the name was run";
  }
  // A link is renamed itself, even one that points nowhere.
  morvalix::testing::RemoveTempFolder(dir_);
  ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
  ASSERT_EQ(::symlink("nowhere", Path(name).c_str()), 0);
  const std::vector<OutputToSetAside> link = {{Path(name), false}};
  EXPECT_EQ(RunBinary("/bin/sh", dir_, {"-c", SetAsideLines(link)}, "").exit_code, 0);
  struct stat st {};
  EXPECT_EQ(::lstat(Path(name + "~").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_FALSE(Exists(name));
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
