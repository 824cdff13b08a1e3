// The exact numbers of the extended mode (/x) through the built morvalix, driven by keystroke
// scripts in a scratch folder: what SAVE writes keeps every digit, and the listing shows a wide
// value whole.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "dosutil/number_text.h"
#include "dosutil/shortest_decimal.h"
#include "support/process_run.h"
#include "support/scratch_folder.h"

namespace {

using morvalix::testing::ProcessRun;

class ExtendedNumbers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.made()); }

  void Write(const std::string& name, const std::string& bytes) const { dir_.Put(name, bytes); }
  std::string Read(const std::string& name) const { return dir_.Get(name); }
  ProcessRun Morvalix(const std::vector<std::string>& arguments, const std::string& keys) const {
    return morvalix::testing::RunProgram(MORVALIX_BINARY, dir_.path(), arguments, keys);
  }

 private:
  morvalix::testing::ScratchFolder dir_{"morvalix-exact-"};
};

// The lines of a saved file, without their CR LF and without the comment rows that tell its
// history.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.starts_with("!")) lines.push_back(line);
  }
  return lines;
}

// The items of a saved line.
std::vector<std::string> Items(const std::string& line) {
  std::vector<std::string> items;
  std::istringstream in(line);
  for (std::string item; in >> item;) items.push_back(item);
  return items;
}

std::uint64_t Bits(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

const std::string kTiny = "X Y\r\n0.0000123 1\r\n2 2\r\n3 3\r\n";

TEST_F(ExtendedNumbers, ASmallValueIsSavedExactlyAndItsLogarithmTakenLater) {
  Write("tiny.dat", kTiny);
  // The first pass saves the data set as it was read; the second reads that file and takes LOGAE of X.
  const ProcessRun run = Morvalix({"/x", "/itiny.dat"},
                                  "\n\n\ntiny2.dat\n\nsave\n"
                                  "y\n\ntiny2.dat\n\ntiny3.dat\n\nlogae\nx\nlnx\n\nsave\n\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::string tiny2 = Read("tiny2.dat");
  EXPECT_TRUE(tiny2.starts_with("! Saved by morvalix 1.7 on ")) << tiny2;
  EXPECT_EQ(tiny2.substr(tiny2.find("\r\n") + 2),
            "            X            Y\r\n"
            "    0.0000123        1.000\r\n"
            "        2.000        2.000\r\n"
            "        3.000        3.000\r\n");
  EXPECT_EQ(run.output.find("NON-POSITIVE"), std::string::npos) << run.output;
  const std::vector<std::string> saved = Lines(Read("tiny3.dat"));
  ASSERT_EQ(saved.size(), 4u) << run.output;
  EXPECT_EQ(Items(saved[0]), (std::vector<std::string>{"X", "Y", "lnx"})) << "a name as it was typed";
  EXPECT_EQ(Items(saved[1]),
            (std::vector<std::string>{"0.0000123", "1.000", morvalix::ShortestDecimalText(std::log(0.0000123))}));

  // The standard mode keeps 3 decimals: the value is saved as 0, and its logarithm is refused.
  Write("tiny.dat", kTiny);
  const ProcessRun standard = Morvalix({"/itiny.dat"},
                                       "\n\n\nstd2.dat\n\nsave\n"
                                       "y\n\nstd2.dat\n\nstd3.dat\n\nlogae\nx\nbreak\n\n");
  EXPECT_EQ(Lines(Read("std2.dat"))[1], "        0.000        1.000");
  EXPECT_NE(standard.output.find("NON-POSITIVE OBSERVATION"), std::string::npos) << standard.output;
}

TEST_F(ExtendedNumbers, LogDifferencesOfMonthlyPricesKeepAllTheirDigits) {
  const std::vector<double> prices = {100.0, 101.3, 99.8, 102.5, 104.1, 103.7};
  std::string data = "price\r\n";
  for (const double p : prices) data += morvalix::ShortestDecimalText(p) + "\r\n";
  Write("monthly.dat", data);
  const ProcessRun run =
      Morvalix({"/x", "/imonthly.dat"}, "\n\n\nchanges.dat\n\nlogae\nprice\nlnp\n\ndiffe\nlnp\ndlnp\n\nsave\n\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::vector<std::string> saved = Lines(Read("changes.dat"));
  ASSERT_EQ(saved.size(), 1 + prices.size()) << run.output;
  EXPECT_EQ(Items(saved[0]), (std::vector<std::string>{"price", "lnp", "dlnp"})) << "names as read and typed";
  EXPECT_EQ(Items(saved[1])[2], "#");
  for (std::size_t i = 1; i < prices.size(); ++i) {
    SCOPED_TRACE(saved[i + 1]);
    const double change = std::log(prices[i]) - std::log(prices[i - 1]);
    const std::string text = Items(saved[i + 1])[2];
    EXPECT_EQ(text, morvalix::ShortestDecimalText(change));
    EXPECT_GT(text.size(), 15u) << "far more than 3 decimals";
    const morvalix::NumberText back = morvalix::ParseNumberText(text, morvalix::NumberReading::Nearest);
    EXPECT_EQ(Bits(back.value), Bits(change)) << "the saved text is the very number";
  }
}

TEST_F(ExtendedNumbers, AWideValueIsListedWhole) {
  Write("wide.dat", "a b\r\n123456789.5 -10000000\r\n1 2\r\n3 4\r\n");
  const struct {
    const char* mode;
    std::vector<std::string> arguments;
    std::string listing;
    bool marked;  // a value too wide for its field is shown as stars
  } cases[] = {
      {"extended", {"/x", "/iwide.dat"}, "OBSERVATION 1\n 123456789.500 -10000000.000\n", false},
      {"standard", {"/iwide.dat"}, "OBSERVATION 1\n ********.*** ********.***\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const ProcessRun run = Morvalix(c.arguments, "\n\n\n\ny\nbreak\n\n");
    EXPECT_NE(run.output.find(c.listing), std::string::npos) << run.output;
    if (!c.marked) {
      EXPECT_EQ(run.output.find("*"), std::string::npos) << run.output;
    }
  }
}

}  // namespace
