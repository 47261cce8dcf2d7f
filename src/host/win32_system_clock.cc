// Local time from Windows' clock and time zone.
#include <windows.h>

#include "host/system_clock.h"

namespace zorvi {

LocalTime SystemClock::Now() {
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

std::int64_t SystemClock::MonotonicMilliseconds() {
  return static_cast<std::int64_t>(GetTickCount64());
}

}  // namespace zorvi
