// The web pages of a run, when it keeps them: begun once the run holds the
// board, one page for each list as soon as its new colour list is in place,
// and at the end the stale pages removed, the index and the search index
// written. Each step does nothing when the run keeps no pages. A page that
// cannot be written is output left untouched: the operator hears of it, the
// exit status is 3, and the earlier page stays.
#ifndef ZORVI_DRIVER_PAGE_PUBLISHING_H_
#define ZORVI_DRIVER_PAGE_PUBLISHING_H_

#include "driver/list_files.h"
#include "driver/run.h"

namespace zorvi {

// Once the run holds the board: no page is written over a list, a file the
// run reads or a lock file.
void BeginPages(Run& run);

// The page of a list just regenerated, from its colour list.
void PublishPage(Run& run, const ListRun& list, const ListTotals& totals);

// At the end of a run that did not stop.
void FinishPages(Run& run);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_PAGE_PUBLISHING_H_
