/*
 * Checks how the column names written in a data file become usable variable names, and how names
 * are compared ignoring case. MakeColumnNames returns the names in column order with a list of
 * those it changed. FoldNameCase gives the folded form on which duplicates and comparisons rest,
 * and IsNameCharacter says which characters may stay.
 */
#include "dataio/column_names.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace morvalix {
namespace {

// "2nd" begins with a digit but is no number, and "NN" and "ENDS" merely begin like reserved
// words, so they pass unchanged.
TEST(ColumnNamesTest, UsableNamesAreKept) {
  const std::vector<std::string> written = {"gdp", "Määrä", "łódź", "x.1", "_a", "2nd", "NN", "ENDS", "Ω_2"};
  const ColumnNaming naming = MakeColumnNames(written);
  EXPECT_EQ(naming.names, written);
  EXPECT_TRUE(naming.renamings.empty());
}

TEST(ColumnNamesTest, NamesMadeUsable) {
  struct Case {
    const char* name;
    std::vector<std::string> written;
    std::vector<std::string> given;
  };
  // A made name must also differ from the others, ignoring case. After "N" becomes "N_", "n" would
  // become "n_", so it gets "n__2". The second "a" skips "a_2", which a later column holds, and
  // becomes "a_3". The second name of 40 letters is cut to 29, to leave room for "_2" within 31.
  const std::vector<Case> cases = {
      {"empty ones by their number", {"", "x", ""}, {"V1", "x", "V3"}},
      {"other characters",
       {"real gdp (bn)", "a-b", "€ rate", "x\xe2\x80\x94y"},
       {"real_gdp_bn_", "a_b", "_rate", "x_y"}},
      {"numbers alone", {"2020", "1.5", "1e5", "-1"}, {"X2020", "X1.5", "X1e5", "_1"}},
      {"reserved",
       {"N", "n", "END", "loppu", "RESIDUAL", "regressed_y"},
       {"N_", "n__2", "END_", "loppu_", "_RESIDUAL", "_regressed_y"}},
      {"duplicates ignoring case", {"x", "X", "x", "Ä", "ä"}, {"x", "X_2", "x_3", "Ä", "ä_2"}},
      {"a suffix that a later name holds", {"a", "a", "a_2"}, {"a", "a_3", "a_2"}},
      {"an empty name's V taken", {"V2", ""}, {"V2", "V2_2"}},
      {"cut to 31 characters",
       {std::string(40, 'a'), std::string(40, 'a'), std::string(35, 'b') + "\xc3\xa4"},
       {std::string(31, 'a'), std::string(29, 'a') + "_2", std::string(31, 'b')}},
      {"31 characters kept, 32 cut",
       {std::string(31, 'c'), std::string(32, 'd')},
       {std::string(31, 'c'), std::string(31, 'd')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnNaming naming = MakeColumnNames(c.written);
    EXPECT_EQ(naming.names, c.given);
    std::size_t renamed = 0;
    // Only names that really change may be listed as renamings, so the expected number is counted
    // from the table.
    for (std::size_t i = 0; i < c.written.size(); ++i) renamed += c.written[i] != c.given[i] ? 1 : 0;
    ASSERT_EQ(naming.renamings.size(), renamed);
    for (const ColumnRenaming& renaming : naming.renamings) {
      // `column` counts from 1, the vectors from 0.
      EXPECT_EQ(renaming.written, c.written[static_cast<std::size_t>(renaming.column - 1)]);
      EXPECT_EQ(renaming.given, c.given[static_cast<std::size_t>(renaming.column - 1)]);
    }
  }
  std::string finnish;
  for (int i = 0; i < 32; ++i) finnish += "\xc3\xa4";  // 32 characters of two bytes
  // The limit counts characters, not bytes: 31 letters of two bytes make 62.
  EXPECT_EQ(MakeColumnNames({finnish}).names[0], finnish.substr(0, 62));
}

// An ASCII name folds as the same name with a character beyond ASCII after it that has no other
// case: the letters of both fold alike, whichever way each is folded.
TEST(ColumnNamesTest, AsciiNamesFoldAsAnyOther) {
  // A fixed seed gives the same names in each run.
  std::mt19937 random(3);
  for (int round = 0; round < 5000; ++round) {
    std::string name;
    const int length = static_cast<int>(random() % 12);
    // Codes 32 to 126, the printable ASCII characters; a length of 0 tests the empty name too.
    for (int i = 0; i < length; ++i) name += static_cast<char>(32 + random() % 95);
    const std::string tail = "\xc3\x9f";  // ß
    EXPECT_EQ(FoldNameCase(name) + tail, FoldNameCase(name + tail)) << name;
  }
  EXPECT_EQ(FoldNameCase("GDP_Real.2"), "gdp_real.2");
}

TEST(ColumnNamesTest, DefaultNames) { EXPECT_EQ(DefaultColumnNames(3), (std::vector<std::string>{"V1", "V2", "V3"})); }

TEST(ColumnNamesTest, NameCharacters) {
  for (const char32_t c : {U'a', U'Z', U'0', U'_', U'.', U'ä', U'ł', U'Ω', U'Ж', U'א', U'中', U'µ'}) {
    EXPECT_TRUE(IsNameCharacter(c)) << static_cast<unsigned>(c);
  }
  // The × sign lies among the accented Latin letters in Unicode, so a test by range alone would
  // let it through.
  for (const char32_t c : {U' ', U'-', U'(', U'$', U'\u00a0', U'×', U'€', U'—', U'→', U'\u3001', U'\U0001F600'}) {
    EXPECT_FALSE(IsNameCharacter(c)) << static_cast<unsigned>(c);
  }
}

}  // namespace
TEST(ColumnNamesTest, NamesCompareIgnoringCase) {
  EXPECT_EQ(FoldNameCase("Real_GDP_2"), "real_gdp_2");
  EXPECT_EQ(FoldNameCase("ŁÓDŹ_Ärger"), "łódź_ärger");
  EXPECT_EQ(FoldNameCase("ΣΩ_Жук"), "σω_жук");
  // The comparison without a folded copy of its own agrees with the folded copies, also where a
  // name holds bytes that are no UTF-8.
  const std::string names[] = {"price", "PRICE", "Price", "prices", "pric", "",  "łódź", "ŁÓDŹ", "Łódź",
                               "lodz",  "a\xff", "A\xff", "a\xfe", "ÄRGER", "ärger", "ÿ",  "Ÿ"};
  // Compares each name with each, itself included. The second argument must be folded already,
  // which the last check of the test shows: an unfolded "GDP" does not even equal itself.
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      SCOPED_TRACE(a + " / " + b);
      EXPECT_EQ(SameNameIgnoringCase(a, FoldNameCase(b)), FoldNameCase(a) == FoldNameCase(b));
    }
  }
  EXPECT_TRUE(SameNameIgnoringCase("GDP", "gdp"));
  EXPECT_FALSE(SameNameIgnoringCase("GDP", "GDP")) << "the second name is the folded one";
}

}  // namespace morvalix
