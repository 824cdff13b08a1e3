#pragma once
// Date, time of day and elapsed-time texts, and the closing line of a run.

#include <string>

#include "platform/clock.h"
#include "platform/console.h"

namespace morvalix {

/// Seconds since midnight with the hundredths as fraction: h*3600 + m*60 + s + hundredths/100.
double SecondsSinceMidnight(Clock& clock);
/// The date as in Wed-23-September-1992 (day without a leading zero).
std::string CurrentDateText(Clock& clock);
/// The time of day as in 09:05:41 (hundredths not shown).
std::string CurrentTimeText(Clock& clock);
/// The elapsed time from `start` (seconds since midnight) to `now`, as in 00:03:17.42, across midnight.
std::string ElapsedTimeText(double start, double now);
/// Writes "DATE: ", the date, a blank and the time, with no line end.
void WriteDateAndTime(Console& console, Clock& clock);
/// Writes "ELAPSED: " and the time since `start`, with no line end.
void WriteElapsedTime(Console& console, Clock& clock, double start);
/// Writes the closing line of a run: a blank, date and time, three blanks, elapsed time, line end.
void WriteClosingLine(Console& console, Clock& clock, double start);
/// The whole part (toward zero) of a / b; a divisor of 0 is taken as 1.
double WholeQuotient(double a, double b);
/// The whole part of a - WholeQuotient(a, b) * b.
double WholeRemainder(double a, double b);

}  // namespace morvalix
