// The date and time texts of the headers.
#include "support/clock_text.h"

#include <gtest/gtest.h>

namespace zorvi {
namespace {

// Month and day are filled to two digits, so 3 and 5 give 03-05, and the year comes last.
TEST(DateTextTest, MonthDayYearWithLeadingZeros) {
  struct Case {
    LocalTime now;
    const char* text;
  };
  const Case cases[] = {
      {{1991, 3, 5, 0, 0, 0, 0}, "03-05-1991"},
      {{2024, 12, 31, 23, 59, 59, 99}, "12-31-2024"},  // the time never moves the date
      {{1980, 1, 1, 0, 0, 0, 0}, "01-01-1980"},
      {{2107, 10, 9, 12, 0, 0, 0}, "10-09-2107"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateText(c.now), c.text) << c.text;
  }
}

// Rounding up carries into minutes and hours, so 12:59:59.50 becomes 13:00:00. It stops at the
// hour: 23:59:59.50 reads 24:00:00, not 00:00:00, which keeps the time in step with a DateText
// that does not move to the next day.
TEST(TimeTextTest, SecondsRoundedAtFiftyHundredths) {
  struct Case {
    int hour, minute, second, hundredths;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "00:00:00"},     {9, 5, 7, 49, "09:05:07"},    {9, 5, 7, 50, "09:05:08"},
      {12, 0, 59, 49, "12:00:59"},  {12, 0, 59, 50, "12:01:00"},  {12, 59, 59, 50, "13:00:00"},
      {23, 59, 59, 50, "24:00:00"}, {23, 59, 59, 99, "24:00:00"}, {23, 59, 59, 49, "23:59:59"},
      {21, 4, 55, 0, "21:04:55"},
  };
  for (const auto& c : cases) {
    // The date is the same for all cases, as the text shows only the time.
    LocalTime now{1991, 3, 7, c.hour, c.minute, c.second, c.hundredths};
    EXPECT_EQ(TimeText(now), c.text)
        << c.hour << ":" << c.minute << ":" << c.second << "." << c.hundredths;
  }
}

}  // namespace
}  // namespace zorvi
