// Where an area's lists and the files in its directory on the host part
// ways: an online entry whose file is not there, an entry whose size is not
// the file's, and a file that no list of the area names. Off-line and
// deleted entries are expected to have no file, and are not compared.
//
// Names are compared as DOS compares them (FileNameKey): a host name in any
// letter case is the file of a listed name. A host name longer than the
// name columns can be named by no list.
#ifndef ZORVI_REPORT_DRIFT_H_
#define ZORVI_REPORT_DRIFT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/duplicates.h"
#include "report/file_names.h"

namespace zorvi {

enum class DriftKind {
  kMissing,      // an online entry without its file
  kSizeDiffers,  // an online entry whose size is not its file's
  kNotListed,    // a file that no list of the area names
};

// "missing", "size-differs", "not-listed".
std::string_view DriftKindName(DriftKind kind);

struct DriftEntry {
  DriftKind kind = DriftKind::kMissing;
  // The listed name as DOS compares it (code page 437), or for a file that
  // no list names, the file's name on the host.
  std::string name;
  std::string file;  // the file's name on the host; empty when it is missing
  std::string list;  // the DOS path of the list (code page 437); empty when not listed
  std::optional<std::int64_t> listed_size;
  std::optional<std::int64_t> file_size;
  std::string date;  // the entry's columns 24 to 31, blanks at the end dropped
};

// A regular file of the directory, by its host name.
struct FileOnDisk {
  std::string name;
  std::int64_t size = 0;
};

// One directory given for an area, and what it showed.
struct DriftReport {
  int area = 0;
  std::string directory;         // as given on the command line
  std::string host_path;         // the directory on the host; empty when it was not found
  std::string error;             // why it could not be read; empty when it was
  std::int64_t files = 0;        // the files compared with the lists
  std::int64_t passed_over = 0;  // the board's own files and others not compared
  // Lists of the area that are there but could not be read: the files they
  // name show as not listed.
  std::vector<std::string> unread_lists;
  std::vector<DriftEntry> entries;
};

// area_names holds every entry of the area's lists, whatever its status;
// files the directory's files that are compared. The entries come missing
// first, then sizes that differ, then files not listed, each in the byte
// order of the names.
std::vector<DriftEntry> CompareWithDisk(const FileNameIndex& area_names,
                                        const std::vector<AuditedList>& lists,
                                        std::vector<FileOnDisk> files);

}  // namespace zorvi

#endif  // ZORVI_REPORT_DRIFT_H_
