// Counting a backup list. One pass over the file decides both the totals and
// the verdict, so the judgement costs no second read.
#include "lists/totals.h"

#include "dosfs/channel_plan.h"
#include "lists/body_anomalies.h"
#include "lists/body_scanner.h"
#include "lists/entry_watcher.h"
#include "screen/screens.h"

namespace zorvi {
namespace {

// AddEntry for an entry line whose size and status are known already.
void AddSizedEntry(ListTotals& totals, EntryStatus status, std::int64_t size) {
  switch (status) {
    case EntryStatus::kOnline:
      totals.online_files += 1.0f;
      totals.online_bytes += size;
      break;
    case EntryStatus::kOffLine:
      totals.offline_files += 1.0f;
      totals.offline_bytes += size;
      break;
    case EntryStatus::kDeleted:
      totals.deleted_files += 1.0f;
      totals.deleted_bytes += size;
      break;
    case EntryStatus::kUncounted:
      break;
  }
}

}  // namespace

void AddEntry(ListTotals& totals, std::string_view entry_line) {
  AddSizedEntry(totals, ClassifyEntry(entry_line), EntrySize(entry_line));
}

BackupVerdict CountTotals(Channels& channels, Console& console, std::string_view backup_path,
                          ListTotals& totals, BodyAnomalyScanner* anomalies,
                          EntryWatcher* entries) {
  return CountTotals(channels, console, HeldInput{std::string(backup_path), {}, {}}, totals,
                     anomalies, entries);
}

BackupVerdict CountTotals(Channels& channels, Console& console, const HeldInput& backup,
                          ListTotals& totals, BodyAnomalyScanner* anomalies,
                          EntryWatcher* entries) {
  channels.OpenInput(kBackupChannel, backup, "backup list");
  ActivityMarks(console, Activity::kReading);

  ListTotals counted;
  BackupVerdict verdict;
  bool other_text = false;  // a line before the body that is neither blank nor old header
  BodyScanner scanner;
  auto add = [&](std::string_view line, std::int64_t size) {
    const EntryStatus status = ClassifyEntry(line);
    AddSizedEntry(counted, status, size);
    if (entries != nullptr) entries->Entry(line, status, size);
  };
  auto count = [&](std::string_view line, LineRole role) {
    if (anomalies != nullptr) anomalies->Add(line, role);
    switch (role) {
      case LineRole::kEarlierHeader:
        break;
      case LineRole::kDropped:
        ++verdict.dropped_lines;
        if (!IsBlankLine(line) && !other_text) {
          other_text = true;
          verdict.first_dropped = line.substr(0, BackupVerdict::kDroppedTextKept + 1);
        }
        break;
      case LineRole::kFirstEntry:
        add(line, EntrySize(line));
        break;
      case LineRole::kBody:
        if (const std::int64_t size = EntryLineSize(line); size >= 0) add(line, size);
        break;
    }
  };
  // An empty list has no line at all; it becomes a header alone.
  channels.ReadEachLine(kBackupChannel, [&](std::string_view line) { scanner.Add(line, count); });
  scanner.Finish(count);
  const bool data_after_end_mark = channels.DataAfterEndMark(kBackupChannel);
  const std::string dos_path = channels.DosPath(kBackupChannel);
  channels.CloseChannel(kBackupChannel);

  if (data_after_end_mark) {
    verdict.refusal = "the backup list '" + dos_path +
                      "' holds text after a Ctrl-Z (end-of-file) byte, which the new lists "
                      "would lose; the list is kept as it is";
  } else if (!scanner.in_body() && other_text) {
    verdict.refusal = "the backup list '" + dos_path +
                      "' holds no entry line (a file name, then its size ending in column 21), so "
                      "the new lists would lose its lines; the list is kept as it is";
  }
  if (verdict.rewrite()) {
    totals.online_bytes += counted.online_bytes;
    totals.online_files += counted.online_files;
    totals.deleted_files += counted.deleted_files;
    totals.deleted_bytes += counted.deleted_bytes;
    totals.offline_files += counted.offline_files;
    totals.offline_bytes += counted.offline_bytes;
  }
  return verdict;
}

}  // namespace zorvi
