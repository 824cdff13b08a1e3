#pragma once
// The clock seam: the local date and the time of day with hundredths.

namespace morvalix {

/// A reading of the local clock.
struct ClockReading {
  int year = 1970;
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int weekday = 4;  // 0 Sunday to 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

/// The system clock.
class Clock {
 public:
  virtual ~Clock() = default;
  /// The local date and time now.
  virtual ClockReading Now() = 0;
};

}  // namespace morvalix
