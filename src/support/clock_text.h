// The date and time texts of the list headers.
#ifndef ZORVI_SUPPORT_CLOCK_TEXT_H_
#define ZORVI_SUPPORT_CLOCK_TEXT_H_

#include <string>

#include "env/clock.h"

namespace zorvi {

// "MM-DD-YYYY", 10 characters.
std::string DateText(const LocalTime& now);
// "HH:MM:SS", the seconds rounded up at 50 hundredths; the hour is not wrapped,
// so 23:59:59.50 gives "24:00:00".
std::string TimeText(const LocalTime& now);

}  // namespace zorvi

#endif  // ZORVI_SUPPORT_CLOCK_TEXT_H_
