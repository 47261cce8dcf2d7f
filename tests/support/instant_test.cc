// Instants: a local time and its offset, written and read as RFC 3339.
#include "support/instant.h"

#include <gtest/gtest.h>

namespace zorvi {
namespace {

TEST(InstantTest, LocalAndUtcFormsOfOneMoment) {
  struct Case {
    LocalTime local;
    int offset;
    std::int64_t utc_seconds;
    const char* local_text;
    const char* utc_text;
  };
  const Case cases[] = {
      {{1970, 1, 1, 0, 0, 0, 0}, 0, 0, "1970-01-01T00:00:00+00:00", "1970-01-01T00:00:00Z"},
      {{2026, 12, 23, 18, 32, 3, 99},
       60,
       1798047123,
       "2026-12-23T18:32:03+01:00",
       "2026-12-23T17:32:03Z"},
      // West of Greenwich the UTC date is the next day.
      {{1991, 3, 7, 21, 4, 55, 0},
       -300,
       668397895,
       "1991-03-07T21:04:55-05:00",
       "1991-03-08T02:04:55Z"},
      // Half-hour zones; a leap day.
      {{2024, 2, 29, 1, 0, 0, 0},
       330,
       1709148600,
       "2024-02-29T01:00:00+05:30",
       "2024-02-28T19:30:00Z"},
      {{1969, 12, 31, 23, 59, 59, 0}, 0, -1, "1969-12-31T23:59:59+00:00", "1969-12-31T23:59:59Z"},
  };
  for (const Case& c : cases) {
    const Instant instant = InstantOf(c.local, c.offset);
    EXPECT_EQ(instant.utc_seconds, c.utc_seconds) << c.local_text;
    EXPECT_EQ(LocalRfc3339(instant), c.local_text);
    EXPECT_EQ(UtcRfc3339(instant), c.utc_text) << c.local_text;
    Instant read;
    ASSERT_TRUE(ParseRfc3339(c.local_text, &read)) << c.local_text;
    EXPECT_EQ(read, instant) << c.local_text;
    ASSERT_TRUE(ParseRfc3339(c.utc_text, &read)) << c.utc_text;
    EXPECT_EQ(read.utc_seconds, c.utc_seconds) << c.utc_text;
    EXPECT_EQ(read.offset_minutes, 0) << c.utc_text;
  }
}

TEST(InstantTest, ReadsOnlyWholeValidTimes) {
  for (const char* text :
       {"", "2026-12-23", "2026-12-23T18:32:03", "2026-12-23 18:32:03Z", "2026-13-01T00:00:00Z",
        "2026-02-29T00:00:00Z", "2100-02-29T00:00:00Z", "2026-12-23T24:00:00Z",
        "2026-12-23T18:60:00Z", "2026-12-23T18:32:03+1:00", "2026-12-23T18:32:03+01:00x",
        "2026-12-23T18:32:03.5Z", "2026-12-2xT18:32:03Z"}) {
    Instant read;
    EXPECT_FALSE(ParseRfc3339(text, &read)) << text;
  }
  Instant read;
  EXPECT_TRUE(ParseRfc3339("2000-02-29T12:00:00Z", &read));
}

}  // namespace
}  // namespace zorvi
