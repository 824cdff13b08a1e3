/*
 * Checks that the answers of a session can be written as a shell script that repeats it. A
 * SessionRecord attached to the main loop turns each accepted answer into a line of keys, leaving
 * out help requests and cancelled aborts. RecordScript puts these lines into a here-document for
 * the program, after commands that move away the files the session created. WriteRecord saves the
 * script, but not over a data file of the session. The later tests close the circle: they feed
 * recorded keys to a second program and compare what it does with the first.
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
  // The decoder keeps its state between bytes, so one decoder must see the whole text in order; a
  // key sent as several bytes would otherwise fall apart.
  KeyDecoder decoder;
  std::string codes;
  const auto take = [&codes](const DecodedKeys& keys) {
    for (const int code : keys.Codes()) codes += static_cast<char>(code);
  };
  // The cast matters for the bytes of UTF-8 characters, which are negative where char is signed.
  for (const char c : bytes) take(decoder.Feed(static_cast<unsigned char>(c)));
  // Fetches what the decoder still holds back at the end, such as a final ESC that could have
  // begun a longer key sequence.
  take(decoder.Timeout());
  return codes;
}

// The recorded line depends on what stood ready typed. If the answer equals that text, the line is
// empty and Enter accepts it; otherwise ESC clears the text and the answer is typed in full, even
// when it only adds a letter in front. An answer beginning with [ or O gets the Home sequence
// after the ESC, because ESC [ and ESC O introduce terminal key sequences and would swallow the
// letter. Without ready-typed text no ESC is needed, so [x] stays as it is.
TEST(KeystrokeLine, ReplayedAtItsQuestionGivesTheAnswer) {
  const struct {
    const char* ready_typed;
    const char* answer;
    const char* line;
  } cases[] = {
      {"", "prices.dat", "prices.dat"},
      {"", "", ""},
      {"", "[x]", "[x]"},
      {"", "\x8e\x84 \xb0", "\xc3\x84\xc3\xa4 \xe2\x96\x91"},  // code page 437 as UTF-8
      {"prices.dat", "prices.dat", ""},
      {"prices.dat", "", "\x1b"},
      {"prices.dat", "other.dat", "\x1bother.dat"},
      {"prices.dat", "xprices.dat", "\x1bxprices.dat"},
      {"prices.dat", "[a].dat", "\x1b\x1b[H[a].dat"},
      {"prices.dat", "Out.dat", "\x1b\x1b[HOut.dat"},
      {"prices.dat", "\x8e.dat", "\x1b\xc3\x84.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ready_typed) + " -> " + c.answer);
    const std::string line = KeystrokeLine(c.answer, c.ready_typed);
    EXPECT_EQ(line, c.line);
    Dialog replay;
    // Goes through the key decoder as terminal input would, so a line that looks right but decodes
    // to other keys fails here.
    replay.console.TypeCodes(KeyCodesOf(line + "\n"));
    EXPECT_EQ(AskLine(replay.io, "INPUT FILE NAME? ", "", c.ready_typed), c.answer);
    EXPECT_EQ(replay.console.beeps, 0);
    // A key left over would become part of the answer to the next question.
    EXPECT_EQ(replay.console.KeysLeft(), 0u);
  }
}

// The replay sees the first asking of a question, not the repeated ones. The name question first
// stood with prices.dat ready typed, so other.dat needs an ESC in front although its own asking
// began empty. The two askings left out count as one, with the text of the first, and an accepted
// answer ends the effect: the empty answer after it is recorded as an empty line.
TEST(SessionRecord, AnAnswerAfterAnAskingLeftOutIsTypedWhereThatAskingStood) {
  SessionRecord record;
  record.Accepted("n", "");
  record.LeftOut("prices.dat");  // "?" at the ready-typed name: the help is left out
  record.LeftOut("");            // a cancelled abort at the question asked again
  record.Accepted("other.dat", "");
  record.Accepted("", "");
  record.LeftOut("");
  // A confirmed abort becomes a line of its own, Ctrl+C and Tab, standing in for the answer that
  // was never given.
  record.AbortConfirmed();
  EXPECT_EQ(record.KeyLines(), (std::vector<std::string>{"n", "\x1bother.dat", "", "\x03\t"}));
}

// Between single quotes the shell takes each character literally except the quote itself. A quote
// inside a word therefore closes the quoting, adds an escaped quote and opens it again: it's
// becomes 'it', \' and 's' joined together. An empty word still needs its pair of quotes, or the
// parameter would vanish.
TEST(ShellQuoted, EveryWordReadsBackAsItself) {
  EXPECT_EQ(ShellQuoted("/iprices.dat"), "'/iprices.dat'");
  EXPECT_EQ(ShellQuoted(""), "''");
  EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuoted("$(rm -rf ~) `x` \"y\" \\ *"), "'$(rm -rf ~) `x` \"y\" \\ *'");
}

// The shell ends a here-document only at a line equal to the delimiter, so EOF with a blank before
// or after it, or in small letters, does no harm. When a key line is exactly EOF, numbers are
// tried: with EOF and EOF1 both taken, EOF2 is used.
TEST(HereDocumentDelimiter, NoLineEndsTheKeysEarly) {
  EXPECT_EQ(HereDocumentDelimiter(std::vector<std::string>{"n", "EOF ", " EOF", "eof"}), "EOF");
  EXPECT_EQ(HereDocumentDelimiter(std::vector<std::string>{"EOF", "x", "EOF1"}), "EOF2");
}

// A name with a slash is made absolute from the session's folder, since the record may be started
// from elsewhere; a leading ./ is dropped and ../ is kept. A name without a slash, or an empty
// one, becomes morvalix and is left to the PATH.
TEST(ProgramForRecord, TheProgramAsItWasStarted) {
  EXPECT_EQ(ProgramForRecord("/usr/bin/morvalix", "/home/user"), "/usr/bin/morvalix");
  EXPECT_EQ(ProgramForRecord("build/morvalix", "/home/user"), "/home/user/build/morvalix");
  EXPECT_EQ(ProgramForRecord("./morvalix", "/home/user"), "/home/user/morvalix");
  EXPECT_EQ(ProgramForRecord("../bin/morvalix", "/"), "/../bin/morvalix");
  EXPECT_EQ(ProgramForRecord("morvalix", "/home/user"), "morvalix") << "found on the PATH";
  EXPECT_EQ(ProgramForRecord("mvx", "/home/user"), "morvalix");
  EXPECT_EQ(ProgramForRecord("", "/home/user"), "morvalix");
}

// The quoted delimiter stops the shell from expanding $ or backquotes in the keys. The first key
// line is empty and stands for a bare Enter, so it must be written out; and because one answer is
// EOF, the delimiter moves on to EOF1.
TEST(RecordScript, RunsTheProgramOnTheKeysOfAHereDocument) {
  const std::vector<std::string> parameters = {"/x", "/iit's.dat"};
  const std::vector<std::string> keys = {"", "EOF", "logae"};
  EXPECT_EQ(RecordScript("/opt/my tools/morvalix", parameters, keys, "2026-12-22 10:04:31"),
            "#!/bin/sh\n"
            "# Recorded by morvalix 1.7 on 2026-12-22 10:04:31.\n"
            "# Run in the folder of the session, with its files as they were when it began, it repeats the "
            "session.\n"
            "'/opt/my tools/morvalix' '/x' '/iit'\\''s.dat' <<'EOF1'\n"
            "\n"
            "EOF\n"
            "logae\n"
            "EOF1\n");
}

// A file that the session created would already exist when the record is run again, and the
// overwrite question it causes would take a key meant for another question. So the file is moved
// to its name with ~ first, or the script stops before the program starts. The test with -L also
// catches a link whose target is gone, which -e misses. The test with -d is needed because mv
// would put the file inside a directory of that name and not rename it. The second output has its
// ~ name taken, so it gets no mv.
TEST(RecordScript, SetsAsideTheOutputsThatTheSessionCreatedBeforeItRunsTheProgram) {
  const std::vector<OutputToSetAside> outputs = {{"/home/user/it's out.dat", false}, {"/home/user/new.dat", true}};
  EXPECT_EQ(RecordScript("morvalix", std::vector<std::string>{"/x"}, std::vector<std::string>{"save"},
                         "2026-12-22 10:04:31", outputs),
            "#!/bin/sh\n"
            "# Recorded by morvalix 1.7 on 2026-12-22 10:04:31.\n"
            "# Run in the folder of the session, with its files as they were when it began, it repeats the "
            "session.\n"
            "# Each output file that the session created is set aside first: renamed with \"~\" appended.\n"
            "if [ -e '/home/user/it'\\''s out.dat' ] || [ -L '/home/user/it'\\''s out.dat' ]; then\n"
            "  if [ -d '/home/user/it'\\''s out.dat~' ]; then printf '%s\\n' 'CANNOT SET ASIDE "
            "/home/user/it'\\''s out.dat: /home/user/it'\\''s out.dat~ IS A DIRECTORY' >&2; exit 1; fi\n"
            "  mv -f '/home/user/it'\\''s out.dat' '/home/user/it'\\''s out.dat~' || exit 1\n"
            "fi\n"
            "if [ -e '/home/user/new.dat' ] || [ -L '/home/user/new.dat' ]; then\n"
            "  printf '%s\\n' 'CANNOT SET ASIDE /home/user/new.dat: /home/user/new.dat~ IS A DATA FILE OF THE "
            "SESSION' >&2; exit 1\n"
            "fi\n"
            "'morvalix' '/x' <<'EOF'\n"
            "save\n"
            "EOF\n");
  EXPECT_EQ(SetAsideLines({}), "") << "a session that created no file sets nothing aside";
}

// Moving out.dat to out.dat~ would destroy whatever holds that name. So the ~ name is compared
// with the data files and the record, also through links: linked.dat~ is not in the list itself
// but leads to prices.dat, which is. That an output is itself among the data files does not
// matter, as a.dat shows.
TEST(OutputsToSetAside, TheNameWithATildeMayNotBeADataFileOrTheRecord) {
  FakeFileSystem fs;
  fs.Add("/home/user/prices.dat", "X\r\n1\r\n");
  fs.Link("/home/user/linked.dat~", "/home/user/prices.dat");
  ProgramState state;
  state.CreatedOutputs = {"/home/user/out.dat", "/home/user/a.dat", "/home/user/linked.dat", "/home/user/rec",
                          "/home/user/free.dat"};
  // The input out.dat~ was read; the others were chosen for the output.
  state.DataFiles = {"/home/user/out.dat~",   "/home/user/prices.dat", "/home/user/out.dat", "/home/user/a.dat",
                     "/home/user/linked.dat", "/home/user/rec",        "/home/user/free.dat"};
  const std::vector<OutputToSetAside> outputs = OutputsToSetAside(fs, state, "/home/user/rec~");
  // The loop below indexes the five expected entries by the result's size, so another size must
  // stop the test here.
  ASSERT_EQ(outputs.size(), 5u);
  const struct {
    const char* path;
    bool taken;
  } expected[] = {{"/home/user/out.dat", true},
                  {"/home/user/a.dat", false},
                  {"/home/user/linked.dat", true},  // another name of the input read
                  {"/home/user/rec", true},         // the record's own name
                  {"/home/user/free.dat", false}};
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(outputs[i].path, expected[i].path);
    EXPECT_EQ(outputs[i].aside_name_taken, expected[i].taken);
  }
}

// Success is silent, and the path must appear among the files written as programs, since the
// record is meant to be run.
TEST(WriteRecord, AsAProgramWithTheSafeSave) {
  Dialog d;
  FakeFileSystem fs;
  EXPECT_TRUE(WriteRecord(d.console, fs, "/home/user/rec.sh", "#!/bin/sh\n", {}));
  EXPECT_EQ(fs.programs, (std::vector<std::string>{"/home/user/rec.sh"}));
  EXPECT_EQ(fs.files["/home/user/rec.sh"].content, "#!/bin/sh\n");
  EXPECT_EQ(d.console.Text(), "");
}

// The script must not replace what the session read or chose to write. The three paths cover the
// input itself, a link to it, and an output that does not exist yet and can be recognised only by
// its name.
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
    // The console is shared by the three rounds, so the newest message is the last row but one;
    // the very last is the empty row after the line break.
    EXPECT_EQ(d.console.Rows()[d.console.Rows().size() - 2],
              "RECORD " + record + " NOT WRITTEN: IT IS A DATA FILE OF THE SESSION");
    EXPECT_EQ(d.console.beeps, 1);
  }
  EXPECT_TRUE(fs.programs.empty());
  EXPECT_EQ(fs.files["/home/user/prices.dat"].content, "X\r\n1\r\n");
}

// However the writing fails, the user gets the same single line and one beep, and the new script
// must not stand under the record's name.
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
    // Uses find, because indexing the map would create the very entry whose absence is being
    // checked.
    const auto in_place = fs.files.find("/home/user/rec.sh");
    EXPECT_TRUE(in_place == fs.files.end() || in_place->second.content != "#!/bin/sh\n") << "nothing put in place";
  }
}

// A session of the main loop on fakes in the extended mode, with prices.dat ready typed, taken
// down by a SessionRecord.
struct RecordedProgram : Program {
  // The io points to the record member of the same object, so a RecordedProgram must not be copied
  // or moved while it is in use.
  explicit RecordedProgram(std::string_view typing) : Program(typing) {
    state.Extended = true;
    io.recorder = &record;
  }
  SessionRecord record;
};

// The session mixes answers with help requests and a cancelled abort. Its record must give the
// same output file when replayed, and the replay, recorded in turn, must give the same key lines.
// Both undo entries are kept, because the record repeats the steps taken and not just their
// result.
TEST(SessionRecord, TheRecordOfASessionRepeatsIt) {
  RecordedProgram session(
      "<Enter><Esc>?<Enter><CtrlC>xprices.dat<Enter>?<Enter><Enter>out.dat<Enter>?<Enter><Enter>?<Enter>"
      "logae<Enter>price<Enter>?<Enter>lnp<Enter>y<Enter>undo<Enter>undo<Enter>"
      "scale<Enter>?<Enter>1.5<Enter>quant<Enter>q<Enter><Enter>save<Enter><Enter>");
  EXPECT_EQ(session.Run(), LoopEnd::Normal);
  ASSERT_NE(session.Saved("/home/user/out.dat"), nullptr) << session.console.Text();
  // Makes sure that the session did show help; otherwise finding none in the replay would prove
  // nothing.
  ASSERT_NE(session.console.TextInColour(HelpColour), "");
  // The help requests and the cancelled abort are left out; the name accepted after them is the
  // ready-typed one, which the replay accepts with Enter.
  const std::vector<std::string> keys = {"",     "",     "",      "out.dat", "",      "logae", "price", "lnp",  "y",
                                         "undo", "undo", "scale", "1.5",     "quant", "q",     "",      "save", ""};
  EXPECT_EQ(session.record.KeyLines(), keys);

  std::string script;
  for (const std::string& line : keys) script += line + "\n";
  RecordedProgram replay("");
  // The codes are added after construction because the recorded lines hold raw bytes, not the
  // <Enter> notation of the typing string.
  replay.console.TypeCodes(KeyCodesOf(script));
  EXPECT_EQ(replay.Run(), LoopEnd::Normal);
  ASSERT_NE(replay.Saved("/home/user/out.dat"), nullptr) << replay.console.Text();
  EXPECT_EQ(*replay.Saved("/home/user/out.dat"), *session.Saved("/home/user/out.dat"));
  EXPECT_EQ(replay.record.KeyLines(), keys);
  EXPECT_EQ(replay.console.TextInColour(HelpColour), "");
  EXPECT_EQ(replay.console.KeysLeft(), 0u);
}

// The abort line gets its line break like the others in the script, although Tab has already ended
// the program. KeysLeft is therefore not checked here; the console text of both runs must agree
// instead.
TEST(SessionRecord, AConfirmedAbortEndsTheReplayAsItEndedTheSession) {
  RecordedProgram session("<Enter><Enter><Enter>out.dat<Enter><CtrlC><Tab>");
  EXPECT_EQ(session.Run(), LoopEnd::Stopped);
  EXPECT_EQ(session.record.KeyLines(), (std::vector<std::string>{"", "", "", "out.dat", "\x03\t"}));
  RecordedProgram replay("");
  replay.console.TypeCodes(KeyCodesOf("\n\n\nout.dat\n\x03\t\n"));
  EXPECT_EQ(replay.Run(), LoopEnd::Stopped);
  EXPECT_EQ(replay.console.Text(), session.console.Text());
}

// The list decides which files the record sets aside, so it may hold only files that the session
// itself brought into being. A file that was there before, one only chosen, one whose save failed,
// a device and the screen all stay out. A file saved twice is listed once, and the overwrite
// question in the second pass does not remove it, since the session did create it.
TEST(CreatedOutputs, TheFilesThatASaveMadeWhereNoneWasWhenTheyWereChosen) {
  const std::string out = "/home/user/out.dat";
  const std::string read = "<Enter><Enter><Enter>";                     // prices.dat, names in the file
  const std::string again = "y<Enter><Enter>prices.dat<Enter><Enter>";  // the next pass reads it again
  const struct {
    const char* name;
    std::string typing;
    // Takes the whole Program and not just its files, because the case with /o presets the output
    // name in the state. Null means that nothing needs preparing.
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
    if (c.prepare) c.prepare(p);
    EXPECT_EQ(p.Run(), LoopEnd::Normal) << p.console.Text();
    EXPECT_EQ(p.state.CreatedOutputs, c.created);
    // Proves that each script fits the questions asked, for instance that no overwrite question
    // was skipped or added.
    EXPECT_EQ(p.console.KeysLeft(), 0u) << p.console.Text();
  }
}

}  // namespace
}  // namespace morvalix
