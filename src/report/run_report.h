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

// Lines a run writes to standard error beside the lists' outcomes (a list
// left untouched has its reason, a stop its detail): each a sentence without
// "zorvi: ". The first kWarningsKept are kept; the count goes on.
struct Warnings {
  static constexpr std::size_t kWarningsKept = 50;
  std::int64_t count = 0;
  std::vector<std::string> first;

  void Add(std::string_view line) {
    ++count;
    if (first.size() < kWarningsKept) first.emplace_back(line);
  }
};

struct AreaReport {
  int number = 0;  // the record's position in the area file, from 1
  std::string name;
  std::string index_path;       // DOS path of the directory index
  std::string index_host_path;  // empty when it cannot be mapped
  // Said of the area outside its lists: its index was missing, records of
  // the index name no list.
  Warnings warnings;
};

// How many lists of an area a run regenerated before it stopped.
struct RegeneratedInArea {
  int area = 0;
  std::string name;  // the area name, as the area file has it
  std::int64_t lists = 0;
};

struct DriveReport {
  char letter = 'C';
  std::string directory;
};

struct StopReport {
  std::string line;    // what standard output shows: the error line, or "*Break*"
  std::string detail;  // the line for standard error, without "zorvi: "
  // The areas whose lists were regenerated before the stop, in order.
  std::vector<RegeneratedInArea> regenerated_before;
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
  // Whether the last of areas is the one the run is in, so that what is
  // said now is said of it.
  bool area_open = false;
  // Said of the run as a whole: no area selected, a page or the ledger that
  // could not be written.
  Warnings warnings;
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

  // Every warning of the run, its areas and its lists.
  std::int64_t WarningCount() const {
    std::int64_t count = warnings.count + lists.WarningCount();
    for (const AreaReport& area : areas) count += area.warnings.count;
    return count;
  }

  // The areas' numbers, by their index.
  std::vector<int> AreaNumbers() const {
    std::vector<int> numbers;
    for (const AreaReport& area : areas) numbers.push_back(area.number);
    return numbers;
  }
};

}  // namespace zorvi

#endif  // ZORVI_REPORT_RUN_REPORT_H_
