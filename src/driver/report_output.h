// What a check prints and where a report goes once the run has ended.
#ifndef ZORVI_DRIVER_REPORT_OUTPUT_H_
#define ZORVI_DRIVER_REPORT_OUTPUT_H_

#include <string>

#include "driver/command_line.h"
#include "driver/run.h"
#include "env/file_system.h"

namespace zorvi {

// Prints a check's text on standard output (unless its report goes there),
// and writes the report to report_path: "-" is standard output, a host path
// is replaced whole on fs, which must be the host's own file system, not a
// check's. Gives the exit status: the run's, or 1 when the report could not
// be written after a run that did not stop.
int DeliverReport(Run& run, FileSystem& fs, const std::string& report_path, int status);

// The report of a command line that was wrong (status 2), when a report
// path was understood: what the run was asked for, and the mistake as its
// stop's detail. A file there that is no report is kept, as a run keeps it.
void DeliverUsageReport(FileSystem& fs, Clock& clock, const Startup& startup, Streams& streams);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_REPORT_OUTPUT_H_
