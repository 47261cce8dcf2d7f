// Local time from Windows' clock and time zone.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "host/host.h"

namespace zorvi {
namespace {

class Win32Clock final : public Clock {
 public:
  LocalTime Now() override {
    SYSTEMTIME local;
    GetLocalTime(&local);
    LocalTime result;
    result.year = local.wYear;
    result.month = local.wMonth;
    result.day = local.wDay;
    result.hour = local.wHour;
    result.minute = local.wMinute;
    result.second = local.wSecond > 59 ? 59 : local.wSecond;
    result.hundredths = local.wMilliseconds / 10;
    return result;
  }

  std::int64_t MonotonicMilliseconds() override {
    return static_cast<std::int64_t>(GetTickCount64());
  }

  int UtcOffsetMinutes() override {
    SYSTEMTIME utc;
    SYSTEMTIME local;
    GetSystemTime(&utc);
    FILETIME utc_file;
    FILETIME local_file;
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !SystemTimeToFileTime(&utc, &utc_file) || !SystemTimeToFileTime(&local, &local_file)) {
      return 0;
    }
    const auto ticks = [](const FILETIME& time) {
      return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                       time.dwLowDateTime);
    };
    // File times count 100 ns; the offset is whole minutes.
    constexpr std::int64_t kTicksPerMinute = 600'000'000;
    const std::int64_t difference = ticks(local_file) - ticks(utc_file);
    return static_cast<int>((difference + (difference < 0 ? -1 : 1) * kTicksPerMinute / 2) /
                            kTicksPerMinute);
  }
};

}  // namespace

std::unique_ptr<Clock> NewHostClock() { return std::make_unique<Win32Clock>(); }

}  // namespace zorvi
