// What one run or check did, for the JSON report and the check's printout:
// the run's own fields, then per area and per list the outcome, the totals,
// the sizes and what the regeneration changes in the list's body.
//
// Texts from the board's files (site name, area name, DOS paths,
// descriptions) are held as their code page 437 bytes; host paths and
// reasons as the host gives them. The report converts them when it writes.
#ifndef ZORVI_REPORT_RUN_REPORT_H_
#define ZORVI_REPORT_RUN_REPORT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/body_anomalies.h"
#include "lists/totals.h"
#include "report/drift.h"
#include "report/duplicates.h"
#include "report/report_text.h"

namespace zorvi {

// What a run did with one list, or, in a check, what it would do.
enum class ListOutcome {
  kRegenerated,  // backed up and written anew
  kUntouched,    // there, but kept as it is; the reason says why
  kMissing,      // not there: skipped without a word
  kUnreachable,  // its path cannot be reached on the host; the reason says why
};

// "regenerated", "untouched", "missing", "unreachable".
std::string_view OutcomeName(ListOutcome outcome);

struct ListReport {
  std::string dos_path;
  std::string host_path;  // empty when the path cannot be mapped
  // Where its backup list and its colour list go; empty when unmapped.
  std::string backup_host_path;
  std::string colour_host_path;
  std::string description;
  bool uploads_list = false;
  ListOutcome outcome = ListOutcome::kMissing;
  std::string reason;  // empty for a regenerated or a missing list
  ListTotals totals;   // what the new header shows (or would show)
  std::optional<std::int64_t> bytes_before;
  std::optional<std::int64_t> bytes_after;         // the new plain list
  std::optional<std::int64_t> colour_bytes_after;  // the new colour list
  std::int64_t lines_read = 0;
  std::int64_t elapsed_milliseconds = 0;
  // Present once the list has been read through.
  std::optional<BodyAnomalies> anomalies;
  // Each a sentence: another list of the run that this one's backup or
  // colour list would overwrite, or an earlier regeneration of the same list.
  std::vector<std::string> collisions;
};

struct AreaReport {
  int number = 0;  // the record's position in the area file, from 1
  std::string name;
  std::string index_path;       // DOS path of the directory index
  std::string index_host_path;  // empty when it cannot be mapped
  std::vector<ListReport> lists;
};

struct DriveReport {
  char letter = 'C';
  std::string directory;
};

struct StopReport {
  std::string line;    // what standard output shows: the error line, or "*Break*"
  std::string detail;  // the line for standard error, without "zorvi: "
};

struct RunReport {
  bool check = false;
  std::string version;
  ReportTime started;
  ReportTime ended;
  std::string config_path;
  std::string site_name;
  std::vector<DriveReport> drives;
  int exit_status = 0;
  bool interrupted = false;
  // Another run held the board, so nothing was done (the exit status says so
  // in the document).
  bool board_busy = false;
  std::optional<StopReport> stop;
  std::vector<AreaReport> areas;
  // Across every list the run read: the names online in more than one place,
  // and for each directory given with --files where its area's lists and
  // files part ways.
  std::vector<DuplicateReport> duplicates;
  std::vector<DriftReport> drift;
};

}  // namespace zorvi

#endif  // ZORVI_REPORT_RUN_REPORT_H_
