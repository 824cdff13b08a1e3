#pragma once
// The machine's clock in the local time zone.

#include "platform/clock.h"

namespace morvalix {

/// Local date and time from the real-time clock, with hundredths.
class RealClock : public Clock {
 public:
  ClockReading Now() override;
};

}  // namespace morvalix
