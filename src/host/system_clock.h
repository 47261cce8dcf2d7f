// The host's clock: local date and time of day, and a monotonic count of
// milliseconds for pacing redraws.
#ifndef ZORVI_HOST_SYSTEM_CLOCK_H_
#define ZORVI_HOST_SYSTEM_CLOCK_H_

#include <cstdint>

#include "env/clock.h"

namespace zorvi {

class SystemClock : public Clock {
 public:
  LocalTime Now() override;
  std::int64_t MonotonicMilliseconds() override;
  int UtcOffsetMinutes() override;
};

}  // namespace zorvi

#endif  // ZORVI_HOST_SYSTEM_CLOCK_H_
