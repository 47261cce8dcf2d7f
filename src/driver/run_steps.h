// The steps of a run from the title screen to the cleared screen: the
// configuration, the board's lock, the first pass, the pages and exports
// begun, every selected area with its lists and then its uploads list, and
// the end of the pages.
#ifndef ZORVI_DRIVER_RUN_STEPS_H_
#define ZORVI_DRIVER_RUN_STEPS_H_

#include <system_error>

#include "driver/run.h"

namespace zorvi {

// Errors raise RunError. The error of the lock that the run could not take,
// when it could not take the board: nothing has been changed then.
std::error_code RunSteps(Run& run);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_RUN_STEPS_H_
