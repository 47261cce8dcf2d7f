// The directory index and the work file "DIR.TEM".
//
// A directory index record is 96 bytes: list path (30), a field that is not
// used (30), description (34), 2 more unused bytes. Every record that names a
// list becomes two lines of the work file in the current directory: the list
// path field and the description field exactly as stored, each followed by
// CR LF, so each kept record adds exactly 68 bytes.
//
// The work file is read back by that fixed layout, so a comma, a quote, an LF
// or a Ctrl-Z inside a field cannot split it: each pair read back is exactly
// one kept record's list path and description.
#ifndef ZORVI_DRIVER_WORK_FILE_H_
#define ZORVI_DRIVER_WORK_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dosfs/channels.h"

namespace zorvi {

inline constexpr std::string_view kWorkFileName = "DIR.TEM";

struct ListJob {
  std::string list_path;
  std::string description;
  // Where the list path was read, for detail lines: "list 3 of the directory
  // index FILES\UTILS\DIR.IDX"; may be empty.
  std::string origin;
};

// Whether a directory index record with this list path field names a list:
// not when the field is all blanks, and not when it has a blank at neither
// end (a path that fills all 30 characters).
bool KeepsIndexRecord(std::string_view list_path_field);

// The records of an index that hold a list path and still name no list,
// because the field has a blank at neither end: the path fills all 30
// columns, or it is padded with NUL bytes. A field of NUL bytes alone (the
// read after the last whole record) holds no path and is not one of them.
struct DroppedIndexRecords {
  static constexpr std::size_t kKept = 10;
  struct Record {
    std::int64_t number = 0;  // from 1
    std::string path_field;   // all 30 bytes
  };
  std::int64_t count = 0;
  std::vector<Record> first;  // the first kKept
};

// Writes "DIR.TEM" from the directory index (created empty when missing) on
// kIndexChannel through kWorkFileWriteChannel; both are closed on return.
// origin says where the index path was read, for a failure to open it.
DroppedIndexRecords BuildWorkFile(Channels& channels, std::string_view index_path,
                                  std::string_view origin = {});
// The same from an index whose name the caller resolved already.
DroppedIndexRecords BuildWorkFile(Channels& channels, const ResolvedPath& index,
                                  std::string_view origin = {});

// The list paths that an index names, as the work file would give them back;
// empty when the index is not there. index is the resolution of its name.
// Uses the index channel and closes it; origin as for BuildWorkFile.
std::vector<std::string> IndexListPaths(Channels& channels, const ResolvedPath& index,
                                        std::string_view origin = {});

// The fields of one pair of the work file as it is read back.
struct WorkFileFields {
  RecordField list_path;
  RecordField description;
};

// Opens "DIR.TEM" on kWorkFileReadChannel for reading back.
WorkFileFields OpenWorkFile(Channels& channels);
// Reads the next pair; false when the work file has no pair left.
bool ReadListJob(Channels& channels, const WorkFileFields& fields, ListJob& job);

// A field as read back: NUL bytes removed, then blanks and tabs at its front
// and blanks at its end.
std::string CleanField(std::string_view field);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_WORK_FILE_H_
