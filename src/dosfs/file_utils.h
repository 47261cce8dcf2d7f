// File operations on DOS names outside the channels: the existence test, the
// copy that keeps the source's modification time, and the delete that never
// stops the run. Names end at their first NUL byte, as DOS names do.
#ifndef ZORVI_DOSFS_FILE_UTILS_H_
#define ZORVI_DOSFS_FILE_UTILS_H_

#include <string>
#include <string_view>

#include "dosfs/checkpoint.h"
#include "dosfs/dos_paths.h"
#include "dosfs/output_file.h"

namespace zorvi {

// What a look at a file finds: whether it is a regular file that can be
// opened for reading, and, for one that is there but cannot be looked at or
// read, why.
struct FileProbe {
  bool exists = false;
  // "cannot open 'C:\BBS\LIST' (/srv/bbs/LIST): is a FIFO (not a regular
  // file)", "cannot look at 'D:\LISTS\FOO': drive D: is not mapped ..."; empty
  // when the file can be read and when it is simply not there (a missing file
  // or directory, a directory in its place, a bad name).
  std::string unreadable;
  std::string dos;  // the completed DOS name
  std::string host;
  FileInfo info;  // of the file, when it exists
};
// Never fails.
FileProbe ProbeFile(DosPaths& paths, std::string_view name);
// The same look at a name already resolved (path is paths.Resolve(name)).
FileProbe ProbeFile(DosPaths& paths, std::string_view name, const ResolvedPath& path);

// Whether the file can be opened for reading; a directory, a missing file and
// a bad name all give false. Never fails.
bool FileExists(DosPaths& paths, std::string_view name);

// How a copy ended. When the source cannot be opened, the result says why as
// DOS tells it (its codes 2, 3, 4 and 5); once the source is open, any failure
// leaves the destination as it was.
enum class CopyResult {
  kCopied,
  kSourceNotFound,      // no such file
  kSourcePathNotFound,  // a missing directory, a bad name, a drive not there
  kNoHandleLeft,        // too many open files
  kSourceAccessDenied,  // a directory, or a file the process may not read
  kFailedAfterOpen,
};

// Copies source to destination in large blocks and gives the copy the
// source's modification time. The copy is written beside the destination and
// replaces it only when complete, so an existing destination (or a file it
// is a hard link of) keeps its content until then; a new destination gets
// the source's permission bits. reason, when given, receives words for
// standard error on failure; copied, the source's state as it was copied.
// checkpoint, when given, is called for every block, so a requested end
// stops the copy.
CopyResult CopyKeepingTime(DosPaths& paths, std::string_view source, std::string_view destination,
                           std::string* reason = nullptr, FileInfo* copied = nullptr,
                           Checkpoint* checkpoint = nullptr);

// How a copy takes its destination's name: judge, when set, is asked what is
// there at that moment (a refusal fails the copy with its words, and the
// destination keeps what it holds); placed receives the copy's state as it
// took the name.
struct CopyTarget {
  TargetJudge judge;
  FileInfo placed;
};

// The same copy from a source that is open already, read from its current
// position; state is the source's as the copy began (its modification time
// goes to the copy), and source names it.
CopyResult CopyOpenFile(DosPaths& paths, ReadableFile& in, const FileInfo& state,
                        std::string_view source, std::string_view destination,
                        std::string* reason = nullptr, Checkpoint* checkpoint = nullptr,
                        CopyTarget* target = nullptr);

// Deletes a file; names longer than 64 characters are refused. Never fails.
void DeleteQuietly(DosPaths& paths, std::string_view name);

}  // namespace zorvi

#endif  // ZORVI_DOSFS_FILE_UTILS_H_
