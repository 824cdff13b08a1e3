#include "dataio/observation_listing.h"

#include <gtest/gtest.h>

#include "support/dialog.h"
#include "support/fakes.h"

namespace morvalix {
namespace {

struct Listing : testing::Dialog {
  // The Dialog base is built before the members, so io exists when report is bound to it.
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

// Under /x a name or a text item is counted in screen columns, and one wider than its field is cut
// to 11 columns with "~" after them, never inside a character.
TEST(ListObservations, UnderXANameOrATextWiderThanItsFieldIsCutByColumns) {
  const struct {
    const char* text;
    const char* field;  // with the blank before it
  } cases[] = {
      {"price_a", "      price_a"},
      {"m\xc3\xa4\xc3\xa4r\xc3\xa4", "        m\xc3\xa4\xc3\xa4r\xc3\xa4"},  // määrä, 5 columns
      {"abcdefghijkl", " abcdefghijkl"},
      {"a_very_long_name_of_thirty_one", " a_very_long~"},
      {"\xe6\x9d\xb1\xe4\xba\xac", "         \xe6\x9d\xb1\xe4\xba\xac"},  // 東京, 4 columns
      {"\xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd\xe6\x96\xb0\xe5\xae\xbf\xe5\x8c\xba",
       " \xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd\xe6\x96\xb0\xe5\xae\xbf\xe5\x8c\xba"},  // 東京都新宿区: 12 columns
      {"\xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd\xe6\x96\xb0\xe5\xae\xbf\xe5\x8c\xba\xe8\xa5\xbf",
       "  \xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd\xe6\x96\xb0\xe5\xae\xbf~"},  // 東京都新宿区西: 東京都新宿~
      {"aaaaaaaaaa\xe6\x9d\xb1\xe4\xba\xac", "  aaaaaaaaaa~"},              // a wide character passing column 11
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Listing l;
    l.io.mode = ExtendedMode;
    l.ws.NumberOfVariables = 1;
    l.ws.NumberOfObservations = 1;
    l.ws.name(1) = c.text;
    TableColumn item;
    item.kind = ColumnKind::Text;
    item.text.missing = MissingMask(1);
    item.text.bytes = c.text;
    item.text.offsets = {0, item.text.bytes.size()};
    l.ws.column(1) = Column(std::move(item));
    ASSERT_EQ(ListObservations(l.report, l.ws, NumberFieldWidth, NumberDecimals, WideValues::Whole), Flow::Continue);
    EXPECT_EQ(l.console.Rows(), (std::vector<std::string>{"", c.field, "OBSERVATION 1", c.field, ""}));
  }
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
    // The line count is the number of names divided by six and rounded up: 25 names need 5 lines.
    std::size_t lines;
  } cases[] = {{5, 1}, {6, 1}, {12, 2}, {25, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    // The report's single column has no effect, because ListVariableNames is given only io and the
    // workspace.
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

// Under the DOS rules a name longer than its field shows as stars, in one cell like any other.
TEST(ListVariableNames, UnderTheDosRulesANameTooLongShowsAsStars) {
  Listing l("", 1);
  l.ws.NumberOfVariables = 7;
  const char* names[] = {"A", "ABCDEFGHIJKLM", "ABCDEFGHIJKL", "D", "E", "F", "G"};
  for (int v = 1; v <= 7; ++v) l.ws.name(v) = names[v - 1];
  ASSERT_EQ(ListVariableNames(l.io, l.ws), Flow::Continue);
  EXPECT_EQ(l.console.Text(),
            "            A ************ ABCDEFGHIJKL            D            E            F\n"
            "            G\n");
}

// Under /x a name takes as many cells of 13 columns as it needs, right-aligned in them, and a name
// that the cells left on its line cannot hold starts the next line.
TEST(ListVariableNames, UnderXALongNameTakesTheCellsItNeedsOnOneLine) {
  const std::string long_name = "a_very_long_name_of_thirty_one";  // 30 columns: 3 cells
  // 24 times 東, a wide character: 48 columns, 4 cells.
  std::string tokyo;
  for (int i = 0; i < 24; ++i) tokyo += "\xe6\x9d\xb1";
  const struct {
    std::vector<std::string> names;
    std::vector<std::string> rows;
  } cases[] = {
      {{"price_a", "m\xc3\xa4\xc3\xa4r\xc3\xa4", "abcdefghijkl"},
       {"      price_a        m\xc3\xa4\xc3\xa4r\xc3\xa4 abcdefghijkl"}},
      {{"abcdefghijklm", "x"}, {"             abcdefghijklm            x"}},
      {{"a", "b", "c", "d", "e", long_name},
       {"            a            b            c            d            e", "         " + long_name}},
      {{"a", "b", "c", long_name, "d"},
       {"            a            b            c         " + long_name, "            d"}},
      {{"a", tokyo, "b", "c"}, {"            a    " + tokyo + "            b", "            c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.back());
    Listing l("", 1);
    l.io.mode = ExtendedMode;
    l.ws.NumberOfVariables = static_cast<int>(c.names.size());
    for (std::size_t v = 0; v < c.names.size(); ++v) l.ws.name(static_cast<int>(v) + 1) = c.names[v];
    ASSERT_EQ(ListVariableNames(l.io, l.ws), Flow::Continue);
    std::vector<std::string> rows = c.rows;
    rows.push_back("");
    EXPECT_EQ(l.console.Rows(), rows);
  }
}

}  // namespace
}  // namespace morvalix
