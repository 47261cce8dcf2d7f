// Instants: days counted in the proleptic Gregorian calendar, as RFC 3339
// counts them.
#include "support/instant.h"

#include <cstdio>
#include <cstdlib>

namespace zorvi {
namespace {

// Days from 1970-01-01 to the date; month 1 to 12.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

void CivilFromDays(std::int64_t days, LocalTime* date) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;
  date->day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
  date->month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
  date->year = static_cast<int>(year_of_era + era * 400 + (date->month <= 2));
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string DateAndTime(const LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// The digits at text[at, at + count) as a number; false unless all are digits.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int* value) {
  if (text.size() < at + count) return false;
  *value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    *value = *value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

Instant InstantOf(const LocalTime& local, int offset_minutes) {
  const std::int64_t days = DaysFromCivil(local.year, local.month, local.day);
  const std::int64_t seconds =
      days * kSecondsPerDay + local.hour * 3600 + local.minute * 60 + local.second;
  return {seconds - std::int64_t{offset_minutes} * 60, offset_minutes};
}

LocalTime LocalTimeOf(const Instant& instant) {
  const std::int64_t local = instant.utc_seconds + std::int64_t{instant.offset_minutes} * 60;
  std::int64_t days = local / kSecondsPerDay;
  std::int64_t seconds = local % kSecondsPerDay;
  if (seconds < 0) {
    seconds += kSecondsPerDay;
    --days;
  }
  LocalTime time;
  CivilFromDays(days, &time);
  time.hour = static_cast<int>(seconds / 3600);
  time.minute = static_cast<int>(seconds / 60 % 60);
  time.second = static_cast<int>(seconds % 60);
  time.hundredths = 0;
  return time;
}

std::string LocalRfc3339(const Instant& instant) {
  const int offset = std::abs(instant.offset_minutes);
  char zone[8];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", instant.offset_minutes < 0 ? '-' : '+',
                offset / 60 % 100, offset % 60);
  return DateAndTime(LocalTimeOf(instant)) + zone;
}

std::string UtcRfc3339(const Instant& instant) {
  return DateAndTime(LocalTimeOf({instant.utc_seconds, 0})) + "Z";
}

bool ParseRfc3339(std::string_view text, Instant* instant) {
  // YYYY-MM-DDTHH:MM:SS then Z or +HH:MM / -HH:MM.
  LocalTime t;
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || !Digits(text, 0, 4, &t.year) || !Digits(text, 5, 2, &t.month) ||
      !Digits(text, 8, 2, &t.day) || !Digits(text, 11, 2, &t.hour) ||
      !Digits(text, 14, 2, &t.minute) || !Digits(text, 17, 2, &t.second)) {
    return false;
  }
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
      t.hour > 23 || t.minute > 59 || t.second > 59) {
    return false;
  }
  int offset = 0;
  const std::string_view zone = text.substr(19);
  if (zone != "Z") {
    int hours = 0;
    int minutes = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
        !Digits(zone, 1, 2, &hours) || !Digits(zone, 4, 2, &minutes) || hours > 23 ||
        minutes > 59) {
      return false;
    }
    offset = (hours * 60 + minutes) * (zone[0] == '-' ? -1 : 1);
  }
  *instant = InstantOf(t, offset);
  return true;
}

}  // namespace zorvi
