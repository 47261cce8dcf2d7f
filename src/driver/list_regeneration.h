// The regeneration of one list: its backup, totals, header and body, with
// the attempts that a board changing the list meanwhile takes, the writes
// that reach the old list as the new one takes its name, and what is said
// when the list is left untouched.
#ifndef ZORVI_DRIVER_LIST_REGENERATION_H_
#define ZORVI_DRIVER_LIST_REGENERATION_H_

#include "dosfs/channels.h"
#include "driver/run.h"

namespace zorvi {

// Regenerates one list when it exists: backup, panel, totals, header, body.
// The uploads list closes the list channels (the work file's among them)
// afterwards.
void RegenerateList(Run& run, const ListJob& job, bool uploads_list);

// Closes the channels the lists of an area use.
void CloseListChannels(Channels& channels);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_LIST_REGENERATION_H_
