// The whole of one run: the title screen, the configuration, the area loop,
// and for every selected area its lists and then its uploads list.
#ifndef ZORVI_DRIVER_RUN_DRIVER_H_
#define ZORVI_DRIVER_RUN_DRIVER_H_

#include "driver/run.h"

namespace zorvi {

// Runs to the end and gives the exit status (driver/exit_status.h): 0, 1
// after a fatal stop, 3 when a list was left untouched or a page could not
// be written, 75 when another run holds the board, 130 after an interrupt.
int RunDriver(Run& run);

// Regenerates one list when it exists: backup, panel, totals, header, body.
// The uploads list closes the list channels (the work file's among them)
// afterwards.
void RegenerateList(Run& run, const ListJob& job, bool uploads_list);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_RUN_DRIVER_H_
