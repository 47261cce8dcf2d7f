// The host's clock as the run sees it: the local date and time of day, a
// monotonic count of milliseconds for pacing redraws and bounding waits, and
// a pause for the run's few waits.
#ifndef ZORVI_ENV_CLOCK_H_
#define ZORVI_ENV_CLOCK_H_

#include <chrono>
#include <cstdint>
#include <thread>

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
  // Lets milliseconds pass, as MonotonicMilliseconds counts them; a caught
  // signal may end it early. A clock that tests set by hand moves on instead.
  virtual void Pause(std::int64_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

}  // namespace zorvi

#endif  // ZORVI_ENV_CLOCK_H_
