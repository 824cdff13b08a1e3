/*
 * Checks Tab completion of file names on two levels: CompleteFileName called directly, and the key
 * pressed at a question. Names fills the fake file system and the fake lister; Question joins them
 * with a scripted console in the extended mode. Keys written as text such as <Tab> pass through
 * AskLongLine and the completer, and come out as an answer, a count of beeps and the rows on the
 * screen. The last two tests ask through AskInputFileName, AskLine and ChooseOutput instead.
 */
#include "dialogs/name_completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/file_choice.h"
#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeDirectoryLister;
using testing::FakeFileSystem;

DirectoryEntry File(std::string name) { return {std::move(name), false, false, false}; }
DirectoryEntry Folder(std::string name) { return {std::move(name), true, false, false}; }

// A current folder /home/user and a home folder /home/me, listed as the lister gives them.
struct Names {
  Names() {
    fs.home_directory = "/home/me";
    lister.entries["/home/user/"] = {
        Folder("."),       Folder(".."),          File(".hidden"),         File("Zug.dat"),         File("Zürich.dat"),
        Folder("data"),    File("it's here.dat"), File("prices 2024.dat"), File("prices 2025.dat"), File("prices.old"),
        File("łódka.txt"), File("łódź.dat")};
    lister.entries["/home/user/data/"] = {Folder("."), Folder(".."), File("a.dat")};
    lister.entries["/home/user/accents/"] = {File("è2.dat"), File("é1.dat")};
    lister.entries["/home/me/"] = {Folder("."), Folder(".."), File("notes.txt")};
    lister.entries["/etc/"] = {File("passwd")};
  }
  FakeFileSystem fs;
  FakeDirectoryLister lister;
};

TEST(CompleteFileName, TheNamesOfTheFolderThatBeginWithWhatIsTyped) {
  // The addition is what the matching names share after the typed part: pri gains ces, since the
  // three names part after prices. A folder brings its / along. For accents/ nothing is added
  // although è and é begin with the same UTF-8 byte, because half a character must not get into
  // the line.
  const struct {
    const char* typed;
    const char* addition;
    std::vector<std::string> names;
  } cases[] = {
      {"Zu", "g.dat", {"Zug.dat"}},
      {"pri", "ces", {"prices 2024.dat", "prices 2025.dat", "prices.old"}},
      {"prices ", "202", {"prices 2024.dat", "prices 2025.dat"}},
      {"Z", "", {"Zug.dat", "Zürich.dat"}},
      {"da", "ta/", {"data/"}},
      {"data", "/", {"data/"}},
      {"data/", "a.dat", {"a.dat"}},
      {"x", "", {}},
      {"łó", "d", {"łódka.txt", "łódź.dat"}},
      {"łódź", ".dat", {"łódź.dat"}},
      {"accents/", "", {"è2.dat", "é1.dat"}},
      {"it", "'s here.dat", {"it's here.dat"}},
      {".", "hidden", {".hidden"}},
      {"  Zu", "g.dat", {"Zug.dat"}},
      {"~/no", "tes.txt", {"notes.txt"}},
      {"/etc/pa", "sswd", {"passwd"}},
      {"nowhere/a", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Names n;
    const Completion found = CompleteFileName(c.typed, n.fs, n.lister);
    EXPECT_EQ(found.addition, c.addition);
    EXPECT_EQ(found.names, c.names);
  }
  Names n;
  EXPECT_EQ(CompleteFileName("", n.fs, n.lister).names.size(), 9u) << "everything but . and .. and a hidden name";
}

// The input file question of the extended mode, typed as UTF-8.
struct Question : Names, testing::Dialog {
  // Names is the first base, so the folders are filled before the Dialog base is built and before
  // a key is read.
  explicit Question(std::string_view typing) {
    console.TypeUtf8(typing);
    io.mode = ExtendedMode;
  }
  std::string Ask() {
    const std::optional<std::string> answer = AskLongLine(io, "INPUT FILE NAME? ", "", std::string_view{},
                                                          LongAnswer{MaxPathBytes, FileNameCompleter(fs, lister)});
    // No answer means the program ended at the question; the text (ended) makes that show as a
    // mismatch in the comparisons.
    return answer.value_or("(ended)");
  }
};

TEST(TabAtAFileQuestion, CompletesWhatIsTypedBeforeTheCursor) {
  // A beep tells that Tab added nothing. In da<Tab><Tab> the first Tab adds ta/ and the second
  // a.dat, so a second Tab completes again while there is more to add. In pri.new the cursor
  // stands four places back, so ces goes in between pri and .new.
  const struct {
    const char* name;
    const char* typing;
    const char* answer;
    int beeps;
  } cases[] = {
      {"one match", "Zu<Tab><Enter>", "Zug.dat", 0},
      {"several with a common start", "pri<Tab><Enter>", "prices", 0},
      {"several parting at once: a beep", "Z<Tab><Enter>", "Z", 1},
      {"a folder gets its /, then its names", "da<Tab><Tab><Enter>", "data/a.dat", 0},
      {"none: a beep", "x<Tab><Enter>", "x", 1},
      {"a whole name: nothing to add", "Zug.dat<Tab><Enter>", "Zug.dat", 1},
      {"only before the cursor", "pri.new<Left><Left><Left><Left><Tab><Enter>", "prices.new", 0},
      {"UTF-8 names", "łó<Tab>ź<Tab><Enter>", "łódź.dat", 0},
      {"names with blanks and quotes", "it<Tab><Enter>", "it's here.dat", 0},
      {"the home folder", "~/<Tab><Enter>", "~/notes.txt", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Question q(c.typing);
    EXPECT_EQ(q.Ask(), c.answer);
    EXPECT_EQ(q.console.beeps, c.beeps);
  }
}

TEST(TabAtAFileQuestion, ASecondTabInARowListsTheNamesAndAsksAgain) {
  // The first Tab adds 202 and leaves two names; the second has nothing to add and lists them. The
  // question then comes back with prices 202 already in it, so typing 4.dat finishes the name.
  Question q("prices <Tab><Tab>4.dat<Enter>");
  EXPECT_EQ(q.Ask(), "prices 2024.dat");
  EXPECT_EQ(q.console.beeps, 0);
  EXPECT_EQ(q.console.Rows(),
            (std::vector<std::string>{"INPUT FILE NAME? prices 202", "prices 2024.dat  prices 2025.dat",
                                      "INPUT FILE NAME? prices 2024.dat", ""}));

  Question apart("Z<Tab><Tab><Enter>");
  EXPECT_EQ(apart.Ask(), "Z");
  EXPECT_EQ(apart.console.beeps, 1) << "the first Tab beeps, the second lists";
  // The longer name has ten characters and two blanks follow it, so a column is twelve wide and
  // Zug.dat gets five blanks. Counted in bytes, ü would take two and push the second column out.
  EXPECT_EQ(apart.console.Rows()[1], "Zug.dat     Zürich.dat") << "columns counted in characters";

  // Typing u and deleting it restores the line Z, but the Tabs no longer follow one another, so
  // the second one beeps like the first. The two rows are the question and the empty row after
  // Enter.
  Question not_in_a_row("Z<Tab>u<BS><Tab><Enter>");
  EXPECT_EQ(not_in_a_row.Ask(), "Z");
  EXPECT_EQ(not_in_a_row.console.beeps, 2) << "a key between two Tabs: no listing";
  EXPECT_EQ(not_in_a_row.console.Rows().size(), 2u);
}

TEST(TabAtAFileQuestion, ElsewhereAndInTheStandardModeTabBeepsAsEver) {
  // If Tab completed here, da would turn into data/ and the row would end in data/ta.
  testing::Dialog standard("da<Tab>ta<Enter>");
  Names n;
  FileChoiceTexts texts;
  (void)AskInputFileName(standard.io, n.fs, n.lister, texts, "");
  EXPECT_EQ(standard.console.Rows()[0], "INPUT FILE NAME? data");
  // A lower bound, as what follows the answer may beep too; the row of the first beep ties it to
  // the Tab.
  EXPECT_GE(standard.console.beeps, 1);
  EXPECT_EQ(standard.console.beep_rows.front(), 0) << "Tab beeped at the question";

  testing::Dialog other("a<Tab><Enter>");
  other.io.mode = ExtendedMode;
  EXPECT_EQ(AskLine(other.io, "NAME? ", ""), "a");
  EXPECT_EQ(other.console.beeps, 1);
}

TEST(TabAtAFileQuestion, TheExtendedFileQuestionsComplete) {
  Names n;
  testing::Dialog d("");
  d.console.TypeUtf8("Zu<Tab><Enter>");
  d.io.mode = ExtendedMode;
  // Tab takes its names from the lister, while the chosen file is looked up in fs, so Zug.dat is
  // put there as well.
  n.fs.Add("/home/user/Zug.dat");
  FileChoiceTexts texts;
  const InputChoice input = AskInputFileName(d.io, n.fs, n.lister, texts, "");
  EXPECT_EQ(input.outcome, (ChoiceResult{true, false}));
  EXPECT_EQ(input.InputFileName, "/home/user/Zug.dat");

  // Tab stops at prices, the start the three names share, and .new is typed on to make a new name.
  testing::Dialog out("pri<Tab>.new<Enter>");
  out.io.mode = ExtendedMode;
  const OutputChoice output = ChooseOutput(out.io, n.fs, n.lister, texts, "", "");
  EXPECT_EQ(output.outcome, (ChoiceResult{true, false}));
  EXPECT_EQ(output.OutputFileName, "/home/user/prices.new");
}

}  // namespace
}  // namespace morvalix
