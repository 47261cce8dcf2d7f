// The lists' exports for other board software, when the run keeps them:
// begun once the run holds the board, and made for each list from its new
// plain list once it is in place. Each step does nothing when the run keeps
// no exports. An export that cannot be written is output left untouched, as
// a page is.
#ifndef ZORVI_DRIVER_EXPORT_STEPS_H_
#define ZORVI_DRIVER_EXPORT_STEPS_H_

#include "driver/list_files.h"
#include "driver/run.h"

namespace zorvi {

// Once the run holds the board: no export is written over a list, a file the
// run reads or a lock file.
void BeginExports(Run& run);

// The exports of a list just regenerated, from its plain list.
void ExportList(Run& run, const ListRun& list, const ListTotals& totals);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_EXPORT_STEPS_H_
