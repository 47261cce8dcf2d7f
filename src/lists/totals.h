// The totals of one list by status, counted from its backup list, and the
// judgement whether the list may be rewritten from it at all.
#ifndef ZORVI_LISTS_TOTALS_H_
#define ZORVI_LISTS_TOTALS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "dosfs/channels.h"
#include "lists/list_format.h"
#include "screen/console.h"

namespace zorvi {

class BodyAnomalyScanner;
class EntryWatcher;

// In the order the header takes them. File counts are single-precision, as
// the header prints them; byte totals are 64-bit, since a status of more than
// 2 GiB of files is ordinary.
struct ListTotals {
  std::int64_t online_bytes = 0;
  float online_files = 0;
  float deleted_files = 0;
  std::int64_t deleted_bytes = 0;
  float offline_files = 0;
  std::int64_t offline_bytes = 0;
};

// Adds one entry line: 1 to its status's file count and its size to its
// status's byte total; an Uncounted line changes nothing.
void AddEntry(ListTotals& totals, std::string_view entry_line);

// Whether the list may be rewritten from its backup list, and why not: then
// the list is left untouched, and the words go to standard error.
struct BackupVerdict {
  std::string refusal;  // empty when the list is rewritten
  bool rewrite() const { return refusal.empty(); }
  // The lines before the first entry line, an earlier header aside, which
  // the new lists do not keep, and the first of them that is not blank (at
  // most kDroppedTextKept bytes of it, and one more when it is longer; empty
  // when all are blank).
  static constexpr std::size_t kDroppedTextKept = 79;
  std::int64_t dropped_lines = 0;
  std::string first_dropped;
};

// Reads the backup list on kBackupChannel and adds the entries of the body it
// will give the new lists (the first entry line and every entry line after
// it) into totals; closes that channel. The lines of an earlier header are never
// counted. The verdict is false, and totals are left unchanged, for a backup
// list that holds lines but no entry line (beside an earlier header and
// blank lines), and for one in which other bytes than Ctrl-Z, CR and LF
// follow a Ctrl-Z: rewriting either would lose its lines. An empty backup
// list is rewritten, as a header with zero totals. When anomalies is given,
// it is fed every line with the role the body scanner gave it; when entries
// is, every entry line of the body.
BackupVerdict CountTotals(Channels& channels, Console& console, const HeldInput& backup,
                          ListTotals& totals, BodyAnomalyScanner* anomalies = nullptr,
                          EntryWatcher* entries = nullptr);
// The same for a backup list read by its name.
BackupVerdict CountTotals(Channels& channels, Console& console, std::string_view backup_path,
                          ListTotals& totals, BodyAnomalyScanner* anomalies = nullptr,
                          EntryWatcher* entries = nullptr);

}  // namespace zorvi

#endif  // ZORVI_LISTS_TOTALS_H_
