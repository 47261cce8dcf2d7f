// The board's lock: one run per board. The lock file ZORVI.LCK lies beside
// the area file, which every run of the board reads whatever its current
// directory or drive mapping; a run also locks its current directory when
// that is another one, as two runs there would share the work file.
//
// A check takes no lock and makes no lock file: its file system answers
// what the run's lock would answer, so the check gives the run's verdict,
// and a run started during a check is not held back by it.
#ifndef ZORVI_DRIVER_BOARD_LOCK_H_
#define ZORVI_DRIVER_BOARD_LOCK_H_

#include <system_error>

#include "driver/run.h"

namespace zorvi {

// No error when the run holds its locks (in run.lock and run.work_lock);
// otherwise the host's error of the lock it could not take
// (resource_unavailable_try_again when another run holds the board), the
// reason told on standard error (a check's report says it instead) and
// nothing changed.
std::error_code TakeBoardLocks(Run& run);

// The exit status of a run that could not take its locks: kExitBoardBusy
// when another run holds the board, else kExitFatal.
int LockExitStatus(std::error_code error);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_BOARD_LOCK_H_
