// The POSIX clock's offset from UTC follows the TZ time zone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "host/host.h"

namespace zorvi {
namespace {

TEST(SystemClockTest, UtcOffsetFollowsTheTimeZone) {
  const char* old = ::getenv("TZ");
  const std::string saved = old != nullptr ? old : "";
  const std::unique_ptr<Clock> host_clock = NewHostClock();
  Clock& clock = *host_clock;
  // POSIX time zone texts give the offset west of UTC.
  const struct {
    const char* zone;
    int minutes;
  } cases[] = {{"UTC0", 0}, {"<+0530>-5:30", 330}, {"<-0330>3:30", -210}};
  for (const auto& c : cases) {
    ::setenv("TZ", c.zone, 1);
    ::tzset();
    EXPECT_EQ(clock.UtcOffsetMinutes(), c.minutes) << c.zone;
  }
  if (old != nullptr) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
}  // namespace zorvi
