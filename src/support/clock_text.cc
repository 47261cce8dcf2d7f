// The date and time texts of the list headers. The time is rounded to the
// nearest second, so it can read 24:00:00 in the last half second of a day;
// the date is taken as it is.
#include "support/clock_text.h"

#include <string>

namespace zorvi {
namespace {

// The digits of a value of 0 or more, with leading zeros to width.
void AppendDigits(std::string& text, int value, int width) {
  std::string digits = std::to_string(value < 0 ? 0 : value);
  if (digits.size() < static_cast<std::size_t>(width)) text.append(width - digits.size(), '0');
  text += digits;
}

}  // namespace

std::string DateText(const LocalTime& now) {
  std::string text;
  AppendDigits(text, now.month, 2);
  text += '-';
  AppendDigits(text, now.day, 2);
  text += '-';
  AppendDigits(text, now.year, 4);
  return text;
}

std::string TimeText(const LocalTime& now) {
  int hour = now.hour;
  int minute = now.minute;
  int second = now.second;
  if (now.hundredths >= 50) ++second;
  if (second >= 60) {
    second -= 60;
    ++minute;
  }
  if (minute >= 60) {
    minute -= 60;
    ++hour;  // not wrapped: 23:59:59.50 reads 24:00:00
  }
  std::string text;
  AppendDigits(text, hour, 2);
  text += ':';
  AppendDigits(text, minute, 2);
  text += ':';
  AppendDigits(text, second, 2);
  return text;
}

}  // namespace zorvi
