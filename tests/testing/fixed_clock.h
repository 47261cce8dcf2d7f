// A clock that tests set by hand.
#ifndef ZORVI_TESTING_FIXED_CLOCK_H_
#define ZORVI_TESTING_FIXED_CLOCK_H_

#include "env/clock.h"

namespace zorvi {

class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalTime now = {1991, 3, 7, 21, 4, 55, 0}) : now_(now) {}
  LocalTime Now() override { return now_; }
  std::int64_t MonotonicMilliseconds() override { return milliseconds_; }
  // A pause takes no time: the clock moves on by as much.
  void Pause(std::int64_t milliseconds) override { milliseconds_ += milliseconds; }
  int UtcOffsetMinutes() override { return offset_minutes_; }

  void Set(LocalTime now) { now_ = now; }
  void SetUtcOffset(int minutes) { offset_minutes_ = minutes; }
  void Advance(std::int64_t milliseconds) { milliseconds_ += milliseconds; }

 private:
  LocalTime now_;
  std::int64_t milliseconds_ = 0;
  int offset_minutes_ = 0;
};

}  // namespace zorvi

#endif  // ZORVI_TESTING_FIXED_CLOCK_H_
