/*
 * Drives the one-line question editor with scripted keystrokes against a fake console, then
 * compares the answer, the rows on screen, the beeps, the cursor and the events a recorder
 * receives. The tests build a dialog from a string of keys, in which names in angle brackets stand
 * for special keys, and pass its io to AskWholeLine, AskLine, AskLongLine or ConfirmAbort. Keys
 * not yet read stay queued in the console, so several questions asked through one dialog use up
 * the same string in order. An empty optional means the program has ended, while an engaged one
 * holding empty text is a real answer. The later groups switch io to the extended mode, where
 * typing is UTF-8 and room is counted in columns.
 */
#include "dialogs/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

// One asking of a question, as the program asks: through the form of the editor without a default
// or with one ready typed. The answer and whether it was cut to the room; nothing when the program
// has ended.
struct Editing : testing::Dialog {
  explicit Editing(std::string_view typing) : Dialog(typing) {}
  std::optional<LineAnswer> Edit(std::string_view prompt, std::string_view recall = {}) {
    // NoDefault is not the same as an empty default: it selects the other form of the question,
    // which has its own message for a prompt that is too long.
    return AskWholeLine(io, prompt, recall, NoDefault);
  }
  std::optional<LineAnswer> EditWithDefault(std::string_view prompt, std::string_view default_text,
                                            std::string_view recall = {}) {
    // The recall goes before the default here, the reverse of this method's own parameter order.
    // Both can be string views, so the compiler would not notice a swap.
    return AskWholeLine(io, prompt, recall, default_text);
  }
};

TEST(LineEditor, EditingKeys) {
  // Beeps are counted per key: the row of unserved keys sends five named keys and the control code
  // 1, hence 6. The literals there are split after \x01 and \xff because a hex escape takes in
  // every hex digit that follows, and the "a" would become part of it. In the overwrite row x and
  // y replace a and b, Right steps over c, and z is appended behind it, giving "xycz".
  const struct {
    const char* name;
    const char* typing;
    const char* recall;
    const char* entry;
    int beeps;
  } cases[] = {
      {"typing", "abc<Enter>", "", "abc", 0},
      {"insert before the cursor", "ac<Left>b<Enter>", "", "abc", 0},
      {"home and end", "bc<Home>a<End>d<Enter>", "", "abcd", 0},
      {"overwrite replaces, then appends", "abc<Home><Ins>xy<Right>z<Enter>", "", "xycz", 0},
      {"backspace deletes left of the cursor", "abc<Left><BS><Enter>", "", "ac", 0},
      {"backspace at the first column does nothing", "<BS>a<Home><BS><Enter>", "", "a", 0},
      {"delete under the cursor", "abc<Home><Del><Enter>", "", "bc", 0},
      {"delete behind the entry does nothing", "ab<Del><Enter>", "", "ab", 0},
      {"left at the start, right at the end: no beep", "<Left>a<Right><Right><Enter>", "", "a", 0},
      {"recall", "<Up><Enter>", "prices.dat", "prices.dat", 0},
      {"recall replaces the entry", "xyz<Up>!<Enter>", "abc", "abc!", 0},
      {"recall when there is none beeps", "<Up>a<Enter>", "", "a", 1},
      {"esc erases; the typed text comes back", "ABC<Esc><Up><Enter>", "old", "ABC", 0},
      {"esc before typing keeps the caller's recall", "<Esc><Up><Enter>", "old", "old", 0},
      {"esc after a recall only keeps the caller's recall", "<Up>x<Esc><Up><Enter>", "old", "oldx", 0},
      {"unserved keys beep",
       "<Tab><PgUp><Down><PgDn><F1>\x01"
       "a<Enter>",
       "", "a", 6},
      {"character 255 beeps",
       "\xff"
       "a<Enter>",
       "", "a", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e(c.typing);
    const std::optional<LineAnswer> r = e.Edit("NAME? ", c.recall);
    // A failed ASSERT leaves the whole test, so the remaining rows are not run; it has to come
    // before r is dereferenced.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text, c.entry);
    EXPECT_EQ(e.console.beeps, c.beeps);
    // The screen must end up as if the entry had been typed without any editing: erased or
    // overwritten characters leave no trace behind the text.
    EXPECT_EQ(e.console.Text(), std::string("NAME? ") + c.entry + "\n");
  }
}

// Prompt and entry share 79 columns, so the room is 79 minus the length of the prompt and of any
// ready-typed text.
TEST(LineEditor, RoomEndsAtColumn79) {
  {
    Editing e("abc<Enter>");
    const std::optional<LineAnswer> r = e.Edit(std::string(78, 'P'));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text, "a") << "a prompt of 78 leaves room for one character";
    // "a" takes the one free column; b and c are each refused with a beep, and Enter still gives
    // the answer.
    EXPECT_EQ(e.console.beeps, 2);
  }
  {
    // Home puts the cursor on the "a" in overwrite mode. The "b" would not lengthen the entry, yet
    // a full field refuses it.
    Editing e("<Ins>a<Home>b<Enter>");
    EXPECT_EQ(e.Edit(std::string(78, 'P'))->text, "a") << "overwriting inside a full entry beeps too";
    EXPECT_EQ(e.console.beeps, 1);
  }
  {
    Editing e("a<Enter>");
    EXPECT_FALSE(e.Edit(std::string(79, 'P'))) << "the program has ended";
    EXPECT_EQ(e.console.Text(), "Out of range error during EDREABLN, Prompt too long\n");
    EXPECT_EQ(e.console.beeps, 1);
    // The length is checked before any key is read, so the queued "a" and Enter are untouched.
    EXPECT_EQ(e.console.keys_read, 0);
  }
  {
    Editing e("<Enter>");
    // "PROMPT? " has 8 characters, and 8 + 71 = 79 leaves no column for typing; with 70 in the
    // next block the sum is 78 and one is left.
    EXPECT_FALSE(e.EditWithDefault("PROMPT? ", std::string(71, 'd')));
    EXPECT_EQ(e.console.Text(), "Out of range error during EDREABLN, Prompt + default too long\n");
  }
  {
    Editing e("xy<Enter>");
    const std::optional<LineAnswer> r = e.EditWithDefault("PROMPT? ", std::string(70, 'd'));
    ASSERT_TRUE(r.has_value());
    // The cursor starts on the first character of the default, so typing is inserted before it.
    // The x fills the last column and the y beeps.
    EXPECT_EQ(r->text, "x" + std::string(70, 'd')) << "one more character fits; it goes in front of the default";
    EXPECT_EQ(e.console.beeps, 1);
  }
  {
    Editing e("<Up><Enter>");
    EXPECT_EQ(e.Edit(std::string(76, 'P'), "abcdef")->text, "abc") << "recall is cut to the room";
  }
}

// Whether the entry lost characters to the room, in a field of three characters.
TEST(LineEditor, TellsWhenTheEntryWasCutToTheRoom) {
  // The flag tells whether characters are missing from the entry as it stands, not whether a key
  // was ever refused. Deleting or erasing clears it, a recall sets it anew by its own length, and
  // moving the cursor leaves it alone. In "abcd<BS>cd" the first d is lost, BackSpace leaves "ab"
  // and clears the flag, c fits again, and the second d is lost, so the result is "abc" and cut.
  const struct {
    const char* name;
    const char* typing;
    const char* recall;
    const char* entry;
    bool cut;
  } cases[] = {
      {"fits exactly", "abc<Enter>", "", "abc", false},
      {"a key too many", "abcd<Enter>", "", "abc", true},
      {"overwriting in a full field", "abc<Home><Ins>x<Enter>", "", "abc", true},
      {"backspace after the loss", "abcd<BS><Enter>", "", "ab", false},
      {"del after the loss", "abcd<Home><Del><Enter>", "", "bc", false},
      {"esc after the loss", "abcd<Esc>xy<Enter>", "", "xy", false},
      {"typing again into the full field", "abcd<BS>cd<Enter>", "", "abc", true},
      {"a recall that fits", "<Up><Enter>", "abc", "abc", false},
      {"a recall longer than the room", "<Up><Enter>", "abcdef", "abc", true},
      {"a recall that fits after a loss", "abcd<Up><Enter>", "xyz", "xyz", false},
      {"cursor keys change nothing", "abcd<Left><Home><End><Enter>", "", "abc", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e(c.typing);
    // 79 - 76 = 3 columns of room.
    const std::optional<LineAnswer> r = e.Edit(std::string(76, 'P'), c.recall);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text, c.entry);
    EXPECT_EQ(r->cut, c.cut);
  }
}

TEST(AskWholeLine, TheAnswerAndWhetherItWasCut) {
  testing::Dialog whole("abcd<Enter>");
  const std::optional<LineAnswer> cut = AskWholeLine(whole.io, std::string(76, 'P'), "");
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->text, "abc");
  EXPECT_TRUE(cut->cut);

  // The x is used up as the key that cancels the abort and does not reach the second asking, which
  // gets just Enter. Both the text "abc" and its cut flag from the first asking are gone.
  testing::Dialog cancelled("abcd<CtrlC>x<Enter>");
  const std::optional<LineAnswer> again = AskWholeLine(cancelled.io, std::string(76, 'P'), "");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->text, "");
  EXPECT_FALSE(again->cut) << "the question asked again after a cancelled abort starts afresh";

  // The prompt has 17 characters, and 79 - 17 = 62. From 79 characters on the room stays at 0 and
  // does not go negative.
  EXPECT_EQ(AnswerRoom("INPUT FILE NAME? "), 62);
  EXPECT_EQ(AnswerRoom(std::string(79, 'P')), 0);
  EXPECT_EQ(AnswerRoom(std::string(90, 'P')), 0);
}

TEST(LineEditor, AScriptsAnswerTooLongForTheFieldEndsTheProgram) {
  // A prompt of 76 leaves room for three characters.
  for (const bool with_default : {false, true}) {
    // Both forms of the question must end the program in the same way, although "" and NoDefault
    // differ elsewhere.
    SCOPED_TRACE(with_default ? "with a default" : "without one");
    Editing e("abcd<Enter>");
    // This flag is what turns a key too many from a beep into the end of the program.
    e.console.keys_from_script = true;
    const std::optional<LineAnswer> r = with_default ? e.EditWithDefault(std::string(76, 'P'), "")
                                                     : e.Edit(std::string(76, 'P'));
    EXPECT_FALSE(r) << "the program has ended: the cut answer is never given";
    const auto rows = e.console.Rows();
    // The answer's row, the message, the closing line, and the empty row after the last line end.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], std::string(76, 'P') + "abc");
    EXPECT_EQ(rows[1], "ANSWER TOO LONG FOR THIS QUESTION");
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix;
    // the date and times behind it are not compared.
    EXPECT_EQ(rows[2].rfind(" DATE: ", 0), 0u) << "the closing line";
    // The beep comes on row 1, the row of the message, and not on row 0 where the answer stands.
    EXPECT_EQ(e.console.beep_rows, std::vector<int>{1});
    // The d that found no room was the last key read; Enter is still queued.
    EXPECT_EQ(e.console.KeysLeft(), 1u);
    EXPECT_TRUE(e.io.ScriptCutShort);
  }
  // An answer that fills the field exactly is taken; at a keyboard a key too many only beeps.
  Editing exact("abc<Enter>");
  exact.console.keys_from_script = true;
  EXPECT_EQ(exact.Edit(std::string(76, 'P'))->text, "abc");
  Editing keyboard("abcd<Enter>");
  EXPECT_EQ(keyboard.Edit(std::string(76, 'P'))->text, "abc");
  EXPECT_EQ(keyboard.console.beeps, 1);
  EXPECT_FALSE(keyboard.io.ScriptCutShort);
}

TEST(LineEditor, DefaultText) {
  Editing e("<Enter>");
  EXPECT_EQ(e.EditWithDefault("INPUT FILE NAME? ", "DATA.TXT")->text, "DATA.TXT");
  Editing f("x<Enter>");
  EXPECT_EQ(f.EditWithDefault("INPUT FILE NAME? ", "DATA.TXT")->text, "xDATA.TXT");
}

TEST(LineEditor, AnEntryFromOutsideKeepsItsControlBytesOnItsRow) {
  // A name from the command line or a recall may hold a line feed or a carriage return: the
  // entry shows them as glyphs, each in a column of its own, and the row ends only at Enter.
  const struct {
    // The column is 1-based: "NAME? " fills 6 columns, so the entry starts at column 7 and "a\nb",
    // three characters, leaves the cursor at 10. "x\r\ny" counts as four and ends at 11.
    const char* name;
    const char* typing;
    const char* default_text;
    const char* recall;
    const char* entry;
    int end_column;  // the cursor's column after the entry
  } cases[] = {
      {"ready typed", "<End><Enter>", "a\nb", "", "a\nb", 10},
      {"recalled", "<Up><Enter>", "", "x\r\ny", "x\r\ny", 11},
      {"its last character erased", "<End><BS><Enter>", "a\nb", "", "a\n", 9},
      {"typed in front", "c<End><Enter>", "\nb", "", "c\nb", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e(c.typing);
    EXPECT_EQ(e.EditWithDefault("NAME? ", c.default_text, c.recall)->text, c.entry);
    EXPECT_EQ(e.console.Rows(), (std::vector<std::string>{std::string("NAME? ") + c.entry, ""}));
    // The last read is the one that fetched Enter, so its column is the place of the cursor when
    // editing ended. The rows that press End first make this the end of the entry.
    EXPECT_EQ(e.console.read_columns.back(), c.end_column);
  }
}

TEST(LineEditor, CursorColumnAndShapes) {
  Editing e("ab<Left><Ins>");
  (void)e.Edit("P? ");
  // A cursor key or Ins arrives as two codes, a 0 and a scan code, so it causes two reads at one
  // column. After "P? " the a is read at 4 and the b at 5, Left at 6 twice, Ins at 5 twice, and
  // the last 5 is the read that finds no more keys.
  EXPECT_EQ(e.console.read_columns, (std::vector<int>{4, 5, 6, 6, 5, 5, 5}));
  // Editing starts in insert mode, and the default shape is restored even when the input ends
  // without Enter.
  EXPECT_EQ(e.console.shapes,
            (std::vector<CursorShape>{CursorShape::Insert, CursorShape::Overwrite, CursorShape::Default}));
  Editing f("a<Ins><Ins><Enter>");
  (void)f.Edit("P? ");
  EXPECT_EQ(f.console.shapes, (std::vector<CursorShape>{CursorShape::Insert, CursorShape::Overwrite,
                                                        CursorShape::Insert, CursorShape::Default}));
}

TEST(LineEditor, CtrlCAsksWhetherToAbortFromTheRowOfTheAnswer) {
  Editing e("abc<CtrlC><Tab>");
  EXPECT_FALSE(e.Edit("P? ")) << "the abort was confirmed: no answer";
  const std::string text = e.console.Text();
  // The line end after "abc" belongs to the confirmation, whose text begins with one. A second one
  // from the editor would show up here as an empty row.
  EXPECT_EQ(text.substr(0, text.find(" DATE: ")),
            "P? abc\nYou requested program abort\nPress TAB to confirm, any other key to cancel\n")
      << "no line end of the editor's own";
  // The cursor must be given back in its default shape on the way out through an abort too.
  EXPECT_EQ(e.console.cursor, CursorShape::Default);
}

TEST(LineEditor, EndOfInputEndsTheProgramWithTheClosingLine) {
  Editing e("ab");
  // Running out of keys does not count as Enter: "ab" stays on the screen but is not returned.
  EXPECT_FALSE(e.Edit("P? "));
  EXPECT_EQ(e.console.Rows()[0], "P? ab");
  EXPECT_EQ(e.console.Rows()[1].rfind(" DATE: ", 0), 0u);
  EXPECT_NE(e.console.Rows()[1].find("   ELAPSED: "), std::string::npos);
  EXPECT_TRUE(e.io.ScriptCutShort);
}

TEST(ConfirmAbort, TabConfirmsAnyOtherKeyCancels) {
  {
    Editing e("<Tab>");
    EXPECT_EQ(ConfirmAbort(e.io), Flow::End);
    EXPECT_EQ(e.console.Text(),
              "\nYou requested program abort\nPress TAB to confirm, any other key to cancel\n"
              " DATE: Thu-1-January-1970 00:00:00   ELAPSED: 00:00:00.00\n");
    // One flush is expected for the whole confirmation, closing line included.
    EXPECT_EQ(e.console.flushes, 1);
    EXPECT_FALSE(e.io.ScriptCutShort) << "a confirmed abort is a way out of its own";
  }
  // The keys end at once, or after the 0 of an extended key.
  for (const std::string_view keys : {std::string_view(), std::string_view("\0", 1)}) {
    SCOPED_TRACE(keys.size());
    Editing e("");
    e.console.TypeCodes(keys);
    EXPECT_EQ(ConfirmAbort(e.io), Flow::End) << "the end of the keys counts as a confirmation";
    EXPECT_TRUE(e.io.ScriptCutShort);
  }
  {
    // F1 is two codes. If the confirmation took just the 0, the scan code would become the first
    // key of the next question and would beep or be typed before the x.
    Editing e("<F1>x<Enter>");
    EXPECT_EQ(ConfirmAbort(e.io), Flow::Continue);
    EXPECT_EQ(e.Edit("P? ")->text, "x") << "the scan code of F1 does not reach the next question";
    EXPECT_EQ(e.console.beeps, 0);
  }
}

TEST(AskLine, CancelledAbortAsksAgain) {
  // The n cancels the abort, Up then fetches "rec" and b is added to it. The "a" typed before
  // Ctrl-C does not replace the caller's recall, unlike text erased with Esc.
  Editing e("a<CtrlC>n<Up>b<Enter>");
  const auto answer = AskLine(e.io, "Q? ", "rec");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, "recb");
  const auto rows = e.console.Rows();
  // Row 0 is the first asking, rows 1 and 2 the confirmation, row 3 the second asking, and row 4
  // is empty after its line end.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "Q? a");
  EXPECT_EQ(rows[3], "Q? recb");
  Editing f("<CtrlC><Tab>");
  EXPECT_FALSE(AskLine(f.io, "Q? ", "").has_value());
}

TEST(AskLine, AfterACancelledAbort) {
  const std::string confirmation = "\nYou requested program abort\nPress TAB to confirm, any other key to cancel\n";
  // The way of cancelling decides what follows: AskAgain repeats the question with its recall,
  // AskWithoutRecall repeats it so that Up beeps, and Return gives an empty answer without asking
  // again. A ready-typed default is not repeated, so Enter at the second asking gives "" and not
  // "DATA". The expected "Q?" lacks the prompt's blank because the console's text drops blanks at
  // the end of a row.
  const struct {
    const char* name;
    const char* typing;
    std::optional<std::string_view> default_text;
    OnCancel on_cancel;
    const char* answer;
    std::string screen;
    int beeps;
  } cases[] = {
      {"asked again with the recall", "a<CtrlC>n<Up><Enter>", NoDefault, OnCancel::AskAgain, "rec",
       "Q? a" + confirmation + "Q? rec\n", 0},
      {"the default is typed at the first asking only", "<CtrlC>n<Enter>", "DATA", OnCancel::AskAgain, "",
       "Q? DATA" + confirmation + "Q?\n", 0},
      {"asked again without the recall", "a<CtrlC>n<Up><Enter>", "", OnCancel::AskWithoutRecall, "",
       "Q? a" + confirmation + "Q?\n", 1},
      {"no more asking", "a<CtrlC>n", "", OnCancel::Return, "", "Q? a" + confirmation, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e(c.typing);
    const auto answer = AskLine(e.io, "Q? ", "rec", c.default_text, c.on_cancel);
    // Return must still give an engaged optional: an empty one would tell the caller that the
    // program has ended.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.answer);
    EXPECT_EQ(e.console.Text(), c.screen);
    EXPECT_EQ(e.console.beeps, c.beeps);
    // No key may be left over, which shows that Return did not start another asking and that no
    // asking stopped before its Enter.
    EXPECT_EQ(e.console.KeysLeft(), 0u);
  }
}

TEST(AskLine, TheFormOfTheQuestionNamesWhatIsTooLong) {
  const std::string prompt(79, 'P');
  Editing without_default("x<Enter>");
  EXPECT_FALSE(AskLine(without_default.io, prompt, "", NoDefault).has_value());
  EXPECT_EQ(without_default.console.Text(), "Out of range error during EDREABLN, Prompt too long\n");
  EXPECT_EQ(without_default.console.beeps, 1);

  Editing empty_default("x<Enter>");
  // Leaving out the default argument selects the form with a default, as the longer message shows.
  // NoDefault has to be passed explicitly to get the other one.
  EXPECT_FALSE(AskLine(empty_default.io, prompt, "").has_value());
  EXPECT_EQ(empty_default.console.Text(), "Out of range error during EDREABLN, Prompt + default too long\n");

  Editing fits("x<Enter>");
  // 77 + 1 = 78 columns are taken, so one is free, and the x goes in front of the "d".
  EXPECT_EQ(AskLine(fits.io, std::string(77, 'P'), "", "d"), "xd") << "one character shorter leaves room for one";
}

TEST(AskLine, TellsTheRecorderOfEveryAnswerAndOfWhatIsLeftOut) {
  // Each asking that Ctrl-C, Enter or a help request ends gives one event, together with the text
  // that stood ready at that asking. Ctrl-C is reported as left out before the confirmation is
  // answered, which is why the last row has that event but no "abort". In the first row BackSpace
  // and d turn "abc" into "abd", and x at Home makes it "xabd": the recorder gets the finished
  // text, not the keys.
  const struct {
    const char* name;
    const char* typing;
    std::optional<std::string_view> default_text;
    OnCancel on_cancel;
    std::vector<std::string> events;
  } cases[] = {
      {"an answer as finally edited", "abc<BS>d<Home>x<Enter>", "", OnCancel::AskAgain, {"answer 'xabd' ready ''"}},
      {"the ready-typed text goes with it", "x<Enter>", "DATA", OnCancel::AskAgain, {"answer 'xDATA' ready 'DATA'"}},
      {"a help request is left out", "<Esc>?<Enter>", "DATA", OnCancel::AskAgain, {"left out, ready 'DATA'"}},
      {"at a pause \"?\" is an answer", "?<Enter>", "", OnCancel::Return, {"answer '?' ready ''"}},
      {"through the form without a default \"?\" is an answer",
       "?<Enter>",
       NoDefault,
       OnCancel::AskAgain,
       {"answer '?' ready ''"}},
      {"a cancelled abort is left out; the answer after it has no ready-typed text",
       "<CtrlC>n<Enter>",
       "DATA",
       OnCancel::AskAgain,
       {"left out, ready 'DATA'", "answer '' ready ''"}},
      {"a pause that a cancelled abort ended has an empty answer",
       "<CtrlC>n",
       "",
       OnCancel::Return,
       {"left out, ready ''", "answer '' ready ''"}},
      {"a confirmed abort", "a<CtrlC><Tab>", "", OnCancel::AskAgain, {"left out, ready ''", "abort"}},
      {"the end of the input is no answer", "abc", "", OnCancel::AskAgain, {}},
      {"nor is the end of the input at the confirmation", "<CtrlC>", "", OnCancel::AskAgain, {"left out, ready ''"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e(c.typing);
    testing::TakenDown recorder;
    // The io gets the recorder's address, so the recorder has to live until the question has
    // returned.
    e.io.listener = &recorder;
    (void)AskLine(e.io, "Q? ", "", c.default_text, c.on_cancel);
    EXPECT_EQ(recorder.events, c.events);
  }
}

TEST(AskLine, AQuestionMarkIsAHelpRequestThatTheQuestionAnswers) {
  Editing e("?<Enter>7<Enter>");
  testing::TakenDown recorder;
  e.io.listener = &recorder;
  // The recorder leaves the "?" out, but the caller still receives it as the answer and has to ask
  // again itself; the second call reads the 7 from the same queue.
  EXPECT_EQ(AskLine(e.io, "LAG (1 TO 24)? ", ""), "?") << "the question shows its help";
  EXPECT_EQ(AskLine(e.io, "LAG (1 TO 24)? ", ""), "7");
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"left out, ready ''", "answer '7' ready ''"}));
}

TEST(AskWholeLine, TheRecorderLeavesOutACutAnswerAndAHelpRequest) {
  // Here "?" is a help request even without a default, whereas AskLine reports it as an answer in
  // that form. Whether an entry was cut is judged at Enter: "abcd<BS>" loses the d, but BackSpace
  // clears the loss and "ab" is recorded.
  const struct {
    const char* name;
    const char* typing;
    std::optional<std::string_view> default_text;
    std::vector<std::string> events;
  } cases[] = {
      {"an answer that fits", "abc<Enter>", "", {"answer 'abc' ready ''"}},
      {"a cut answer is left out", "abcd<Enter>", "", {"left out, ready ''"}},
      {"a cut answer shortened again is an answer", "abcd<BS><Enter>", "", {"answer 'ab' ready ''"}},
      {"\"?\" through the form without a default is a help request", "?<Enter>", NoDefault, {"left out, ready ''"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e(c.typing);
    testing::TakenDown recorder;
    e.io.listener = &recorder;
    (void)AskWholeLine(e.io, std::string(76, 'P'), "", c.default_text);
    EXPECT_EQ(recorder.events, c.events);
  }
}

}  // namespace
}  // namespace morvalix

namespace morvalix {
namespace {

// An editing call of the extended mode, whose text is UTF-8, with its keys typed as UTF-8.
struct Utf8Editing : testing::Dialog {
  // The base is built without keys, and the typing goes in as UTF-8 afterwards.
  explicit Utf8Editing(std::string_view typing) {
    console.TypeUtf8(typing);
    // The mode must be set before the first question, since it decides how the editor reads the
    // typed bytes.
    io.mode = ExtendedMode;
  }
  std::optional<LineAnswer> Edit(std::string_view prompt, std::string_view recall = {}) {
    return AskWholeLine(io, prompt, recall, NoDefault);
  }
};

TEST(LineEditor, Utf8EntriesStepOverWholeCharacters) {
  const struct {
    const char* name;
    const char* typing;
    const char* recall;
    const char* entry;
    int end_column;  // the cursor's column at Enter; the prompt "NAME? " ends at column 6
    int beeps;
  } cases[] = {
      {"two-byte characters", "łódź<Enter>", "", "łódź", 11, 0},
      {"insert before a character", "łdź<Left><Left>ó<End><Enter>", "", "łódź", 11, 0},
      {"backspace over a character of two bytes", "aéb<Left><BS><Enter>", "", "ab", 8, 0},
      {"backspace over one of four bytes", "a😀<BS>b<Enter>", "", "ab", 9, 0},
      {"del under the cursor", "a€b<Home><Right><Del><Enter>", "", "ab", 8, 0},
      {"overwrite replaces a whole character", "a€b<Home><Right><Ins>x<Enter>", "", "axb", 9, 0},
      {"a wide character takes two columns", "日本<Enter>", "", "日本", 11, 0},
      {"the cursor steps over a wide character", "日本<Left>x<Enter>", "", "日x本", 10, 0},
      {"a combining mark steps with its letter", "xe\u0301<Left><Left><Del><Enter>", "", "e\u0301", 7, 0},
      {"a combining mark takes no column", "e\u0301z<Enter>", "", "e\u0301z", 9, 0},
      {"recall of a UTF-8 text", "<Up><BS><Enter>", "Größe", "Größ", 11, 0},
      {"a C1 control cannot be typed", "a\u0085b<Enter>", "", "ab", 9, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Utf8Editing e(c.typing);
    const std::optional<LineAnswer> r = e.Edit("NAME? ", c.recall);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text, c.entry);
    EXPECT_EQ(e.console.read_columns.back(), c.end_column);
    EXPECT_EQ(e.console.beeps, c.beeps);
    EXPECT_EQ(e.console.Rows(), (std::vector<std::string>{std::string("NAME? ") + c.entry, ""}));
  }
}

TEST(LineEditor, TheFieldFillsByColumns) {
  // A prompt of 76 leaves three columns: a wide character takes two of them.
  const struct {
    const char* name;
    const char* typing;
    const char* recall;
    const char* entry;
    int beeps;
  } cases[] = {
      {"three narrow characters of two bytes", "äöüx<Enter>", "", "äöü", 1},
      {"a second wide character finds one column", "日本a<Enter>", "", "日a", 1},
      {"a wide character after two narrow ones", "ab日c<Enter>", "", "abc", 1},
      {"a recall is cut to whole characters", "<Up><Enter>", "a日本", "a日", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Utf8Editing e(c.typing);
    EXPECT_EQ(e.Edit(std::string(76, 'P'), c.recall)->text, c.entry);
    EXPECT_EQ(e.console.beeps, c.beeps);
  }
  // The a and b leave one column, too few for the wide character, so the script ends although the
  // field is not quite full.
  Utf8Editing script("ab日<Enter>");
  script.console.keys_from_script = true;
  EXPECT_FALSE(script.Edit(std::string(76, 'P'))) << "from a script a character with no room ends the program";
  EXPECT_EQ(script.console.Rows()[1], "ANSWER TOO LONG FOR THIS QUESTION");
}

// A long answer behind "INPUT FILE NAME? ", whose field holds columns 18 to 79.
struct LongEditing : Utf8Editing {
  explicit LongEditing(std::string_view typing) : Utf8Editing(typing) {}
  std::optional<std::string> Ask(std::string_view default_text = {}) {
    // The prompt has 17 characters, so the field begins at column 18 and is 62 columns wide. The
    // recall is empty, and the length allowed comes from the limit member and not from the field.
    return AskLongLine(io, "INPUT FILE NAME? ", "", default_text, LongAnswer{limit, {}});
  }
  std::size_t limit = 300;
};

TEST(AskLongLine, AtAKeyboardTheAnswerScrollsAndTheCursorStaysInItsField) {
  const std::string head = "/home/user/" + std::string(39, 'a');  // 50 characters
  // 50 + 50 + 12 = 112 characters, well over the 62 columns of the field.
  const std::string name = head + std::string(50, 'b') + "/the end.dat";
  {
    // Typed without Enter: the field shows the name's end, and the cursor stays in it.
    LongEditing e(name);
    EXPECT_FALSE(e.Ask());
    // At the end of the entry one of the 62 columns is kept for the cursor, so 61 characters show
    // and the cursor stands at 18 + 61 = 79.
    EXPECT_EQ(e.console.Rows()[0], "INPUT FILE NAME? " + name.substr(name.size() - 61));
    EXPECT_EQ(*std::max_element(e.console.read_columns.begin(), e.console.read_columns.end()), 79);
    EXPECT_EQ(e.console.read_columns.back(), 79);
  }
  {
    // Home shows its start again, the prompt in its place.
    LongEditing e(name + "<Home>");
    EXPECT_FALSE(e.Ask());
    // With the cursor on the first character no column has to be kept free behind the text, and
    // all 62 show the name.
    EXPECT_EQ(e.console.Rows()[0], "INPUT FILE NAME? " + name.substr(0, 62));
    EXPECT_EQ(e.console.read_columns.back(), 18);
  }
  {
    // Left over the field's edge, and a BackSpace there.
    std::string lefts;
    for (int i = 0; i < 70; ++i) lefts += "<Left>";
    LongEditing e(name + "<Home><End>" + lefts + "<BS><Enter>");
    const std::optional<std::string> answer = e.Ask();
    ASSERT_TRUE(answer);
    std::string edited = name;
    // From the end, 70 Lefts put the cursor before index 112 - 70 = 42, and BackSpace removes the
    // character to its left, index 41 = 112 - 71.
    edited.erase(name.size() - 71, 1);
    EXPECT_EQ(*answer, edited);
    EXPECT_EQ(e.console.Rows(), (std::vector<std::string>{"INPUT FILE NAME? " + edited, ""}))
        << "at Enter the whole name is written behind the prompt";
  }
  {
    LongEditing e("<Home>x<Enter>");
    const std::optional<std::string> answer = e.Ask(name);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, "x" + name) << "a ready-typed name longer than the line, the cursor on its start";
    EXPECT_EQ(e.console.read_columns.front(), 18);
  }
  {
    // Wide characters scroll by whole characters: the cursor's cell is always in the field.
    LongEditing e(std::string("日本語のファイル名") + std::string(50, 'z'));
    EXPECT_FALSE(e.Ask());
    EXPECT_LE(*std::max_element(e.console.read_columns.begin(), e.console.read_columns.end()), 79);
  }
}

TEST(AskLongLine, FromAScriptAnAnswerLongerThanTheLineIsTaken) {
  const std::string name = std::string(200, 'n');
  LongEditing e(name + "<Enter>");
  e.console.keys_from_script = true;
  const std::optional<std::string> answer = e.Ask();
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, name);
  EXPECT_EQ(e.console.beeps, 0);
  // The answer is not scrolled or shortened on the screen: the row holds the 17 characters of the
  // prompt and the 200 of the name.
  EXPECT_EQ(e.console.Rows(), (std::vector<std::string>{"INPUT FILE NAME? " + name, ""}));
  EXPECT_LE(*std::max_element(e.console.read_columns.begin(), e.console.read_columns.end()), 80)
      << "the cursor never leaves the row";

  // One character more than the limit of 300. The limit, not the width of the line, decides what
  // is too long here.
  LongEditing past(std::string(301, 'n') + "<Enter>");
  past.console.keys_from_script = true;
  EXPECT_FALSE(past.Ask()) << "past the limit the answer is too long all the same";
  EXPECT_EQ(past.console.Rows()[1], "ANSWER TOO LONG FOR THIS QUESTION");
}

}  // namespace
}  // namespace morvalix
