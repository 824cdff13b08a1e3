/*
 * Checks DOS wildcard matching through one table of pattern, name and expected result. A name is
 * cut at its last dot and its two halves are matched separately, without regard to case.
 */
#include "dosutil/dos_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace morvalix {
namespace {

TEST(MatchesDosPattern, NameAndExtensionMatchedApartIgnoringCase) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "sales.dat", true},
      {"*.*", "README", true},
      {"*.*", ".profile", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.*", "archive.tar.gz", true},
      {"*.DAT", "sales.dat", true},
      {"*.DAT", "Sales.Dat", true},
      {"*.DAT", "sales.dat.bak", false},
      {"*.DAT", "salesdat", false},
      {"*.GZ", "archive.tar.gz", true},
      {"ARCHIVE.*", "archive.tar.gz", false},
      {"ARCHIVE.TAR.*", "archive.tar.gz", true},
      {"*", "README", true},
      {"*", "sales.dat", false},
      {"*", ".", true},
      {"*", "..", true},
      {"DATA", "data", true},
      {"DATA", "data.txt", false},
      {"DATA", "database", false},
      {"DATA.", "data", true},
      {"D*.*", "data.txt", true},
      {"D*.*", "x.dat", false},
      {"*A.*", "data.txt", true},
      {"*A.*", "dat.txt", false},
      {"S?LES.DAT", "sales.dat", true},
      {"S?LES.DAT", "sles.dat", false},
      {"SALES???.DA?", "sales.da", true},
      {"SALES???.DA?", "sales1.dat", true},
      {"SALES???.DA?", "sales1234.dat", false},
      {"?.*", "ab.c", false},
      {"*.?", ".c", true},
      {"*.", "README", true},
      {"*.", "a.b", false},
      {"\x84*.*", "\x84x.y", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches);
  }
}

}  // namespace
}  // namespace morvalix
