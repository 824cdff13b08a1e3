#include "dataio/observation_listing.h"

#include <gtest/gtest.h>

#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

struct Listing : testing::Dialog {
  explicit Listing(std::string_view typing = "", int columns = 6) : Dialog(typing), report(io, columns) {}
  ReportFile report;
  Workspace ws;
};

TEST(ListObservations, FieldsStarsAndMissing) {
  Listing l;
  l.ws.NumberOfVariables = 7;
  l.ws.NumberOfObservations = 1;
  const char* names[] = {"A", "ABCDEFGHIJ", "C", "D", "E", "F", "G"};
  const double values[] = {1.5, 99999999.9994, 100000000.0, -9999999.9994, -10000000.0, 0.0, 2.0};
  for (int v = 1; v <= 7; ++v) {
    l.ws.name(v) = names[v - 1];
    l.ws.value(v, 1) = values[v - 1];
  }
  l.ws.missing(7, 1) = 1;
  ASSERT_EQ(ListObservations(l.report, l.ws, NumberFieldWidth, NumberDecimals, WideValues::Marked), Flow::Continue);
  EXPECT_EQ(l.console.Text(),
            "\n"
            "            A   ABCDEFGHIJ            C            D            E            F\n"
            "            G\n"
            "OBSERVATION 1\n"
            "        1.500 99999999.999 ********.*** -9999999.999 ********.***        0.000\n"
            "      missing\n");
}

TEST(ListObservations, TheExtendedModeShowsAWideValueWhole) {
  Listing l;
  l.ws.NumberOfVariables = 7;
  l.ws.NumberOfObservations = 1;
  const char* names[] = {"A", "ABCDEFGHIJ", "C", "D", "E", "F", "G"};
  const double values[] = {1.5, 99999999.9994, 100000000.0, -9999999.9994, -10000000.0, 1e20, 2.0};
  for (int v = 1; v <= 7; ++v) {
    l.ws.name(v) = names[v - 1];
    l.ws.value(v, 1) = values[v - 1];
  }
  l.ws.missing(7, 1) = 1;
  ASSERT_EQ(ListObservations(l.report, l.ws, NumberFieldWidth, NumberDecimals, WideValues::Whole), Flow::Continue);
  // Three decimals as ever; the field grows for the value that does not fit.
  EXPECT_EQ(l.console.Text(),
            "\n"
            "            A   ABCDEFGHIJ            C            D            E            F\n"
            "            G\n"
            "OBSERVATION 1\n"
            "        1.500 99999999.999 100000000.000 -9999999.999 -10000000.000 100000000000000000000.000\n"
            "      missing\n");
}

TEST(ListObservations, PausesAfterEighteenLines) {
  Listing l("\n\n");
  l.ws.NumberOfVariables = 3;
  l.ws.NumberOfObservations = 20;
  for (int v = 1; v <= 3; ++v) l.ws.name(v) = std::string(1, static_cast<char>('W' + v));
  ASSERT_EQ(ListObservations(l.report, l.ws, NumberFieldWidth, NumberDecimals, WideValues::Marked), Flow::Continue);
  const auto rows = l.console.Rows();
  // The empty line, the names row and 8 observations of two lines make 18 lines.
  EXPECT_EQ(rows[17], "        0.000        0.000        0.000");
  EXPECT_EQ(rows[18], "ENTER TO CONTINUE:");
  EXPECT_EQ(rows[19], "OBSERVATION 9");
  EXPECT_EQ(rows[37], "ENTER TO CONTINUE:") << "after 18 more lines";
  EXPECT_EQ(rows.size(), 42u + 2u + 1u);
}

TEST(ListObservations, OnAWindowOfTwelveRowsEveryPageStaysInSightAtItsPause) {
  // 80 x 15: rows 4 to 15. Eleven lines and the prompt fill the window, in both modes.
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    Listing l(std::string(20, '\n'));
    l.console.screen_rows = 15;
    l.ws.NumberOfVariables = 2;
    l.ws.NumberOfObservations = 60;
    l.ws.name(1) = "X";
    l.ws.name(2) = "Y";
    for (int i = 1; i <= 60; ++i) l.ws.value(1, i) = i;
    ASSERT_EQ(ListObservations(l.report, l.ws, NumberFieldWidth, NumberDecimals,
                               extended ? WideValues::Whole : WideValues::Marked),
              Flow::Continue);
    const auto rows = l.console.Rows();
    ASSERT_GE(rows.size(), 13u);
    EXPECT_EQ(rows[0], "") << "the first line of the listing";
    EXPECT_EQ(rows[1], "            X            Y");
    EXPECT_EQ(rows[10], "OBSERVATION 5");
    EXPECT_EQ(rows[11], "ENTER TO CONTINUE:");
    EXPECT_EQ(rows[12], "        5.000        0.000") << "the next page";
    // 122 lines make 11 pages of 11 and one line after the last pause.
    std::size_t pauses = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] != "ENTER TO CONTINUE:") continue;
      ++pauses;
      EXPECT_EQ(i % 12, 11u) << "row " << i;
    }
    EXPECT_EQ(pauses, 11u);
    EXPECT_EQ(rows[rows.size() - 2], "       60.000        0.000");
  }
}

TEST(ListVariableNames, SixToALine) {
  const struct {
    int names;
    std::size_t lines;
  } cases[] = {{5, 1}, {6, 1}, {12, 2}, {25, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    Listing l("", 1);
    l.ws.NumberOfVariables = c.names;
    for (int v = 1; v <= c.names; ++v) l.ws.name(v) = "V" + std::to_string(v);
    // Above the menu, the names never pause, even where the window is smaller than they are.
    l.console.screen_rows = 5;
    ASSERT_EQ(ListVariableNames(l.io, l.ws), Flow::Continue);
    EXPECT_EQ(l.console.keys_read, 0);
    const auto rows = l.console.Rows();
    ASSERT_EQ(rows.size(), c.lines + 1);
    EXPECT_EQ(rows.back(), "");
    EXPECT_EQ(rows[0].substr(0, 26), "           V1           V2");
  }
}

}  // namespace
}  // namespace morvalix
