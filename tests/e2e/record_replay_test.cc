// The record of a session (/r) through the built morvalix: the script it writes, run in the same
// folder on the same input, repeats the session and saves the same bytes, but for the time in
// the history row of the extended mode; whatever the answers and names hold, it runs nothing else
// and replaces nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/session_record.h"
#include "e2e/screen_line.h"
#include "support/process_run.h"
#include "support/record_keys.h"
#include "support/scratch_folder.h"
#include "support/shell_word.h"

namespace {

using morvalix::OutputToSetAside;
using morvalix::RecordScript;
using morvalix::ReplayCommand;
using morvalix::SetAsideLines;
using morvalix::e2e::ScreenLine;
using morvalix::testing::FolderEntries;
using morvalix::testing::ProcessRun;
using morvalix::testing::RecordedKeys;
using morvalix::testing::RunProgram;

const std::string kPrices = "PRICE QUANT\r\n10 5\r\n20 4\r\n40 2\r\n";

// How often `part` stands in `text`.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The names in `folder`, read directly: names of any bytes will do.
std::set<std::string> Names(const std::string& folder) { return FolderEntries(folder); }

class RecordReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    dir_ = folder_.path();
  }

  std::string Path(const std::string& name) const { return folder_.Path(name); }
  void Put(const std::string& name, const std::string& bytes) const { folder_.Put(name, bytes); }
  std::string Get(const std::string& name) const { return folder_.Get(name); }
  bool Exists(const std::string& name) const { return folder_.Exists(name); }
  ProcessRun Morvalix(const std::vector<std::string>& arguments, const std::string& keys) const {
    return RunProgram(MORVALIX_BINARY, dir_, arguments, keys);
  }

  // Runs the session, then its record as a program in the same folder, where the out.dat that
  // the session created is still there (and an older out.dat.~1~ too): the record sets out.dat
  // aside as out.dat.~2~ and the replay saves it again, asked nothing that the session was not
  // asked. The saved bytes of the session.
  std::string SessionAndReplay(const std::vector<std::string>& arguments, const std::string& keys) {
    const ProcessRun session = Morvalix(arguments, keys);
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
    EXPECT_NE(script.find("\n} | '" + std::string(MORVALIX_BINARY) + "' \"$@\"\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\nf=" + morvalix::testing::ShellWord(Path("out.dat")) + "\n"), std::string::npos) << script;
    EXPECT_EQ(RecordedKeys(script), keys);

    Put("out.dat.~1~", "an older copy\n");
    const ProcessRun replay = RunProgram(Path("rec.sh"), dir_, {}, "");
    EXPECT_EQ(replay.exit_code, 0) << replay.output;
    EXPECT_EQ(Count(replay.output, "OVERWRITE (N,y)? "), Count(session.output, "OVERWRITE (N,y)? ")) << replay.output;
    EXPECT_EQ(Get("out.dat.~1~"), "an older copy\n") << "nothing is replaced";
    EXPECT_EQ(Get("out.dat.~2~"), saved) << "the session's output is set aside, never deleted";
    EXPECT_EQ(Get("rec.sh"), script) << "the replay runs without /r and leaves the record as it was";
    return saved;
  }

  morvalix::testing::ScratchFolder folder_{"morvalix-record-"};
  std::string dir_;
};

// The date and time of the history row put in words.
std::string WithoutTimes(const std::string& text) {
  return std::regex_replace(text, std::regex("on [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"), "on <time>");
}

TEST_F(RecordReplay, ASessionOfTheStandardModeWithAHelpRequest) {
  Put("it's.dat", kPrices);
  const std::string saved =
      SessionAndReplay({"/iit's.dat", "/rrec.sh"}, "\n\n\nout.dat\n\nlogae\nPRICE\nlnp\n\nsave\n\n");
  EXPECT_EQ(saved.substr(0, 41), "        PRICE        QUANT          LNP\r\n");
  EXPECT_EQ(Get("out.dat"), saved);
  EXPECT_NE(Get("rec.sh").find("\nset -- '/iit'\\''s.dat' '/u" + Path("rec.sh") + "'\n"), std::string::npos);
}

TEST_F(RecordReplay, AHelpRequestIsLeftOut) {
  Put("prices.dat", kPrices);
  ASSERT_EQ(Morvalix({"/iprices.dat", "/rrec.sh"}, "\n\n\nout.dat\n?\n\nbreak\n\n").exit_code, 0);
  EXPECT_EQ(RecordedKeys(Get("rec.sh")), "\n\n\nout.dat\n\nbreak\n\n");
}

TEST_F(RecordReplay, ASessionOfTheExtendedModeWithUndoAndAnEditedReadyTypedName) {
  Put("prices.dat", kPrices);
  const std::string saved =
      SessionAndReplay({"/x", "/iwrong.dat", "/c3", "/rrec.sh"},
                       "\n\x1bprices.dat\n\nout.dat\n\nlogae\nPRICE\nlnp\n\nundo\nscale\n2\nQUANT\nq2\n\nsave\n\n");
  EXPECT_EQ(WithoutTimes(saved.substr(0, saved.find("\r\n        PRICE"))),
            "! Saved by morvalix 1.7 on <time> from " + Path("prices.dat") + "\r\n! q2 = SCALE(QUANT, 2)");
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
  EXPECT_EQ(Count(Get("rec.sh"), "mv --"), 1) << "set aside once: " << Get("rec.sh");
}

TEST_F(RecordReplay, AFileThatTheSessionOverwroteStaysWhereItIs) {
  Put("prices.dat", kPrices);
  Put("out.dat", "old\r\n");
  const std::string keys = "\nprices.dat\n\nout.dat\ny\n\nlogae\nPRICE\nlnp\n\nsave\n\n";
  const ProcessRun session = Morvalix({"/rrec.sh"}, keys);
  EXPECT_EQ(session.exit_code, 0) << session.output;
  const std::string saved = Get("out.dat");
  EXPECT_EQ(saved.substr(0, 41), "        PRICE        QUANT          LNP\r\n");
  EXPECT_EQ(Get("rec.sh").find("mv "), std::string::npos) << Get("rec.sh");
  const ProcessRun replay = RunProgram(Path("rec.sh"), dir_, {}, "");
  EXPECT_EQ(replay.exit_code, 0) << replay.output;
  EXPECT_NE(replay.output.find("OVERWRITE (N,y)? "), std::string::npos) << "asked as the session was";
  EXPECT_EQ(Get("out.dat"), saved);
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"out.dat", "prices.dat", "rec.sh"}));
}

// A session that lists its folder: the record and the files that its replays set aside would
// lengthen the listing past a page, and the extra pause would take the next answer.
TEST_F(RecordReplay, TheReplayListsTheFolderAsTheSessionDid) {
  Put("prices.dat", kPrices);
  // With "." and "..", 79 entries: one short of the page of a full screen.
  for (int i = 0; i < 76; ++i) Put("f" + std::to_string(100 + i), "");
  const std::string keys = "\nnone.dat\ny\n\n0\n\n\nprices.dat\n\nout.dat\n\nlogae\nPRICE\nlnp\n\nsave\n\n";
  const ProcessRun session = Morvalix({"/rrec.sh"}, keys);
  ASSERT_EQ(session.exit_code, 2) << "none.dat was refused: " << session.output;
  ASSERT_EQ(Count(session.output, "Return to continue"), 0) << session.output;
  const std::string saved = Get("out.dat");
  ASSERT_NE(saved, "") << session.output;
  for (int replay = 1; replay <= 3; ++replay) {
    SCOPED_TRACE(replay);
    const ProcessRun run = RunProgram(Path("rec.sh"), dir_, {}, "");
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_EQ(Count(run.output, "Return to continue"), 0) << run.output;
    EXPECT_NE(run.output.find("\n  77 files, 2 directories"), std::string::npos) << run.output;
    EXPECT_EQ(Get("out.dat"), saved);
    EXPECT_EQ(Get("out.dat.~" + std::to_string(replay) + "~"), saved);
  }
}

// The lines that set the outputs aside, run by sh on names that the shell would otherwise take
// apart: what they leave in the folder, and the /u switches they add to the parameters.
TEST_F(RecordReplay, TheSetAsideLinesRenameToAFreeNumberedName) {
  const std::string name = "it's $(touch x) `y` * -out.dat";
  const struct {
    const char* name;
    bool file;                       // the output is there
    std::vector<std::string> there;  // numbered names there before ("/" ends a folder's)
    int seen;                        // the numbered names that the session saw
    std::vector<std::string> after;  // the names in the folder after
    std::vector<int> unlisted;       // the numbers that the replay leaves out of its listings
  } cases[] = {
      {"renamed", true, {}, 0, {".~1~"}, {1}},
      {"not there", false, {}, 0, {}, {}},
      {"after two older copies", true, {".~1~", ".~2~"}, 0, {".~1~", ".~2~", ".~3~"}, {1, 2, 3}},
      {"after copies that the session saw", true, {".~1~", ".~2~"}, 2, {".~1~", ".~2~", ".~3~"}, {3}},
      {"past a folder of the name", true, {".~1~/"}, 0, {".~1~/", ".~2~"}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
    if (c.file) Put(name, "new");
    for (const std::string& suffix : c.there) {
      if (suffix.back() == '/') {
        ASSERT_EQ(::mkdir(Path(name + suffix.substr(0, suffix.size() - 1)).c_str(), 0755), 0);
      } else {
        Put(name + suffix, "older");
      }
    }
    const std::vector<OutputToSetAside> outputs = {{Path(name), c.seen}};
    const std::string show = SetAsideLines(outputs) + "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n";
    const ProcessRun run = RunProgram("/bin/sh", dir_, {"-c", show}, "");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    std::string unlisted;
    for (const int n : c.unlisted) unlisted += "/u" + Path(name) + ".~" + std::to_string(n) + "~\n";
    EXPECT_EQ(run.output, unlisted);
    std::set<std::string> after;
    for (const std::string& suffix : c.after) after.insert(name + suffix.substr(0, suffix.find('/')));
    EXPECT_EQ(Names(dir_), after);
    if (c.file) {
      EXPECT_EQ(Get(name + c.after.back()), "new");
    }
    for (const std::string& suffix : c.there) {
      if (suffix.back() != '/') {
        EXPECT_EQ(Get(name + suffix), "older");
      }
    }
  }
  // A link is renamed itself, even one that points nowhere.
  std::filesystem::remove_all(dir_);
  ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
  ASSERT_EQ(::symlink("nowhere", Path(name).c_str()), 0);
  const std::vector<OutputToSetAside> link = {{Path(name), 0}};
  EXPECT_EQ(RunProgram("/bin/sh", dir_, {"-c", SetAsideLines(link)}, "").exit_code, 0);
  struct stat st {};
  EXPECT_EQ(::lstat(Path(name + ".~1~").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_FALSE(Exists(name));
}

// Records of random bytes, run by sh and by bash: the program that the record names reads
// exactly the recorded keys and parameters, and nothing else runs and no other file appears.
TEST_F(RecordReplay, WhateverTheAnswersAndNamesHoldTheScriptRunsOnlyTheReplay) {
  std::mt19937 random(20270104);
  const auto bytes = [&random](std::size_t most, bool slash) {
    std::string text;
    for (std::size_t n = std::uniform_int_distribution<std::size_t>(0, most)(random); n > 0; --n) {
      // Often one of the bytes that mean something to sh, printf or a here-document.
      static constexpr char kTricky[] = "'\"\\`$(){};&|<>*?[]~-%\n\r\t #!EOF";
      char c = std::uniform_int_distribution<int>(0, 1)(random) != 0
                   ? kTricky[std::uniform_int_distribution<std::size_t>(0, sizeof kTricky - 2)(random)]
                   : static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
      if (!slash && c == '/') c = '_';
      text += c;
    }
    return text;
  };
  std::vector<std::string> shells = {"/bin/sh"};
  if (::access("/bin/bash", X_OK) == 0) shells.push_back("/bin/bash");
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove_all(dir_);
    ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
    // The program: a script in a folder of a random name that writes down what it was given.
    const std::string bin = Path("bin" + bytes(12, false));
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    const std::string program = bin + "/prog" + bytes(8, false);
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > args.out\ncat > keys.out\n";
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);

    ReplayCommand command{program, {}, {}};
    for (int i = std::uniform_int_distribution<int>(0, 4)(random); i > 0; --i)
      command.parameters.push_back(bytes(16, true));
    if (round % 2 == 0) command.unlisted.push_back(Path("rec" + bytes(8, false)));
    std::vector<std::string> lines;
    for (int i = std::uniform_int_distribution<int>(0, 8)(random); i > 0; --i) lines.push_back(bytes(24, true));
    // An output that the session created, there again: set aside under its first numbered name.
    const std::string output = "out" + bytes(10, false);
    Put(output, "saved");
    const std::vector<OutputToSetAside> outputs = {{Path(output), 0}};
    const std::string script = RecordScript(command, lines, "2027-01-04 12:00:00", outputs);
    for (const unsigned char c : script) ASSERT_TRUE(c == '\n' || (c >= 32 && c < 127)) << "plain ASCII: " << script;

    for (std::size_t s = 0; s < shells.size(); ++s) {
      SCOPED_TRACE(shells[s]);
      if (s > 0) {
        // Back to the folder as it was: the output in its place.
        ASSERT_EQ(std::rename(Path(output + ".~1~").c_str(), Path(output).c_str()), 0);
        ::unlink(Path("args.out").c_str());
        ::unlink(Path("keys.out").c_str());
      }
      const std::set<std::string> before = Names(dir_);
      const ProcessRun run = RunProgram(shells[s], dir_, {"-c", script}, "");
      EXPECT_EQ(run.exit_code, 0) << run.output;
      EXPECT_EQ(run.output, "");
      std::string keys;
      for (const std::string& line : lines) keys += line + "\n";
      EXPECT_EQ(Get("keys.out"), keys);
      std::string args;
      for (const std::string& parameter : command.parameters) args += parameter + '\0';
      for (const std::string& name : command.unlisted) args += "/u" + name + '\0';
      args += "/u" + Path(output) + ".~1~" + '\0';
      EXPECT_EQ(Get("args.out"), args);
      std::set<std::string> expected = before;
      expected.erase(output);
      expected.insert({output + ".~1~", "args.out", "keys.out"});
      EXPECT_EQ(Names(dir_), expected);
    }
  }
}

TEST_F(RecordReplay, AConfirmedAbortEndsTheReplayTheSameWay) {
  Put("prices.dat", kPrices);
  const ProcessRun session = Morvalix({"/iprices.dat", "/rrec.sh"}, "\n\n\nout.dat\n\x03\t");
  EXPECT_EQ(session.exit_code, 0) << session.output;
  const ProcessRun replay = RunProgram(Path("rec.sh"), dir_, {}, "");
  EXPECT_EQ(replay.exit_code, 0) << replay.output;
  EXPECT_NE(replay.output.find("You requested program abort\nPress TAB to confirm, any other key to cancel\n DATE: "),
            std::string::npos)
      << replay.output;
}

// The record file is checked before anything else happens: a place that cannot take it, or a
// file that is not a record, ends the program at once, and nothing is written anywhere.
TEST_F(RecordReplay, ARecordFileThatCannotTakeTheRecordIsRefusedAtTheStart) {
  Put("prices.dat", kPrices);
  Put("notes.txt", "my notes\n");
  ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("nowhere", Path("dangling").c_str()), 0);
  const struct {
    std::string record;
    std::string message;
  } cases[] = {
      {"folder", "RECORD FILE " + Path("folder") + " CANNOT BE WRITTEN: Is a directory"},
      {"missing/rec.sh", "RECORD FILE " + Path("missing/rec.sh") + " CANNOT BE WRITTEN: No such file or directory"},
      {"notes.txt/rec.sh", "RECORD FILE " + Path("notes.txt/rec.sh") + " CANNOT BE WRITTEN: Not a directory"},
      {"fifo", "RECORD FILE " + Path("fifo") + " CANNOT BE WRITTEN: Not a regular file"},
      {"/dev/full", "RECORD FILE /dev/full CANNOT BE WRITTEN: Not a regular file"},
      {"dangling", "RECORD FILE " + Path("dangling") + " CANNOT BE WRITTEN: Dangling symbolic link"},
      {"notes.txt", "RECORD FILE " + Path("notes.txt") + " IS NOT A RECORD"},
      {"prices.dat", "RECORD FILE " + Path("prices.dat") + " IS NOT A RECORD"},
      {MORVALIX_BINARY, "RECORD FILE " + std::string(MORVALIX_BINARY) + " IS NOT A RECORD"},
  };
  const std::set<std::string> before = Names(dir_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    const ProcessRun run = Morvalix({"/x", "/iprices.dat", "/r" + c.record}, "\n\n\nout.dat\n\nbreak\n\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, ScreenLine(c.message) + "\n\a") << "before the banner, nothing else";
    EXPECT_EQ(Names(dir_), before);
  }
  EXPECT_EQ(Get("notes.txt"), "my notes\n");
}

TEST_F(RecordReplay, AFolderThatTheUserMayNotWriteIsRefusedAtTheStart) {
  const morvalix::testing::ScratchFolder folder("morvalix-record-shared-", morvalix::testing::ScratchUse::kWithNobody);
  ASSERT_TRUE(folder.made());
  const std::string& shared = folder.path();
  ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);
  const ProcessRun run = RunProgram(MORVALIX_BINARY, shared, {"/rrec.sh"}, "n\n", /*as_nobody=*/true);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, ScreenLine("RECORD FILE " + shared + "/rec.sh CANNOT BE WRITTEN: Permission denied") + "\n\a");
  EXPECT_TRUE(Names(shared).empty());
}

TEST_F(RecordReplay, AnEarlierRecordIsReplacedAndTheHomeFolderNamedUnderX) {
  Put("prices.dat", kPrices);
  ASSERT_EQ(Morvalix({"/iprices.dat", "/rrec.sh"}, "\n\n\n\n\nbreak\n\n").exit_code, 0);
  const ProcessRun again = Morvalix({"/iprices.dat", "/rrec.sh"}, "\n\n\n\n\nbreak\nn\n");
  EXPECT_EQ(again.exit_code, 0) << again.output;
  EXPECT_EQ(RecordedKeys(Get("rec.sh")), "\n\n\n\n\nbreak\nn\n");
  EXPECT_EQ(Get("rec.sh").find("/u"), std::string::npos) << "the record was there when the session began";

  const morvalix::testing::ScratchFolder home("morvalix-home-");
  ASSERT_TRUE(home.made());
  // The data file by its name in the current folder: its full path may not fit the answer line.
  const std::string keys = "\nprices.dat\n\n\n\nbreak\n\n";
  morvalix::testing::Launch launch;
  launch.program = MORVALIX_BINARY;
  launch.folder = dir_;
  launch.arguments = {"/x", "/r~/x.sh"};
  launch.input = keys;
  launch.environment = {"HOME=" + home.path()};
  const ProcessRun x = morvalix::testing::RunProcess(launch);
  EXPECT_EQ(x.exit_code, 0) << x.output;
  EXPECT_EQ(RecordedKeys(home.Get("x.sh")), keys);
}

}  // namespace
