// File operations on DOS names outside the channels: the existence test, the
// copy that keeps the source's modification time, and the delete that never
// stops the run. Names end at their first NUL byte, as DOS names do.
#ifndef ZORVI_SUPPORT_FILE_UTILS_H_
#define ZORVI_SUPPORT_FILE_UTILS_H_

#include <string>
#include <string_view>

#include "host/dos_paths.h"
#include "support/checkpoint.h"

namespace zorvi {

// Whether the file can be opened for reading; a directory, a missing file and
// a bad name all give false. Never fails.
bool FileExists(DosPaths& paths, std::string_view name);

// What a list's name leads to, for the driver: the list is there and is a
// regular file that can be read (exists), or nothing is there (neither
// exists nor a reason: the list is skipped without a word), or it could not
// be looked at or read (a reason for standard error).
struct ListProbe {
  bool exists = false;
  std::string reason;
  std::string dos;   // the completed DOS name
  std::string host;  // its host path
  FileInfo info;     // of the list, when it exists
};
ListProbe ProbeList(DosPaths& paths, std::string_view name);

// Copies source to destination in large blocks and gives the copy the
// source's modification time. The copy is written beside the destination
// and replaces it only when complete, so an existing destination (or a file
// it is a hard link of) keeps its content until then; a new destination gets
// the source's permission bits. 0 when complete; -1 when it failed after the
// source was opened; the DOS error code (2 missing file, 3 missing directory,
// 4 no handle left, 5 access denied) when the source failed to open. reason,
// when given, receives words for standard error on failure; copied, when
// given, the source's state as it was copied. checkpoint, when given, is
// called for every block, so a requested end stops the copy.
int CopyKeepingTime(DosPaths& paths, std::string_view source, std::string_view destination,
                    std::string* reason = nullptr, FileInfo* copied = nullptr,
                    Checkpoint* checkpoint = nullptr);

// Deletes a file; names longer than 64 characters are refused. Never fails.
void DeleteQuietly(DosPaths& paths, std::string_view name);

}  // namespace zorvi

#endif  // ZORVI_SUPPORT_FILE_UTILS_H_
