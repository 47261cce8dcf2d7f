// What the driver records of a run for its report and for a check's
// printout, at the steps a run takes anyway. Every call does nothing when
// the run keeps no report.
#ifndef ZORVI_DRIVER_RUN_RECORD_H_
#define ZORVI_DRIVER_RUN_RECORD_H_

#include <cstdint>
#include <string_view>

#include "driver/list_files.h"
#include "driver/run.h"
#include "report/run_report.h"

namespace zorvi {

// At the start: the run's own fields.
void RecordStart(Run& run);
// Once the configuration is read.
void RecordSite(Run& run);
// For each selected area, before its lists (with its index's name as the
// run resolved it), and after its uploads list.
void RecordArea(Run& run, const ResolvedPath& index);
void RecordAreaEnd(Run& run);
// Before a list is looked at: its paths and its size; starts its
// recording (list.recording).
void RecordListStart(Run& run, ListRun& list);
// After the list, with what became of it. A regenerated list has the totals
// its header shows; the sizes of the new lists are taken.
void RecordListEnd(Run& run, ListRun& list, ListOutcome outcome, std::string_view reason = {},
                   const ListTotals& totals = {});
// When the list's steps end with its record still open (a stop, an
// interrupt, a check's own limit): what the recording holds goes to the
// report's open list, which RecordEnd closes.
void RecordListCut(Run& run, ListRun& list);
// After a regenerated list: how many of its entries the run saw first.
void RecordNewEntries(Run& run, std::int64_t count);
// At the end, however the run ended.
void RecordEnd(Run& run, int exit_status);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_RUN_RECORD_H_
