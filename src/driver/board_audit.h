// What a run or check learns of the board's files across its lists, for the
// check's printout and the report: the names online in more than one place
// (always), and for each area whose directory is given with --files, where
// its lists and the files in that directory part ways.
//
// Every entry that names a file goes into an index of the online names and,
// for an area with a directory, into an index of the area's names. Counting
// feeds them, as it reads every list the run regenerates (a check, the list
// itself); a list that is left untouched before counting is read here
// instead. The directories are only read, after the run's last area, when
// every list of the run is known, so that its backups and colour lists are
// told from the area's files.
#ifndef ZORVI_DRIVER_BOARD_AUDIT_H_
#define ZORVI_DRIVER_BOARD_AUDIT_H_

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dosfs/file_utils.h"
#include "lists/entry_watcher.h"
#include "report/drift.h"
#include "report/duplicates.h"
#include "report/file_names.h"

namespace zorvi {

struct Run;

// Area number to the directory of its files, as given: a host path, or a
// DOS path ("C:\FILES\GAMES") found through the drives.
using FileDirectories = std::map<int, std::string>;

class BoardAudit final : public EntryWatcher {
 public:
  explicit BoardAudit(FileDirectories directories) : directories_(std::move(directories)) {}

  // The run takes a list of the area now, whatever becomes of it.
  void ListTaken(int area, const FileProbe& list, bool uploads_list);
  // Counting reads the list from its start: what an earlier reading of it
  // added is forgotten. Gives the watcher to hand to counting.
  EntryWatcher* Reading();
  void Entry(std::string_view line, EntryStatus status, std::int64_t size) override;

 private:
  friend void ReadListLeftBeforeCounting(Run& run);
  friend void CompareAreasWithDisk(Run& run);
  friend void FinishAudit(Run& run);

  struct AreaNames {
    FileNameIndex names;
    std::set<std::string> lists_read;  // host paths, so a list taken twice adds once
    std::vector<std::string> unread_lists;
  };

  FileDirectories directories_;
  std::vector<AuditedList> lists_;
  FileNameIndex online_;
  std::map<int, AreaNames> areas_;  // the areas taken that have a directory
  std::set<int> areas_taken_;
  std::set<std::string> lists_read_;  // host paths, so a list taken twice adds once
  bool compared_ = false;             // the directories have been compared

  // The list taken last.
  FileProbe current_;
  bool current_online_ = false;        // its online entries go into the online index
  AreaNames* current_area_ = nullptr;  // null when they go into no area's names
  bool current_read_ = false;
};

// After each list: reads a list that is there but that counting did not read
// (one left untouched for its backup's or colour list's sake).
void ReadListLeftBeforeCounting(Run& run);

// After the run's last area: compares each area given a directory with its
// files, into the report. A directory that cannot be read, or one given for
// an area the run did not take, is named (on standard error in a run, in the
// check's printout in a check), and the exit status is 3.
void CompareAreasWithDisk(Run& run);

// At the end of the run, however it ended: the duplicates of every list the
// run read into the report, and for a run that stopped before it compared
// the directories, that they were not compared.
void FinishAudit(Run& run);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_BOARD_AUDIT_H_
