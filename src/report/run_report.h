// What one run or check did, for the JSON report and the check's printout:
// the run's own fields, the areas, and per list (in a store that keeps them
// out of memory) the outcome, the totals, the sizes and what the
// regeneration changes in the list's body.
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

#include "report/drift.h"
#include "report/duplicates.h"
#include "report/list_report.h"
#include "report/list_store.h"
#include "report/report_text.h"

namespace zorvi {

struct AreaReport {
  int number = 0;  // the record's position in the area file, from 1
  std::string name;
  std::string index_path;       // DOS path of the directory index
  std::string index_host_path;  // empty when it cannot be mapped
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
  // A fatal stop, or a lock that could not be taken (no line then).
  std::optional<StopReport> stop;
  // What stopped a check at a limit of its own (its scratch space, its
  // memory), in words; empty otherwise. Nothing is known of a run then.
  std::string check_failure;
  std::vector<AreaReport> areas;
  // Every list in the order the run took them, each with its area's index in
  // areas.
  ListStore lists;
  // The list being looked at, until its end is recorded.
  std::optional<ListReport> open_list;
  // With a ledger of sightings: how many entries of the regenerated lists
  // the run saw first, in all.
  std::optional<std::int64_t> new_entries;
  // Across every list the run read: the names online in more than one place,
  // and for each directory given with --files where its area's lists and
  // files part ways.
  std::vector<DuplicateReport> duplicates;
  std::vector<DriftReport> drift;

  // The areas' numbers, by their index.
  std::vector<int> AreaNumbers() const {
    std::vector<int> numbers;
    for (const AreaReport& area : areas) numbers.push_back(area.number);
    return numbers;
  }
};

}  // namespace zorvi

#endif  // ZORVI_REPORT_RUN_REPORT_H_
