/*
 * Splits a single real-time reading into local calendar fields, so seconds and hundredths agree.
 */
#include "platform/real_clock.h"

#include <time.h>

namespace morvalix {

ClockReading RealClock::Now() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  ClockReading r;
  r.year = local.tm_year + 1900;
  r.month = local.tm_mon + 1;
  r.day = local.tm_mday;
  r.weekday = local.tm_wday;
  r.hour = local.tm_hour;
  r.minute = local.tm_min;
  r.second = local.tm_sec;
  // Whole division keeps this within 0 to 99: 999,999,999 ns gives 99.
  r.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return r;
}

}  // namespace morvalix
