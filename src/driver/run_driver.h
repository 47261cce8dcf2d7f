// The whole of one run, to its exit status: the steps of run_steps.h, and
// however they end (a fatal stop, an interrupt, a check's own limit) the
// run's record closed.
#ifndef ZORVI_DRIVER_RUN_DRIVER_H_
#define ZORVI_DRIVER_RUN_DRIVER_H_

#include "driver/run.h"

namespace zorvi {

// Runs to the end and gives the exit status (driver/exit_status.h):
// kExitNormal; kExitFatal after a fatal stop, a lock that could not be taken
// or a check that met a limit of its own; kExitListsUntouched when a list
// was left untouched, a directory index was missing or a page could not be
// written; kExitBoardBusy when another run holds the board; kExitInterrupted
// after an interrupt. kExitUsage is PrepareRun's, before any run.
int RunDriver(Run& run);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_RUN_DRIVER_H_
