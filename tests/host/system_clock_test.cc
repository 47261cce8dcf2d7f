// The host clock: local time fields in range and a monotonic count.
#include <gtest/gtest.h>

#include "host/host.h"

namespace zorvi {
namespace {

TEST(SystemClockTest, GivesAPlausibleLocalTime) {
  const std::unique_ptr<Clock> host_clock = NewHostClock();
  Clock& clock = *host_clock;
  LocalTime now = clock.Now();
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
  EXPECT_LE(now.second, 59);
  EXPECT_GE(now.hundredths, 0);
  EXPECT_LE(now.hundredths, 99);
}

TEST(SystemClockTest, MonotonicMillisecondsNeverGoBack) {
  const std::unique_ptr<Clock> host_clock = NewHostClock();
  Clock& clock = *host_clock;
  std::int64_t last = clock.MonotonicMilliseconds();
  for (int i = 0; i < 1000; ++i) {
    std::int64_t now = clock.MonotonicMilliseconds();
    EXPECT_GE(now, last);
    last = now;
  }
}

}  // namespace
}  // namespace zorvi
