// File operations on DOS names outside the channels: the existence test, the
// copy that keeps the source's modification time, and the delete that never
// stops the run. Names end at their first NUL byte, as DOS names do.
#ifndef ZORVI_DOSFS_FILE_UTILS_H_
#define ZORVI_DOSFS_FILE_UTILS_H_

#include <string>
#include <string_view>

#include "dosfs/dos_paths.h"

namespace zorvi {

// Whether the file can be opened for reading; a directory, a missing file and
// a bad name all give false. Never fails.
bool FileExists(DosPaths& paths, std::string_view name);

// Copies source to destination in large blocks and gives the copy the
// source's modification time. 0 when complete; -1 when it failed after the
// source was opened; the DOS error code (2 missing file, 3 missing directory,
// 4 no handle left, 5 access denied) when the source failed to open. reason,
// when given, receives words for standard error on failure.
int CopyKeepingTime(DosPaths& paths, std::string_view source, std::string_view destination,
                    std::string* reason = nullptr);

// Deletes a file; names longer than 64 characters are refused. Never fails.
void DeleteQuietly(DosPaths& paths, std::string_view name);

}  // namespace zorvi

#endif  // ZORVI_DOSFS_FILE_UTILS_H_
