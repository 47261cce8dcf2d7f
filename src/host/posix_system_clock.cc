// Local time from the real-time clock and the host's time zone.
#include <time.h>

#include <cstdint>
#include <memory>

#include "host/host.h"

namespace zorvi {
namespace {

class PosixClock final : public Clock {
 public:
  LocalTime Now() override {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &local);
    LocalTime result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    // A leap second shows as second 60; the list header has no place for it.
    result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    result.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return result;
  }

  std::int64_t MonotonicMilliseconds() override {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
  }

  int UtcOffsetMinutes() override {
    const time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
  }
};

}  // namespace

std::unique_ptr<Clock> NewHostClock() { return std::make_unique<PosixClock>(); }

}  // namespace zorvi
