// The board's DOS paths on the host.
//
// A DOS path is first completed as DOS completes it: letters to upper case,
// the current drive and its current directory put in front, "." and ".."
// resolved (never above the drive's root), names cut to 8.3, and the
// "Bad file name" rules applied. The full DOS path is then found on the host:
// each drive letter maps to a host directory (--drive C:=/srv/bbs), and every
// component is looked up letter-case-insensitively among the existing entries
// (an exact match first). A new file gets its upper-case name. A path whose
// real location, symbolic links followed, lies outside its drive's root is
// "Path not found", so nothing named in the board's files reaches outside the
// drives the operator gave.
#ifndef ZORVI_HOST_DOS_PATHS_H_
#define ZORVI_HOST_DOS_PATHS_H_

#include <map>
#include <string>
#include <string_view>
#include <system_error>

#include "host/file_system.h"
#include "support/error.h"

namespace zorvi {

// Drive letter (upper case) to host directory.
using DriveMap = std::map<char, std::string>;

struct ResolvedPath {
  // 0 when the path was found; else the error of the Opening rules
  // (kBadFileName, kDeviceUnavailable, kPathNotFound, ...).
  int error = 0;
  std::string dos;   // the completed full DOS path, e.g. "C:\BBS\DLDIR42"
  std::string host;  // the host path it maps to (the real path when it exists)
  bool exists = false;
  bool is_directory = false;
  std::string reason;  // for a failure: words for standard error
};

class DosPaths {
 public:
  DosPaths(FileSystem& fs, DriveMap drives);

  // Completes and maps a DOS path. The file itself need not exist; a missing
  // directory on the way is "Path not found".
  ResolvedPath Resolve(std::string_view dos_path);
  // Maps a host path given on the command line: used as given, with the same
  // letter-case fallback for components that do not exist exactly.
  ResolvedPath ResolveHost(std::string_view host_path);

  FileSystem& fs() { return fs_; }

 private:
  FileSystem& fs_;
  DriveMap drives_;
};

// The error of the table for a host error met while opening, reading or
// writing: no such file "File not found", permission denied "Path/File access
// error", no space "Disk full", read-only file system "Permission denied", an
// I/O error "Device I/O error", too many files "Too many files", a name too
// long "Bad file name".
ErrorCode ErrorForHost(std::error_code error);

}  // namespace zorvi

#endif  // ZORVI_HOST_DOS_PATHS_H_
