// The host's clock as the run sees it: the local date and time of day, and a
// monotonic count of milliseconds for pacing redraws.
#ifndef ZORVI_ENV_CLOCK_H_
#define ZORVI_ENV_CLOCK_H_

#include <cstdint>

namespace zorvi {

struct LocalTime {
  int year = 1980;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The host's local date and time.
  virtual LocalTime Now() = 0;
  // Milliseconds from an arbitrary start that never goes back; paces redraws.
  virtual std::int64_t MonotonicMilliseconds() = 0;
  // How far local time is ahead of UTC now, in minutes; 0 for a clock that
  // keeps UTC.
  virtual int UtcOffsetMinutes() { return 0; }
};

}  // namespace zorvi

#endif  // ZORVI_ENV_CLOCK_H_
