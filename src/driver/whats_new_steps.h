// The steps a run takes for what is new on the board, when it keeps the
// ledger of first sightings beside its web pages: the ledger read at the
// start, each list's entries looked up once the list is in place, and at the
// end the ledger, the page and the feed replaced and the new-files list for
// callers written. Each does nothing when the run keeps no ledger. What
// cannot be read or written is named on standard error and makes the exit
// status 3, as a page does; the lists of the run are never touched by it.
#ifndef ZORVI_DRIVER_WHATS_NEW_STEPS_H_
#define ZORVI_DRIVER_WHATS_NEW_STEPS_H_

#include "dosfs/file_utils.h"
#include "driver/run.h"

namespace zorvi {

// Once the run holds the board and the pages have begun.
void BeginWhatsNew(Run& run);
// After a list has been regenerated and its page written.
void NoteRegeneratedList(Run& run, const ListJob& job, const FileProbe& list);
// At the end of a run that did not stop, before the index is written.
void FinishWhatsNew(Run& run);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_WHATS_NEW_STEPS_H_
