#include "dataio/row_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeConsole;

// The name checks as the naming of a new variable uses them: a typed name, a table of its own.
TEST(NameChecks, OnATableAndATypedName) {
  {
    FakeConsole console;
    EXPECT_FALSE(CheckRowCharacters(console, RowKind::Names, "LN-PRICE", RowOrigin{}));
    EXPECT_EQ(console.Text(), "ILLEGAL CHARACTER -\n") << "a typed name has no file line";
    EXPECT_EQ(console.beeps, 0) << "the caller beeps";
  }
  {
    FakeConsole console;
    EXPECT_TRUE(CheckRowCharacters(console, RowKind::Names, "LNPRICE2", RowOrigin{}));
    EXPECT_FALSE(CheckRowCharacters(console, RowKind::Names, "12", RowOrigin{}));
    EXPECT_EQ(console.Text(), "VARIABLE NAME(S) MISSING, AT LEAST ONE LETTER REQUIRED\n");
  }
  std::array<std::string, MaxVariables> table{};
  table[0] = "PRICE";
  table[1] = "LNPRICE";
  table[2] = "PRICE";  // beyond the count: a leftover, not a name
  {
    FakeConsole console;
    EXPECT_TRUE(CheckDuplicateNames(console, table, 2));
    EXPECT_FALSE(CheckDuplicateNames(console, table, 3));
    EXPECT_EQ(console.Text(), "DUPLICATE NAME PRICE\n");
  }
  // The name told is the first one that another equals, wherever the other stands.
  for (const auto& [names, told] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{{{"A", "B", "B", "A"}, "A"},
                                                                     {{"C", "A", "B", "A"}, "A"},
                                                                     {{"B", "A", "C", "A", "B"}, "B"},
                                                                     {{"X", "Y", "Z"}, ""}}) {
    SCOPED_TRACE(told);
    FakeConsole console;
    EXPECT_EQ(CheckDuplicateNames(console, names, static_cast<int>(names.size())), told.empty());
    EXPECT_EQ(console.Text(), told.empty() ? "" : "DUPLICATE NAME " + told + "\n");
  }
  {
    FakeConsole console;
    const std::array<std::string, 1> single = {"RESIDUAL1"};
    EXPECT_TRUE(CheckReservedNames(console, table, 3));
    EXPECT_FALSE(CheckReservedNames(console, single, 1));
    EXPECT_EQ(console.Text(), "Name RESIDUAL1 is reserved\n");
  }
}

TEST(RowCharacters, EveryByteOfEachSet) {
  // Values: digits, blank, comma, sign, point and the missing mark. Names: the capitals with the
  // national Ä, Å and Ö of code page 437, digits, blank and comma; the extended mode adds "_".
  const auto digit_or_separator = [](unsigned char c) { return (c >= '0' && c <= '9') || c == ' ' || c == ','; };
  const auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || c == 142 || c == 143 || c == 153; };
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<unsigned char>(code);
    SCOPED_TRACE(code);
    const std::string value_row = std::string("1 ") + static_cast<char>(c);
    const std::string name_row = std::string("A ") + static_cast<char>(c);
    const bool in_values = digit_or_separator(c) || c == '+' || c == '-' || c == '.' || c == '#';
    const bool in_names = digit_or_separator(c) || letter(c);
    FakeConsole console;
    EXPECT_EQ(CheckRowCharacters(console, RowKind::Values, value_row, RowOrigin{}, NameCharacters::Dos), in_values);
    EXPECT_EQ(CheckRowCharacters(console, RowKind::Names, name_row, RowOrigin{}, NameCharacters::Dos), in_names);
    EXPECT_EQ(CheckRowCharacters(console, RowKind::Names, name_row, RowOrigin{}, NameCharacters::WithUnderscore),
              in_names || c == '_');
    const int refused = (in_values ? 0 : 1) + (in_names ? 0 : 1) + (in_names || c == '_' ? 0 : 1);
    const std::string text = console.Text();
    int messages = 0;
    for (std::size_t at = text.find("ILLEGAL CHARACTER"); at != std::string::npos; at = text.find("ILLEGAL", at + 1))
      ++messages;
    EXPECT_EQ(messages, refused);
    if (c > ' ' && c < 127 && refused > 0) {
      EXPECT_EQ(text.substr(0, 20), std::string("ILLEGAL CHARACTER ") + static_cast<char>(c) + "\n");
    }
  }
}

TEST(SplitItems, AtBlanksAndCommasWhereverTheyFall) {
  // Rows of every length up to 120 made of blanks, commas and other characters (a tab and bytes
  // of 0x20 + 0x80 or 0x2C + 0x80 are none of the separators), split as a character-by-character
  // reading splits them.
  const char alphabet[] = {' ', ' ', ' ', ',', '1', 'A', '.', '\t', '\xa0', '\xac', '\0'};
  std::uint64_t state = 7;
  for (int round = 0; round < 20000; ++round) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    std::string text(static_cast<std::size_t>((state >> 33) % 121), ' ');
    for (char& c : text) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      c = alphabet[(state >> 33) % sizeof alphabet];
    }
    std::vector<std::string_view> expected;
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] == ' ' || text[i] == ',') {
        ++i;
        continue;
      }
      const std::size_t start = i;
      while (i < text.size() && text[i] != ' ' && text[i] != ',') ++i;
      expected.emplace_back(text.data() + start, i - start);
    }
    FakeConsole console;
    ItemViews items;
    const SplitResult split = SplitItems(console, text, RowOrigin{}, items);
    const bool fits = expected.size() <= static_cast<std::size_t>(MaxVariables);
    ASSERT_EQ(split.accepted, fits) << text;
    ASSERT_EQ(console.Text(), fits ? "" : "NUMBER OF ITEMS ON A ROW IS LIMITED TO 25\n");
    ASSERT_EQ(static_cast<std::size_t>(split.count), std::min<std::size_t>(expected.size(), MaxVariables));
    for (int i = 0; i < split.count; ++i) {
      ASSERT_EQ(items[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << text;
      ASSERT_EQ(items[static_cast<std::size_t>(i)].data(), expected[static_cast<std::size_t>(i)].data());
    }
    // Where the capacity is memory, every item of the row.
    ItemViews all;
    ASSERT_TRUE(SplitItems(console, text, RowOrigin{}, all, MaxItems(Capacity::Memory)).accepted);
    ASSERT_EQ(all, expected);
  }
}

// A row read in one pass gives what the checks one by one give, and a row of short numbers and
// missing marks is always read so: on random rows of numbers, missing marks and faulty items.
TEST(ReadPlainObservation, AgreesWithTheChecksOneByOne) {
  const std::vector<std::string> plain = {"1",
                                          "-2.5",
                                          "12.39",
                                          "0.00",
                                          "-0",
                                          ".5",
                                          "5.",
                                          "#",
                                          "893543",
                                          "-6.5",
                                          "123456789012345",
                                          "0.12345678901234",
                                          "+5",
                                          "5.765",
                                          "149.39",
                                          "-0.001",
                                          "1234567",
                                          "12345.6789",
                                          "+.125",
                                          "-1234.567"};
  const std::vector<std::string> other = {"++5",
                                          "1.2.3",
                                          "#1",
                                          "1#",
                                          "A",
                                          "1E5",
                                          "-",
                                          ".",
                                          "1234567890123456",
                                          "12-3",
                                          "\t",
                                          "!",
                                          "1&",
                                          "0.1234567890123456"};
  const std::vector<std::string> separators = {" ", ",", "   ", " , ", "      "};
  std::mt19937_64 random(31);
  int read = 0;
  for (int round = 0; round < 40000; ++round) {
    const auto variables = static_cast<std::size_t>(1 + random() % 5);
    const std::size_t count = random() % 4 == 0 ? random() % 7 : variables;
    std::string text = random() % 2 ? separators[random() % separators.size()] : "";
    bool all_plain = count == variables;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) text += separators[random() % separators.size()];
      if (random() % 8 == 0) {
        text += other[random() % other.size()];
        all_plain = false;
      } else {
        text += plain[random() % plain.size()];
      }
    }
    if (random() % 2) text += separators[random() % separators.size()];
    for (const NumberReading reading : {NumberReading::Summed, NumberReading::Nearest}) {
      SCOPED_TRACE(text);
      std::vector<Real> quick(variables, -7.0);
      std::vector<std::uint8_t> quick_missing(variables, 9);
      const bool quick_read = ReadPlainObservation(text, quick, quick_missing, reading);
      ASSERT_EQ(quick_read, all_plain);
      if (!quick_read) continue;
      ++read;
      FakeConsole console;
      std::vector<Real> values(variables, -7.0);
      std::vector<std::uint8_t> missing(variables, 9);
      ItemViews items;
      ASSERT_TRUE(CheckRowCharacters(console, RowKind::Values, text, RowOrigin{}));
      const SplitResult split = SplitItems(console, text, RowOrigin{}, items);
      ASSERT_TRUE(split.accepted);
      ASSERT_TRUE(
          CheckObservationValues(console, static_cast<int>(variables), split.count, items, values, missing, reading));
      for (std::size_t i = 0; i < variables; ++i) {
        ASSERT_EQ(quick_missing[i], missing[i]);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(quick[i]), std::bit_cast<std::uint64_t>(values[i])) << i;
      }
    }
  }
  EXPECT_GT(read, 10000);
}

// The numbers of a row read in one pass are those of the checks one by one, bit for bit, and a
// row is read so exactly when the checks take it: on random numbers of up to 17 digits before
// the point and 5 after it, with or without a sign, between the separators of the row.
TEST(ReadPlainObservation, ReadsRandomNumbersAsTheChecksDo) {
  std::mt19937_64 random(47);
  const auto digits = [&random](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  const std::vector<std::string> separators = {" ", ",", "  ", ", ", "          "};
  for (int round = 0; round < 20000; ++round) {
    const auto variables = static_cast<std::size_t>(1 + random() % 4);
    std::string text;
    for (std::size_t i = 0; i < variables; ++i) {
      text += separators[random() % separators.size()];
      const std::uint64_t sign = random() % 4;
      if (sign == 1) text += '-';
      if (sign == 2) text += '+';
      text += digits(random() % 18);
      if (random() % 3 != 0) text += '.' + digits(random() % 6);
    }
    if (random() % 2) text += separators[random() % separators.size()];
    for (const NumberReading reading : {NumberReading::Summed, NumberReading::Nearest}) {
      SCOPED_TRACE(text);
      std::vector<Real> quick(variables, -7.0);
      std::vector<std::uint8_t> quick_missing(variables, 9);
      const bool quick_read = ReadPlainObservation(text, quick, quick_missing, reading);
      FakeConsole console;
      std::vector<Real> values(variables, -7.0);
      std::vector<std::uint8_t> missing(variables, 9);
      ItemViews items;
      const bool checked = CheckRowCharacters(console, RowKind::Values, text, RowOrigin{}) &&
                           SplitItems(console, text, RowOrigin{}, items).accepted &&
                           CheckObservationValues(console, static_cast<int>(variables), static_cast<int>(items.size()),
                                                  items, values, missing, reading);
      // Only a number that ReadPlainNumber does not take is left to the checks.
      if (!checked) {
        ASSERT_FALSE(quick_read);
        continue;
      }
      if (!quick_read) continue;
      for (std::size_t i = 0; i < variables; ++i) {
        ASSERT_EQ(quick_missing[i], missing[i]);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(quick[i]), std::bit_cast<std::uint64_t>(values[i])) << i;
      }
    }
  }
}

}  // namespace
}  // namespace morvalix
