/*
 * Follows a session from its answers to a shell script that repeats it. A SessionRecord gathers
 * the answers and the askings left out, and gives key lines in the notation of KeystrokeLine.
 * RecordScript writes these as printf commands piped into the program; CheckRecordFile judges the
 * place for the script and WriteRecord puts it there. After the tests of the pieces, whole
 * sessions of the main loop run on fakes, and their records are typed into a second run that has
 * to end the same way. CreatedOutputs supplies the files that a replay must move out of the way
 * first.
 */
#include "driver/session_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/line_editor.h"
#include "dialogs/screen_colours.h"
#include "main_loop_program.h"
#include "platform/key_decoder.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::Dialog;
using testing::FakeFileSystem;
using testing::Program;

// The key codes that the stream console gives for `bytes`, as the bytes of a script of codes.
std::string KeyCodesOf(std::string_view bytes) {
  // One decoder takes the whole script, because a key can span several bytes: \x1b[A arrives in
  // three and is a single cursor key.
  KeyDecoder decoder;
  std::string codes;
  const auto take = [&codes](const DecodedKeys& keys) {
    for (const int code : keys.Codes()) codes += static_cast<char>(code);
  };
  for (const char c : bytes) take(decoder.Feed(static_cast<unsigned char>(c)));
  // An Esc at the very end could still be the start of a longer sequence. The timeout tells the
  // decoder that nothing follows, so that the held key comes out too.
  take(decoder.Timeout());
  return codes;
}

// The line depends on what the question offers. An answer equal to the ready-typed text needs no
// keys, and a different one usually begins with Esc to clear the field. An answer starting with [
// or O gets a Home (\x1b[H) after that Esc, because Esc and the character together would be read
// as the start of a key sequence.
TEST(KeystrokeLine, ReplayedAtItsQuestionGivesTheAnswer) {
  // To get a\nc.dat from a ready-typed a\nb.dat, the line break has to be kept: End, five
  // BackSpaces for b.dat, then c.dat. When the recall holds the text, \x1b[A fetches it first, and
  // one\ntwo becomes one\nt with two BackSpaces.
  const struct {
    const char* ready_typed;
    const char* recall;
    std::string answer;
    const char* line;
  } cases[] = {
      {"", "", "prices.dat", "prices.dat"},
      {"", "", "", ""},
      {"", "", "[x]", "[x]"},
      {"", "", "\x8e\x84 \xb0", "\xc3\x84\xc3\xa4 \xe2\x96\x91"},  // code page 437 as UTF-8
      {"prices.dat", "", "prices.dat", ""},
      {"prices.dat", "", "", "\x1b"},
      {"prices.dat", "", "other.dat", "\x1bother.dat"},
      {"prices.dat", "", "xprices.dat", "\x1bxprices.dat"},
      {"prices.dat", "", "[a].dat", "\x1b\x1b[H[a].dat"},
      {"prices.dat", "", "Out.dat", "\x1b\x1b[HOut.dat"},
      {"prices.dat", "", "\x8e.dat", "\x1b\xc3\x84.dat"},
      // Characters that no key types come from the text that the question offered.
      {"a\nb.dat", "", "a\nb.dat", ""},
      {"a\nb.dat", "", "a\nc.dat",
       "\x1b[F\x7f\x7f\x7f\x7f\x7f"
       "c.dat"},
      {"", "a\nb.dat", "a\nb.dat", "\x1b[A"},
      {"x.dat", "a\rb.dat", "a\rb.dat", "\x1b\x1b[A"},
      {"", "one\ntwo", "one\nt", "\x1b[A\x7f\x7f"},
      {"", "", std::string("no\x01key", 6), "no\x01key"},  // the bytes as they are: the script stays safe
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ready_typed) + " / " + c.recall + " -> " + c.answer);
    const std::string line = KeystrokeLine(c.answer, c.ready_typed, c.recall);
    EXPECT_EQ(line, c.line);
    // No key types this control character and no offered text contains it, so the case ends with
    // the comparison and is not replayed.
    if (line == "no\x01key") continue;
    Dialog replay;
    replay.console.TypeCodes(KeyCodesOf(line + "\n"));
    // AskLine takes the recall before the ready-typed text, the other way round from
    // KeystrokeLine. A swap would still compile.
    EXPECT_EQ(AskLine(replay.io, "INPUT FILE NAME? ", c.recall, c.ready_typed), c.answer);
    // A beep or a leftover key would mean that the line held a keystroke the question had no use
    // for, even if the answer came out right.
    EXPECT_EQ(replay.console.beeps, 0);
    EXPECT_EQ(replay.console.KeysLeft(), 0u);
  }
}

// The answer's bytes go into the line unchanged, but BackSpaces are counted in characters. In
// a\n日本 one \x7f removes 本, which has three bytes; three of them would take 日 and the line break
// as well.
TEST(KeystrokeLine, AUtf8AnswerIsTypedAsItsOwnBytes) {
  const struct {
    const char* ready_typed;
    const char* recall;
    const char* answer;
    const char* line;
  } cases[] = {
      {"", "", "łódź.dat", "łódź.dat"},
      {"łódź.dat", "", "łódź.dat", ""},
      {"old.dat", "", "€uro.dat", "\x1b€uro.dat"},
      {"", "a\nłó", "a\nł", "\x1b[A\x7f"},  // one BackSpace for ó, of two bytes
      {"a\n日本", "", "a\n日x", "\x1b[F\x7fx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(KeystrokeLine(c.answer, c.ready_typed, c.recall, TextEncoding::Utf8), c.line);
  }
}

// A record of a session to /home/user/rec.sh, a new file.
SessionRecord NewRecord() { return SessionRecord(RecordPlace{"/home/user/rec.sh", false, ""}, {}); }

// The offers of the first asking left out hold until the next answer, because the replay meets
// that question once, in its first form. So other.dat needs an Esc to clear prices.dat, although
// its own asking had an empty field. Taking the answer forgets the offers: the empty answer after
// it gives an empty line, not a lone Esc.
TEST(SessionRecord, AnAnswerAfterAnAskingLeftOutIsTypedWhereThatAskingStood) {
  SessionRecord record = NewRecord();
  record.AnswerTaken("n", "", "");
  record.AskingLeftOut("prices.dat", "");  // "?" at the ready-typed name: the help is left out
  record.AskingLeftOut("", "");            // a cancelled abort at the question asked again
  record.AnswerTaken("other.dat", "", "");
  record.AnswerTaken("", "", "");
  // This time the recall is remembered, so the answer is fetched with \x1b[A although AnswerTaken
  // is told of an empty recall.
  record.AskingLeftOut("", "a\nb");
  record.AnswerTaken("a\nb", "", "");
  record.AskingLeftOut("", "");
  // An abort is recorded as its two keys, Ctrl-C and Tab, on one line.
  record.AbortConfirmed();
  EXPECT_EQ(record.KeyLines(), (std::vector<std::string>{"n", "\x1bother.dat", "", "\x1b[A", "\x03\t"}));
}

// The replay's console is a full screen: a record keeps the waits of a full screen only.
TEST(SessionRecord, KeepsTheWaitsOfAFullScreen) {
  SessionRecord record = NewRecord();
  record.FullScreenWaitPassed();  // a full screen waits here: the replay is given an Enter
  // Until SmallWindowWaitEnded, answers and askings leave no trace in the record.
  record.SmallWindowWaitBegins();
  record.AnswerTaken("typed at a wait the replay never makes", "", "");
  record.AskingLeftOut("", "");
  record.SmallWindowWaitEnded();
  record.AnswerTaken("a", "", "");
  record.SmallWindowWaitBegins();
  record.AbortConfirmed();  // an abort ends the replay wherever it comes
  EXPECT_EQ(record.KeyLines(), (std::vector<std::string>{"", "a", "\x03\t"}));
}

// Within single quotes the shell leaves $, backquotes, backslashes and * alone. A single quote
// cannot stand there, so it becomes '\'': close, escaped quote, open again. The empty word needs
// its pair of quotes to remain a word.
TEST(ShellQuoted, EveryWordReadsBackAsItself) {
  EXPECT_EQ(ShellQuoted("/iprices.dat"), "'/iprices.dat'");
  EXPECT_EQ(ShellQuoted(""), "''");
  EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuoted("$(rm -rf ~) `x` \"y\" \\ *"), "'$(rm -rf ~) `x` \"y\" \\ *'");
}

// The text is read twice, by the shell inside single quotes and then by printf. Hence a quote
// becomes \047, a backslash \134, and % is doubled. Escapes have three octal digits, so that a
// digit following in the text cannot join them.
TEST(PrintfFormat, PlainAsciiWithEveryOtherByteEscaped) {
  EXPECT_EQ(PrintfFormat("logae\n"), "'logae\\n'");
  EXPECT_EQ(PrintfFormat(""), "''");
  EXPECT_EQ(PrintfFormat("it's 100% \\"), "'it\\047s 100%% \\134'");
  EXPECT_EQ(PrintfFormat("-x-"), "'\\055x-'") << "printf takes no option";
  EXPECT_EQ(PrintfFormat("\x1b[A\t\r\xc3\x84"), "'\\033[A\\011\\015\\303\\204'");
  EXPECT_EQ(PrintfFormat("$(x) `y` *;"), "'$(x) `y` *;'");
}

// A path with a slash is tied to the folder of the start, so that it can be found from another
// folder too. A leading ./ is dropped, ../ stays, and the root folder adds no second slash. A word
// without a slash gives the fixed name morvalix, whatever it was.
TEST(ProgramForRecord, TheProgramAsItWasStarted) {
  EXPECT_EQ(ProgramForRecord("/usr/bin/morvalix", "/home/user"), "/usr/bin/morvalix");
  EXPECT_EQ(ProgramForRecord("build/morvalix", "/home/user"), "/home/user/build/morvalix");
  EXPECT_EQ(ProgramForRecord("./morvalix", "/home/user"), "/home/user/morvalix");
  EXPECT_EQ(ProgramForRecord("../bin/morvalix", "/"), "/../bin/morvalix");
  EXPECT_EQ(ProgramForRecord("morvalix", "/home/user"), "morvalix") << "found on the PATH";
  EXPECT_EQ(ProgramForRecord("mvx", "/home/user"), "morvalix");
  EXPECT_EQ(ProgramForRecord("", "/home/user"), "morvalix");
}

// The words travel as positional parameters and reach the program through "$@", so a blank or
// quote does not split them. The command's third member comes out as /u words at the end. The key
// line -n shows why a first dash is escaped: printf could take it for an option.
TEST(RecordScript, RunsTheProgramOnTheKeysThroughAPipe) {
  const ReplayCommand command{"/opt/my tools/morvalix", {"/x", "/iit's.dat"}, {"/home/user/rec.sh"}};
  EXPECT_EQ(RecordScript(command, std::vector<std::string>{"", "EOF", "-n", "\x1b[A"}, "2026-12-22 10:04:31"),
            "#!/bin/sh\n"
            "# Recorded by morvalix 1.7 on 2026-12-22 10:04:31.\n"
            "# Run in the folder of the session, with its files as they were when it began, it repeats the "
            "session.\n"
            "set -- '/x' '/iit'\\''s.dat' '/u/home/user/rec.sh'\n"
            "{\n"
            "printf '\\n'\n"
            "printf 'EOF\\n'\n"
            "printf '\\055n\\n'\n"
            "printf '\\033[A\\n'\n"
            "} | '/opt/my tools/morvalix' \"$@\"\n");
}

// Command substitution strips newlines from the end of its output, which would turn a\nb\n into
// a\nb. The x printed after the word protects them and ${w%x} removes it again; the double x in
// morvalixx is the same guard.
TEST(RecordScript, AWordThatIsNotPlainAsciiIsPrintedIntoItsParameter) {
  const ReplayCommand command{"/opt/\xc3\xa4/morvalix", {"/x", "/ia\nb\n"}, {}};
  EXPECT_EQ(RecordScript(command, std::vector<std::string>{"save"}, "2026-12-22 10:04:31"),
            "#!/bin/sh\n"
            "# Recorded by morvalix 1.7 on 2026-12-22 10:04:31.\n"
            "# Run in the folder of the session, with its files as they were when it began, it repeats the "
            "session.\n"
            "set --\n"
            "set -- \"$@\" '/x'\n"
            "w=$(printf '/ia\\nb\\nx'); w=${w%x}\n"
            "set -- \"$@\" \"$w\"\n"
            "program=$(printf '/opt/\\303\\244/morvalixx'); program=${program%x}\n"
            "{\n"
            "printf 'save\\n'\n"
            "} | \"$program\" \"$@\"\n");
}

// The moves stand before the pipe because they add /u words to the parameters that "$@" passes on,
// and because the program has to find the output names free, as the session did. A failed mv ends
// the script before the program can write over the file. The -L test is needed because -e is false
// for a dangling link.
TEST(RecordScript, SetsAsideTheOutputsThatTheSessionCreatedBeforeItRunsTheProgram) {
  // The number says how many numbered copies the session saw. With 2, if ~1~ to ~3~ exist at the
  // replay, the loop hides ~3~ alone and stops at n=4; the file moves to ~4~, which is hidden too.
  const std::vector<OutputToSetAside> outputs = {{"/home/user/it's out.dat", 0}, {"/home/user/new.dat", 2}};
  const ReplayCommand command{"morvalix", {"/x"}, {}};
  EXPECT_EQ(RecordScript(command, std::vector<std::string>{"save"}, "2026-12-22 10:04:31", outputs),
            "#!/bin/sh\n"
            "# Recorded by morvalix 1.7 on 2026-12-22 10:04:31.\n"
            "# Run in the folder of the session, with its files as they were when it began, it repeats the "
            "session.\n"
            "set -- '/x'\n"
            "# Each output file that the session created is set aside first, under the first free name of\n"
            "# the form name.~1~, name.~2~, ...: nothing is replaced or deleted. The replay leaves the\n"
            "# names that the session did not see out of its folder listings (/u).\n"
            "f='/home/user/it'\\''s out.dat'\n"
            "n=1\n"
            "while [ -e \"$f.~$n~\" ] || [ -L \"$f.~$n~\" ]; do\n"
            "  set -- \"$@\" \"/u$f.~$n~\"\n"
            "  n=$((n + 1))\n"
            "done\n"
            "if [ -e \"$f\" ] || [ -L \"$f\" ]; then\n"
            "  mv -- \"$f\" \"$f.~$n~\" || exit 1\n"
            "  set -- \"$@\" \"/u$f.~$n~\"\n"
            "fi\n"
            "f='/home/user/new.dat'\n"
            "n=1\n"
            "while [ -e \"$f.~$n~\" ] || [ -L \"$f.~$n~\" ]; do\n"
            "  if [ \"$n\" -gt 2 ]; then set -- \"$@\" \"/u$f.~$n~\"; fi\n"
            "  n=$((n + 1))\n"
            "done\n"
            "if [ -e \"$f\" ] || [ -L \"$f\" ]; then\n"
            "  mv -- \"$f\" \"$f.~$n~\" || exit 1\n"
            "  set -- \"$@\" \"/u$f.~$n~\"\n"
            "fi\n"
            "{\n"
            "printf 'save\\n'\n"
            "} | 'morvalix' \"$@\"\n");
  EXPECT_EQ(SetAsideLines({}), "") << "a session that created no file sets nothing aside";
}

// Counting goes up from ~1~ and stops at the first gap: ~1~, ~2~ and the dangling link ~3~ count,
// ~4~ is free, so ~5~ is not reached and the number is 3. The script's while loop walks the names
// in the same way, so the two have to agree.
TEST(OutputsToSetAside, CountsTheNumberedNamesThatAreThere) {
  FakeFileSystem fs;
  fs.Add("/home/user/out.dat.~1~");
  fs.Add("/home/user/out.dat.~2~");
  fs.dangling_links.insert("/home/user/out.dat.~3~");
  fs.Add("/home/user/out.dat.~5~");
  fs.Add("/home/user/a.dat~");
  const std::vector<std::string> created = {"/home/user/out.dat", "/home/user/a.dat"};
  const std::vector<OutputToSetAside> outputs = OutputsToSetAside(fs, created);
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[0].path, "/home/user/out.dat");
  EXPECT_EQ(outputs[0].numbered, 3);
  EXPECT_EQ(outputs[1].path, "/home/user/a.dat");
  EXPECT_EQ(outputs[1].numbered, 0);
}

// An earlier record is known by how it begins, and a heading of 1.6 is accepted although the
// scripts here are headed 1.7. An empty file is taken too. With a refusal existed stays false even
// if a file is there, so refusal has to be looked at first.
TEST(CheckRecordFile, AnEarlierRecordOrANewNameIsTakenAnyOtherFileRefused) {
  const struct {
    const char* name;
    void (*arrange)(FakeFileSystem&);
    const char* refusal;
    bool existed;
  } cases[] = {
      {"a new name", [](FakeFileSystem&) {}, "", false},
      {"an earlier record",
       [](FakeFileSystem& fs) { fs.Add("/home/user/rec.sh", "#!/bin/sh\n# Recorded by morvalix 1.6 on x.\n"); }, "",
       true},
      {"an empty file", [](FakeFileSystem& fs) { fs.Add("/home/user/rec.sh"); }, "", true},
      {"a data file", [](FakeFileSystem& fs) { fs.Add("/home/user/rec.sh", "X Y\r\n1 2\r\n"); },
       "RECORD FILE /home/user/rec.sh IS NOT A RECORD", false},
      {"another shell script", [](FakeFileSystem& fs) { fs.Add("/home/user/rec.sh", "#!/bin/sh\nrm -rf /\n"); },
       "RECORD FILE /home/user/rec.sh IS NOT A RECORD", false},
      {"a file that may not be read",
       [](FakeFileSystem& fs) { fs.Add("/home/user/rec.sh", "#!/bin/sh\n# Recorded by morvalix ").readable = false; },
       "RECORD FILE /home/user/rec.sh IS NOT A RECORD", false},
      {"a folder", [](FakeFileSystem& fs) { fs.directories.insert("/home/user/rec.sh"); },
       "RECORD FILE /home/user/rec.sh CANNOT BE WRITTEN: Is a directory", false},
      {"a dangling link", [](FakeFileSystem& fs) { fs.dangling_links.insert("/home/user/rec.sh"); },
       "RECORD FILE /home/user/rec.sh CANNOT BE WRITTEN: Dangling symbolic link", false},
      {"a FIFO", [](FakeFileSystem& fs) { fs.Add("/home/user/rec.sh").fifo = true; },
       "RECORD FILE /home/user/rec.sh CANNOT BE WRITTEN: Not a regular file", false},
      {"a device", [](FakeFileSystem& fs) { fs.Add("/home/user/rec.sh").device = true; },
       "RECORD FILE /home/user/rec.sh CANNOT BE WRITTEN: Not a regular file", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem fs;
    c.arrange(fs);
    // A copy, so that the comparison below shows that the check changed neither the number of
    // files nor their contents.
    const auto before = fs.files;
    const RecordPlace place = CheckRecordFile(fs, "/home/user/rec.sh");
    EXPECT_EQ(place.refusal, c.refusal);
    EXPECT_EQ(place.existed, c.existed);
    EXPECT_EQ(fs.files.size(), before.size()) << "nothing written";
    for (const auto& [path, file] : before) EXPECT_EQ(fs.files[path].content, file.content);
  }
}

TEST(WriteRecord, AsAProgramWithTheSafeSave) {
  Dialog d;
  FakeFileSystem fs;
  EXPECT_TRUE(WriteRecord(d.console, fs, "/home/user/rec.sh", "#!/bin/sh\n", {}));
  EXPECT_EQ(fs.programs, (std::vector<std::string>{"/home/user/rec.sh"}));
  EXPECT_EQ(fs.files["/home/user/rec.sh"].content, "#!/bin/sh\n");
  EXPECT_EQ(d.console.Text(), "");
}

// Three ways to hit a data file: its own path, a link that leads to it, and an output that is
// listed but not on the disk, where the refusal cannot rest on finding a file.
TEST(WriteRecord, NeverOverADataFileOfTheSession) {
  Dialog d;
  FakeFileSystem fs;
  fs.Add("/home/user/prices.dat", "X\r\n1\r\n");
  fs.Link("/home/user/link.dat", "/home/user/prices.dat");
  const std::vector<std::string> data_files = {"/home/user/out.dat", "/home/user/prices.dat"};
  for (const std::string record : {"/home/user/prices.dat", "/home/user/link.dat", "/home/user/out.dat"}) {
    SCOPED_TRACE(record);
    d.console.beeps = 0;
    EXPECT_FALSE(WriteRecord(d.console, fs, record, "#!/bin/sh\n", data_files));
    // The console keeps the text of the earlier passes, so the newest message is sought from the
    // end, in the last row but one.
    EXPECT_EQ(d.console.Rows()[d.console.Rows().size() - 2],
              "RECORD " + record + " NOT WRITTEN: IT IS A DATA FILE OF THE SESSION");
    EXPECT_EQ(d.console.beeps, 1);
  }
  EXPECT_TRUE(fs.programs.empty());
  EXPECT_EQ(fs.files["/home/user/prices.dat"].content, "X\r\n1\r\n");
}

// The faults strike at different moments: at the open, at position 4 of the ten-byte script, and
// at the close, when the bytes have been written. The report is the same for the four cases.
TEST(WriteRecord, AFailureIsReported) {
  const struct {
    const char* name;
    void (*arrange)(FakeFileSystem&);
  } cases[] = {
      {"refused", [](FakeFileSystem& fs) { fs.output_refusals["/home/user/rec.sh"] = OpenFailure::AccessDenied; }},
      {"a folder", [](FakeFileSystem& fs) { fs.directories.insert("/home/user/rec.sh"); }},
      {"a write fails", [](FakeFileSystem& fs) { fs.default_fail_write_at = 4; }},
      {"the close fails", [](FakeFileSystem& fs) { fs.Add("/home/user/rec.sh", "old").fail_close = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    FakeFileSystem fs;
    c.arrange(fs);
    EXPECT_FALSE(WriteRecord(d.console, fs, "/home/user/rec.sh", "#!/bin/sh\n", {}));
    EXPECT_EQ(d.console.Text(), "RECORD /home/user/rec.sh NOT WRITTEN\n");
    EXPECT_EQ(d.console.beeps, 1);
    const auto in_place = fs.files.find("/home/user/rec.sh");
    EXPECT_TRUE(in_place == fs.files.end() || in_place->second.content != "#!/bin/sh\n") << "nothing put in place";
  }
}

// A session of the main loop on fakes in the extended mode, with prices.dat ready typed, taken
// down by a SessionRecord.
struct RecordedProgram : Program {
  // The listener is the address of this object's own member, so the object has to stay where it
  // was built; a copy would still report to the first one's record.
  explicit RecordedProgram(std::string_view typing) : Program(typing) {
    io.mode = ExtendedMode;
    io.listener = &record;
  }
  SessionRecord record = NewRecord();
};

TEST(SessionRecord, TheRecordOfASessionRepeatsIt) {
  // The x after <CtrlC> is the key that turns the abort down, not part of the name. The name
  // accepted is therefore the ready-typed prices.dat, and the second key line is empty.
  RecordedProgram session(
      "<Enter><Esc>?<Enter><CtrlC>xprices.dat<Enter>?<Enter><Enter>out.dat<Enter>?<Enter><Enter>?<Enter>"
      "logae<Enter>price<Enter>?<Enter>lnp<Enter>y<Enter>undo<Enter>undo<Enter>"
      "scale<Enter>?<Enter>1.5<Enter>quant<Enter>q<Enter><Enter>save<Enter><Enter>");
  EXPECT_EQ(session.Run(), LoopEnd::Normal);
  ASSERT_NE(session.Saved("/home/user/out.dat"), nullptr) << session.console.Text();
  // Help must have appeared here, or its absence from the replay below would prove nothing.
  ASSERT_NE(session.console.TextInColour(HelpColour), "");
  // The help requests and the cancelled abort are left out; the name accepted after them is the
  // ready-typed one, which the replay accepts with Enter.
  const std::vector<std::string> keys = {"",     "",     "",      "out.dat", "",      "logae", "price", "lnp",  "y",
                                         "undo", "undo", "scale", "1.5",     "quant", "q",     "",      "save", ""};
  EXPECT_EQ(session.record.KeyLines(), keys);

  std::string script;
  for (const std::string& line : keys) script += line + "\n";
  RecordedProgram replay("");
  // The key lines are raw bytes and not the <Enter> notation of the constructor, so they go
  // through the decoder.
  replay.console.TypeCodes(KeyCodesOf(script));
  EXPECT_EQ(replay.Run(), LoopEnd::Normal);
  ASSERT_NE(replay.Saved("/home/user/out.dat"), nullptr) << replay.console.Text();
  EXPECT_EQ(*replay.Saved("/home/user/out.dat"), *session.Saved("/home/user/out.dat"));
  EXPECT_EQ(replay.record.KeyLines(), keys);
  EXPECT_EQ(replay.console.TextInColour(HelpColour), "");
  EXPECT_EQ(replay.console.KeysLeft(), 0u);
}

TEST(SessionRecord, AConfirmedAbortEndsTheReplayAsItEndedTheSession) {
  RecordedProgram session("<Enter><Enter><Enter>out.dat<Enter><CtrlC><Tab>");
  EXPECT_EQ(session.Run(), LoopEnd::Stopped);
  EXPECT_EQ(session.record.KeyLines(), (std::vector<std::string>{"", "", "", "out.dat", "\x03\t"}));
  RecordedProgram replay("");
  // The last newline is the one the script puts after each key line. The abort has already ended
  // the loop, so it may stay unread.
  replay.console.TypeCodes(KeyCodesOf("\n\n\nout.dat\n\x03\t\n"));
  EXPECT_EQ(replay.Run(), LoopEnd::Stopped);
  EXPECT_EQ(replay.console.Text(), session.console.Text());
}

// A file counts as created when its name was free at the choice and a save to it then succeeded.
// Overwriting an older file, leaving with break and a failed save each miss one of the two. A
// second save over the session's own file neither removes it from the list nor lists it twice.
TEST(CreatedOutputs, TheFilesThatASaveMadeWhereNoneWasWhenTheyWereChosen) {
  const std::string out = "/home/user/out.dat";
  const std::string read = "<Enter><Enter><Enter>";                     // prices.dat, names in the file
  const std::string again = "y<Enter><Enter>prices.dat<Enter><Enter>";  // the next pass reads it again
  const struct {
    const char* name;
    std::string typing;
    void (*prepare)(Program&);
    std::vector<std::string> created;
  } cases[] = {
      {"a new file saved", read + "out.dat<Enter><Enter>save<Enter><Enter>", nullptr, {out}},
      {"an existing file overwritten",
       read + "out.dat<Enter>y<Enter><Enter>save<Enter><Enter>",
       [](Program& p) { p.fs.Add("/home/user/out.dat", "old"); },
       {}},
      {"a new file that no save wrote", read + "out.dat<Enter><Enter>break<Enter><Enter>", nullptr, {}},
      {"chosen new twice, saved the second time",
       read + "out.dat<Enter><Enter>break<Enter>" + again + "out.dat<Enter><Enter>save<Enter><Enter>",
       nullptr,
       {out}},
      {"saved, then saved over after the overwrite question",
       read + "out.dat<Enter><Enter>save<Enter>" + again + "out.dat<Enter>y<Enter><Enter>save<Enter><Enter>",
       nullptr,
       {out}},
      {"a save that failed, then another file",
       read + "out.dat<Enter><Enter>save<Enter>good.dat<Enter>save<Enter><Enter>",
       [](Program& p) { p.fs.fail_new_write_at["/home/user/out.dat"] = 30; },
       {"/home/user/good.dat"}},
      {"the name given with /o",
       read + "<Enter><Enter>save<Enter><Enter>",
       [](Program& p) { p.state.FileTexts.OutputNamePrefill = p.state.FileTexts.OutputNameRecall = "out.dat"; },
       {out}},
      {"a device", read + "nul<Enter><Enter>save<Enter><Enter>", nullptr, {}},
      {"the screen", read + "<Enter><Enter>save<Enter><Enter>", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(c.typing);
    SessionRecord record = NewRecord();
    p.io.listener = &record;
    if (c.prepare) c.prepare(p);
    EXPECT_EQ(p.Run(), LoopEnd::Normal) << p.console.Text();
    EXPECT_EQ(record.CreatedOutputs(), c.created);
    // A question more or fewer than expected would shift the later answers, and leftover keys are
    // one sign of that.
    EXPECT_EQ(p.console.KeysLeft(), 0u) << p.console.Text();
  }
}

}  // namespace
}  // namespace morvalix
