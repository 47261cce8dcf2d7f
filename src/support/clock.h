// The local date and time of day, and their texts for the list headers.
#ifndef ZORVI_SUPPORT_CLOCK_H_
#define ZORVI_SUPPORT_CLOCK_H_

#include <cstdint>
#include <string>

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

// "MM-DD-YYYY", 10 characters.
std::string DateText(const LocalTime& now);
// "HH:MM:SS", the seconds rounded up at 50 hundredths; the hour is not wrapped,
// so 23:59:59.50 gives "24:00:00".
std::string TimeText(const LocalTime& now);

}  // namespace zorvi

#endif  // ZORVI_SUPPORT_CLOCK_H_
