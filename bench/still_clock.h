// A clock that always shows one moment, so that benchmark runs write the
// same bytes every time.
#ifndef ZORVI_BENCH_STILL_CLOCK_H_
#define ZORVI_BENCH_STILL_CLOCK_H_

#include "env/clock.h"

namespace zorvi {

class StillClock : public Clock {
 public:
  LocalTime Now() override { return {1991, 3, 7, 21, 4, 55, 0}; }
  std::int64_t MonotonicMilliseconds() override { return 0; }
};

}  // namespace zorvi

#endif  // ZORVI_BENCH_STILL_CLOCK_H_
