/*
 * Turns clock readings into fixed-form texts for the date, the time of day and the elapsed time,
 * and writes them to the console. Elapsed time works on seconds since midnight, so a caller keeps
 * one such reading as the start and passes it back when the run closes. Hours, minutes and digits
 * are split off with the whole-number helpers on doubles at the end.
 */
#include "dosutil/clock_text.h"

#include <array>
#include <cmath>
#include <string_view>

namespace morvalix {
namespace {

constexpr std::string_view kWeekdays = "SunMonTueWedThuFriSat";
constexpr std::array<std::string_view, 12> kMonths = {"January",   "February", "March",    "April",
                                                      "May",       "June",     "July",     "August",
                                                      "September", "October",  "November", "December"};
constexpr double kSecondsPerDay = 86400.0;

// Two digits, tens then units, as whole numbers.
std::string TwoDigits(double n) {
  // Expects 0 to 99: 7 gives "07", while 100 would give the character after '9' as its tens.
  std::string text;
  text += static_cast<char>('0' + static_cast<int>(WholeQuotient(n, 10)));
  text += static_cast<char>('0' + static_cast<int>(WholeRemainder(n, 10)));
  return text;
}

std::string TwoDigits(int n) { return TwoDigits(static_cast<double>(n)); }

}  // namespace

double SecondsSinceMidnight(Clock& clock) {
  const ClockReading r = clock.Now();
  return r.hour * 3600.0 + r.minute * 60.0 + r.second + r.hundredths / 100.0;
}

std::string CurrentDateText(Clock& clock) {
  const ClockReading r = clock.Now();
  // A value out of range falls back to the first name, which keeps both table lookups within
  // bounds. Weekday 3 takes three letters from position 9, "Wed".
  const auto weekday = static_cast<std::size_t>(r.weekday >= 0 && r.weekday <= 6 ? r.weekday : 0);
  const auto month = static_cast<std::size_t>(r.month >= 1 && r.month <= 12 ? r.month - 1 : 0);
  std::string text(kWeekdays.substr(3 * weekday, 3));
  text += '-';
  text += std::to_string(r.day);
  text += '-';
  text += kMonths[month];
  text += '-';
  text += std::to_string(r.year);
  return text;
}

std::string CurrentTimeText(Clock& clock) {
  const ClockReading r = clock.Now();
  return TwoDigits(r.hour) + ":" + TwoDigits(r.minute) + ":" + TwoDigits(r.second);
}

std::string ElapsedTimeText(double start, double now) {
  double d = now - start;
  // A negative difference means midnight has passed: 86390.5 to 5.25 gives -86385.25, then 14.75.
  // No date is kept, so whole days do not show.
  if (d < 0) d += kSecondsPerDay;
  double w = std::trunc(d);
  // Rounds to the nearest hundredth: 59.996 gives w 59 and h 100, and the carry makes that
  // 00:01:00.00. The carry must come before the split into minutes, or 60 seconds would be shown.
  double h = std::trunc((d - w) * 100.0 + 0.5);
  // A fraction that rounds up to a whole second carries into the seconds.
  if (h >= 100.0) {
    h -= 100.0;
    w += 1.0;
  }
  const double hours = WholeQuotient(w, 3600);
  w = WholeRemainder(w, 3600);
  const double minutes = WholeQuotient(w, 60);
  const double seconds = WholeRemainder(w, 60);
  return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds) + "." + TwoDigits(h);
}

void WriteDateAndTime(Console& console, Clock& clock) {
  console.Write("DATE: " + CurrentDateText(clock) + " " + CurrentTimeText(clock));
}

void WriteElapsedTime(Console& console, Clock& clock, double start) {
  console.Write("ELAPSED: " + ElapsedTimeText(start, SecondsSinceMidnight(clock)));
}

void WriteClosingLine(Console& console, Clock& clock, double start) {
  console.Write(" ");
  WriteDateAndTime(console, clock);
  console.Write("   ");
  WriteElapsedTime(console, clock, start);
  console.Write("\n");
}

double WholeQuotient(double a, double b) {
  if (b == 0) b = 1;
  return std::trunc(a / b);
}

// The result has the sign of a: -7 and 2 give -1, since the quotient is -3.
double WholeRemainder(double a, double b) { return std::trunc(a - WholeQuotient(a, b) * b); }

}  // namespace morvalix
