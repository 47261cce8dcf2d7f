// The whole of one run, to its exit status: the steps of run_steps.h, and
// however they end (a fatal stop, an interrupt, a check's own limit) the
// run's record closed.
#ifndef ZORVI_DRIVER_RUN_DRIVER_H_
#define ZORVI_DRIVER_RUN_DRIVER_H_

#include "driver/run.h"

namespace zorvi {

// Runs to the end and gives the exit status (driver/exit_status.h): 0, 1
// after a fatal stop, 3 when a list was left untouched or a page could not
// be written, 75 when another run holds the board, 130 after an interrupt.
int RunDriver(Run& run);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_RUN_DRIVER_H_
