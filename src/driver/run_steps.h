// The steps of a run from the title screen to the cleared screen: the
// configuration, the board's lock, the first pass, the pages and exports
// begun, every selected area with its lists and then its uploads list, and
// the end of the pages.
#ifndef ZORVI_DRIVER_RUN_STEPS_H_
#define ZORVI_DRIVER_RUN_STEPS_H_

#include "driver/run.h"

namespace zorvi {

// kExitNormal, or the status of a run that could not take its locks;
// nothing has been changed then. Errors raise RunError.
int RunSteps(Run& run);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_RUN_STEPS_H_
