// File operations on DOS names outside the channels: the look at a file and
// the copy that keeps the source's modification time. Names end at their
// first NUL byte, as DOS names do.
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

// Copies source to destination in large blocks and gives the copy the
// source's modification time. The copy is written beside the destination and
// replaces it only when complete, so an existing destination (or a file it
// is a hard link of) keeps its content until then; a new destination gets
// the source's permission bits. Empty when the copy took the destination's
// name, else words for standard error ("cannot open 'C:\LIST': no such
// file"), and the destination is as it was. copied, when given, receives the
// source's state as it was copied; checkpoint, when given, is called for
// every block, so a requested end stops the copy.
std::string CopyKeepingTime(DosPaths& paths, std::string_view source, std::string_view destination,
                            FileInfo* copied = nullptr, Checkpoint* checkpoint = nullptr);

// How a copy takes its destination's name: judge, when set, is asked what is
// there at that moment (a refusal fails the copy with its words, and the
// destination keeps what it holds); placed receives the copy's state as it
// took the name.
struct CopyTarget {
  TargetJudge judge;
  FileInfo placed;
};

// The same copy from a source that is open already, read from its current
// position, between names that the caller resolved: from is source's
// resolution and to destination's, and neither is worked out again (what is
// at the destination is looked at as the copy begins). state is the
// source's as the copy began (its modification time goes to the copy).
std::string CopyOpenFile(DosPaths& paths, ReadableFile& in, const FileInfo& state,
                         const ResolvedPath& from, std::string_view source, const ResolvedPath& to,
                         std::string_view destination, Checkpoint* checkpoint = nullptr,
                         CopyTarget* target = nullptr);

}  // namespace zorvi

#endif  // ZORVI_DOSFS_FILE_UTILS_H_
