/*
 * Checks the date, time and elapsed-time texts against fake clocks with fixed readings. Elapsed
 * time is worked out from two SecondsSinceMidnight values, so it carries no date; WriteClosingLine
 * joins the date, the time and the time since a given start.
 */
#include "dosutil/clock_text.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace morvalix {
namespace {

using testing::FakeClock;
using testing::FakeConsole;

// Weekday 0 is Sunday, so 3 gives Wed.
ClockReading At(int hour, int minute, int second, int hundredths) {
  ClockReading r;
  r.year = 1992;
  r.month = 9;
  r.day = 23;
  r.weekday = 3;
  r.hour = hour;
  r.minute = minute;
  r.second = second;
  r.hundredths = hundredths;
  return r;
}

TEST(ClockText, DateAndTimeTexts) {
  ClockReading sunday = At(9, 5, 3, 99);
  sunday.day = 5;
  sunday.weekday = 0;
  sunday.month = 1;
  sunday.year = 2025;
  FakeClock clock({sunday});
  EXPECT_EQ(CurrentDateText(clock), "Sun-5-January-2025");
  EXPECT_EQ(CurrentTimeText(clock), "09:05:03");
  FakeClock midnight({At(0, 0, 0, 0)});
  EXPECT_EQ(CurrentDateText(midnight), "Wed-23-September-1992");
  EXPECT_EQ(CurrentTimeText(midnight), "00:00:00");
  FakeClock december({[] {
    // Only the month and weekday are changed. The text says Sat because the weekday is taken from
    // the reading and not worked out from the date.
    ClockReading r = At(23, 59, 59, 0);
    r.month = 12;
    r.weekday = 6;
    return r;
  }()});
  EXPECT_EQ(CurrentDateText(december), "Sat-23-December-1992");
}

TEST(ClockText, SecondsSinceMidnightHasHundredths) {
  FakeClock clock({At(1, 2, 3, 4)});
  EXPECT_DOUBLE_EQ(SecondsSinceMidnight(clock), 3723.04);
}

TEST(ClockText, ElapsedTime) {
  const struct {
    const char* name;
    ClockReading start, end;
    const char* text;
  } cases[] = {
      {"across midnight", At(23, 59, 59, 50), At(0, 0, 0, 70), "00:00:01.20"},
      {"same hundredth", At(12, 0, 0, 17), At(12, 0, 0, 17), "00:00:00.00"},
      {"hours minutes seconds", At(10, 0, 0, 0), At(11, 2, 3, 4), "01:02:03.04"},
      {"almost a day", At(0, 0, 0, 0), At(23, 59, 59, 99), "23:59:59.99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock start({c.start});
    FakeClock end({c.end});
    EXPECT_EQ(ElapsedTimeText(SecondsSinceMidnight(start), SecondsSinceMidnight(end)), c.text);
  }
  // A fraction that rounds up to a whole second carries instead of writing a hundredths of 100.
  EXPECT_EQ(ElapsedTimeText(0.0, 59.996), "00:01:00.00");
}

TEST(ClockText, ClosingLine) {
  FakeConsole console;
  FakeClock clock({At(14, 5, 9, 0)});
  // The start is 50511.58 seconds and 14:05:09 is 50709, which leaves 197.42, or 3 minutes and
  // 17.42 seconds.
  const double start = 14 * 3600 + 1 * 60 + 51.58;  // 00:03:17.42 before
  WriteClosingLine(console, clock, start);
  EXPECT_EQ(console.Text(), " DATE: Wed-23-September-1992 14:05:09   ELAPSED: 00:03:17.42\n");
}

TEST(ClockText, WholeQuotientAndRemainder) {
  // A divisor of 0 gives back the first number, cut to a whole one. Cutting goes towards zero:
  // -7.5 / 2 is -3.75 and becomes -3.
  EXPECT_EQ(WholeQuotient(7, 0), 7);
  EXPECT_EQ(WholeQuotient(-7.5, 2), -3);
  EXPECT_EQ(WholeRemainder(3725, 3600), 125);
  EXPECT_EQ(WholeRemainder(7.5, 0), 7);
}

}  // namespace
}  // namespace morvalix
