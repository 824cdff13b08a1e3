/*
 * Checks the texts that name the program: the start banner on the top rows of the screen, the
 * information texts built in a string, and the error banner on the console. The start banner is
 * compared through banner_, which is kept apart from the lines that Text() returns, so a test can
 * tell the screen layout from plain output.
 */
#include "dialogs/banners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeConsole;

TEST(Banners, StartBannerFillsRowsOneToThree) {
  FakeConsole console;
  ShowStartBanner(console);
  EXPECT_EQ(console.banner_,
            "MORVALIX, Ver 1.7 by the MORVALIX developers\n"
            "MORVALIX project, tools for statistical data    23-Sep-92\n" +
                std::string(80, '-'));
  EXPECT_EQ(console.foreground, 14);
  EXPECT_EQ(console.background, 0);
}

TEST(Banners, InformationBannerPadsTheDateToElevenColumns) {
  // The date is set to the right in 11 columns: 23-Sep-92 has 9 characters and gets two blanks,
  // 1-Jan-2000 has 10 and gets one. The last date has 12 and must come out uncut, with no blank
  // before it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"23-Sep-92", "  23-Sep-92"},
      {"1-Jan-2000", " 1-Jan-2000"},
      {"11-Jan-2000", "11-Jan-2000"},
      {"11-Janu-2000", "11-Janu-2000"},
  };
  for (const auto& [date, shown] : cases) {
    SCOPED_TRACE(date);
    std::string out;
    InformationBanner(out, "MORVALIX", "1.7", date);
    EXPECT_EQ(out,
              "MORVALIX by the MORVALIX developers, (Ver. 1.7)\n"
              "MORVALIX project, tools for statistical data" +
                  shown + "\n");
  }
}

TEST(Banners, InformationScreenEndsWithoutALineEnd) {
  std::string out;
  ShowInformationScreen(out);
  // The first line end, the 47 characters of the title line, its line end and the M of the next
  // line make 50.
  EXPECT_EQ(out.substr(0, 50), "\nMORVALIX by the MORVALIX developers, (Ver. 1.7)\nM");
  EXPECT_NE(out.find("\n\nThis particular program performs transformations on statistical "
                     "observations.\n"),
            std::string::npos);
  EXPECT_NE(out.find("\nThe maximum number of variables is 25. The maximum number of observations\n"
                     "is 400 (for each variable).\n"),
            std::string::npos);
  EXPECT_EQ(out.find("ROOTS"), std::string::npos);
  const std::string ending = "at each interactive\nquestion.";
  // The tail is compared right up to the end of the text, so a line end after the last word fails
  // here.
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
}

TEST(Banners, ErrorBannerHasThreeLines) {
  FakeConsole console;
  ErrorBanner(console, "MORVALIX", "1.7", "23-Sep-92");
  EXPECT_EQ(console.Text(),
            "MORVALIX by the MORVALIX developers, (Ver. 1.7) 23-Sep-92\n"
            "MORVALIX project, tools for statistical data\n"
            "Questions and reports: see the project's documentation\n");
  EXPECT_TRUE(console.banner_.empty());  // no screen layout before it
}

}  // namespace
}  // namespace morvalix
