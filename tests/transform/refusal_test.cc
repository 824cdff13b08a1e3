/*
 * Checks two parts of refusing a transformation. RunPass visits observations 1 to n in either
 * direction and returns the first refusal it meets, with the number of observations that fail with
 * that same message. ReportObservationError then prints the message, the value and the command,
 * and beeps once.
 */
#include "transform/refusal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/fakes.h"
#include "transform/command.h"

namespace morvalix {
namespace {

using testing::FakeConsole;

TEST(RunPass, TheFirstInItsOrderAndTheCountOfTheSameMessage) {
  // What a test finds at observations 1 to 6: "" for nothing.
  const std::vector<std::string_view> found = {"", "B", "A", "", "A", "B"};
  // Observations count from 1 and the list from 0, hence i - 1. The value 10 * i ties each refusal
  // to its observation.
  const auto test = [&](int i) -> std::optional<Refusal> {
    const std::string_view message = found[static_cast<std::size_t>(i - 1)];
    if (message.empty()) return std::nullopt;
    return Refusal{message, 10.0 * i, i};
  };
  const auto up = RunPass(6, PassOrder::FirstToLast, test);
  // Observation 2 comes first with B; 6 shares its message, so 2 fail, and the A at 3 and 5 are
  // not counted.
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->message, "B");
  EXPECT_EQ(up->value, 20.0);
  EXPECT_EQ(up->observation, 2);
  EXPECT_EQ(up->failing, 2);
  const auto down = RunPass(6, PassOrder::LastToFirst, test);
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->observation, 6);
  EXPECT_EQ(down->failing, 2);
  const auto first_three = RunPass(3, PassOrder::LastToFirst, test);
  EXPECT_EQ(first_three->message, "A");
  EXPECT_EQ(first_three->failing, 1) << "only the observations 1 to n count";
  EXPECT_FALSE(RunPass(1, PassOrder::FirstToLast, test).has_value());
  EXPECT_FALSE(RunPass(0, PassOrder::LastToFirst, test).has_value()) << "no observations, nothing visited";
}

TEST(ReportObservationError, TheValueInBothNotations) {
  FakeConsole console;
  ReportObservationError(console, "NON-POSITIVE OBSERVATION", -1234.5678, Command::Logae);
  EXPECT_EQ(console.Text(),
            "NON-POSITIVE OBSERVATION -1234.568  (-1.2345678000E+03 )\n"
            "LOGAE TRANSFORMATION NOT PERFORMED\n");
  EXPECT_EQ(console.beeps, 1);
}

}  // namespace
}  // namespace morvalix
