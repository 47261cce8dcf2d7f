// One list as a run takes it: the list, its backup list and its colour list,
// each with its completed DOS name, its host path and what was found there,
// worked out once when the list's job begins and handed to every step of
// the job (the target rules, the backup, the header and body, the commit,
// the record, the page). What is at a name when a new file takes it is
// judged again at that moment; the names themselves are not worked out
// again.
#ifndef ZORVI_DRIVER_LIST_FILES_H_
#define ZORVI_DRIVER_LIST_FILES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dosfs/dos_paths.h"
#include "dosfs/file_utils.h"
#include "driver/work_file.h"
#include "lists/body_anomalies.h"
#include "lists/totals.h"

namespace zorvi {

struct ListFiles {
  // The list's name as the board gives it, up to its first NUL.
  std::string name;
  // Its completion and mapping; the error says when the name reaches no
  // file on the host (a drive not mapped, a link out of its drive).
  ResolvedPath path;
  // What is at the list's name: looked at by the job's first step, once
  // the list's record has begun (the look opens the file).
  FileProbe list;
  // BackupListName and ColourListName of the completed name; resolved only
  // when the list's name is (else their error is set, and they name nothing).
  ResolvedPath backup;
  ResolvedPath colour;

  bool reached() const { return path.error == ErrorCode::kNone; }
  // The completed name when the list's name reached a file; else empty.
  std::string_view reached_dos() const {
    return reached() ? std::string_view(path.dos) : std::string_view();
  }
};

// The names, resolved; list is left to ProbeListFile.
ListFiles ResolveListFiles(DosPaths& paths, std::string_view list_path);
void ProbeListFile(DosPaths& paths, ListFiles& files);

// What the report records of a list while its steps run, from its start to
// its end: what its body holds, whether the list was read through, and when
// it was begun.
struct ListRecording {
  BodyAnomalyScanner anomalies;
  bool read = false;
  std::int64_t started_milliseconds = 0;
};

// One list job as its steps hand it on: the job, its files, the totals
// counted from its backup by the attempt under way, and its recording when
// the run keeps a report.
struct ListRun {
  const ListJob& job;
  bool uploads_list = false;
  ListFiles files;
  ListTotals totals;
  std::optional<ListRecording> recording;
};

}  // namespace zorvi

#endif  // ZORVI_DRIVER_LIST_FILES_H_
