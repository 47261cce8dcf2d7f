// A moment as the host's clock gave it: the seconds since 1970-01-01 in UTC
// and how far local time was then ahead of UTC, so that both the local date
// and time of the moment and its UTC form can be told again later. Written
// and read as RFC 3339 ("2026-12-23T18:32:03+01:00", "2026-12-23T17:32:03Z").
#ifndef ZORVI_SUPPORT_INSTANT_H_
#define ZORVI_SUPPORT_INSTANT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "env/clock.h"

namespace zorvi {

struct Instant {
  std::int64_t utc_seconds = 0;
  int offset_minutes = 0;  // local time minus UTC
  bool operator==(const Instant&) const = default;
};

inline constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// The instant of a local date and time (hundredths dropped).
Instant InstantOf(const LocalTime& local, int offset_minutes);
// The local date and time of an instant, at its own offset.
LocalTime LocalTimeOf(const Instant& instant);

// "2026-12-23T18:32:03+01:00": the local time with its offset.
std::string LocalRfc3339(const Instant& instant);
// "2026-12-23T17:32:03Z".
std::string UtcRfc3339(const Instant& instant);
// Reads the forms above (an offset of "Z", "+HH:MM" or "-HH:MM"); false for
// any other text or an impossible date or time.
bool ParseRfc3339(std::string_view text, Instant* instant);

}  // namespace zorvi

#endif  // ZORVI_SUPPORT_INSTANT_H_
