// What a run did with one list, or what a check says a run would do with
// it: the outcome, the totals, the sizes and what the regeneration changes
// in the list's body. Texts from the board's files are held as their code
// page 437 bytes; host paths and reasons as the host gives them.
#ifndef ZORVI_REPORT_LIST_REPORT_H_
#define ZORVI_REPORT_LIST_REPORT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/body_anomalies.h"
#include "lists/totals.h"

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
  // How many of its entries the run saw first, with a ledger of sightings;
  // none without one or for a list that was not regenerated.
  std::optional<std::int64_t> new_entries;
  // What the run said of it on standard error beside its outcome (lines it
  // dropped before the first entry line), each without "zorvi: ".
  std::vector<std::string> warnings;
};

}  // namespace zorvi

#endif  // ZORVI_REPORT_LIST_REPORT_H_
