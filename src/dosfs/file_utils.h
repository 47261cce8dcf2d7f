// File operations on DOS names outside the channels: the existence test, the
// copy that keeps the source's modification time, and the delete that never
// stops the run. Names end at their first NUL byte, as DOS names do.
#ifndef ZORVI_DOSFS_FILE_UTILS_H_
#define ZORVI_DOSFS_FILE_UTILS_H_

#include <string>
#include <string_view>

#include "dosfs/dos_paths.h"

namespace zorvi {

// What a look at a file finds: whether it can be opened for reading, and, for
// a file that is there but cannot be opened, why.
struct FileProbe {
  bool exists = false;
  // "cannot open 'C:\BBS\LIST' (/srv/bbs/LIST): permission denied"; empty
  // when the file can be read and when it is simply not there (a missing
  // file, a directory, a bad name).
  std::string unreadable;
};
// Never fails.
FileProbe ProbeFile(DosPaths& paths, std::string_view name);

// Whether the file can be opened for reading; a directory, a missing file and
// a bad name all give false. Never fails.
bool FileExists(DosPaths& paths, std::string_view name);

// How a copy ended. When the source cannot be opened, the result says why as
// DOS tells it (its codes 2, 3, 4 and 5); once the source is open, any failure
// leaves the destination missing, partial or stale.
enum class CopyResult {
  kCopied,
  kSourceNotFound,      // no such file
  kSourcePathNotFound,  // a missing directory, a bad name, a drive not there
  kNoHandleLeft,        // too many open files
  kSourceAccessDenied,  // a directory, or a file the process may not read
  kFailedAfterOpen,
};

// Copies source to destination in large blocks and gives the copy the
// source's modification time. reason, when given, receives words for standard
// error on failure.
CopyResult CopyKeepingTime(DosPaths& paths, std::string_view source, std::string_view destination,
                           std::string* reason = nullptr);

// Deletes a file; names longer than 64 characters are refused. Never fails.
void DeleteQuietly(DosPaths& paths, std::string_view name);

}  // namespace zorvi

#endif  // ZORVI_DOSFS_FILE_UTILS_H_
