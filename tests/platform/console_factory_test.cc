/*
 * Checks the choice of console, the wish for colours and the recognition of UTF-8. The functions
 * get their facts as arguments, so no real terminal or locale is needed.
 */
#include "platform/console_factory.h"

#include <gtest/gtest.h>

namespace morvalix {
namespace {

TEST(ConsoleFactory, TerminalConsoleOnlyWhenBothEndsAreTerminals) {
  EXPECT_EQ(ChooseConsoleKind(true, true, "xterm-256color"), ConsoleKind::Terminal);
  EXPECT_EQ(ChooseConsoleKind(true, true, "linux"), ConsoleKind::Terminal);
  // A terminal without a name still gets the full console; the name "dumb" does not.
  EXPECT_EQ(ChooseConsoleKind(true, true, nullptr), ConsoleKind::Terminal);
  EXPECT_EQ(ChooseConsoleKind(false, true, "xterm"), ConsoleKind::Stream);
  EXPECT_EQ(ChooseConsoleKind(false, false, "xterm"), ConsoleKind::Stream);
}

TEST(ConsoleFactory, KeysComeFromTheTerminalWheneverStandardInputIsOne) {
  EXPECT_EQ(ChooseConsoleKind(true, true, "dumb"), ConsoleKind::KeyboardStream);
  EXPECT_EQ(ChooseConsoleKind(true, false, "xterm"), ConsoleKind::KeyboardStream);
  EXPECT_EQ(ChooseConsoleKind(true, false, nullptr), ConsoleKind::KeyboardStream);
}

TEST(ConsoleFactory, NoColorSetAndNotEmptyTurnsColoursOff) {
  // Null and the empty string both leave colours on.
  EXPECT_TRUE(ColoursWanted(nullptr));
  EXPECT_TRUE(ColoursWanted(""));
  EXPECT_FALSE(ColoursWanted("1"));
  EXPECT_FALSE(ColoursWanted("0"));  // any value counts, even one that reads as false
  EXPECT_FALSE(ColoursWanted("yes"));
}

TEST(ConsoleFactory, RecognisesUtf8Codesets) {
  EXPECT_TRUE(IsUtf8Codeset("UTF-8"));
  EXPECT_TRUE(IsUtf8Codeset("utf8"));
  // The name glibc gives the codeset of the plain C locale, which is ASCII.
  EXPECT_FALSE(IsUtf8Codeset("ANSI_X3.4-1968"));
  EXPECT_FALSE(IsUtf8Codeset("ISO-8859-1"));
  EXPECT_FALSE(IsUtf8Codeset(nullptr));
}

TEST(ConsoleFactory, TellsAUtf8LocaleByItsName) {
  // The codeset after the dot decides, whatever its letter case or hyphen; a modifier such as
  // @euro neither hides it nor replaces it.
  for (const char* name : {"C.UTF-8", "en_US.UTF-8", "fi_FI.utf8", "de_DE.UTF-8@euro", "C.utf-8"})
    EXPECT_TRUE(LocaleNameIsUtf8(name)) << name;
  for (const char* name : {"C", "POSIX", "en_US", "fi_FI.ISO-8859-1", "de_DE@euro", "", "ja_JP.eucJP"})
    EXPECT_FALSE(LocaleNameIsUtf8(name)) << name;
}

}  // namespace
}  // namespace morvalix
