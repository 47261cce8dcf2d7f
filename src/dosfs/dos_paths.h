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
//
// The current drive is the mapped drive whose directory holds the process's
// current directory, and the part below is that drive's current directory
// (its host names kept, shown upper case). When no mapped drive holds it and
// C: is not mapped, the current directory is the root of drive C:.
//
// On a host with drive letters of its own (Windows), a letter that no
// mapping names is that host drive, and when no mapped drive holds the
// current directory, its own drive is the current drive.
#ifndef ZORVI_DOSFS_DOS_PATHS_H_
#define ZORVI_DOSFS_DOS_PATHS_H_

#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "dosfs/directory_cache.h"
#include "dosfs/dos_names.h"
#include "env/error.h"
#include "env/file_system.h"
#include "env/host_error.h"

namespace zorvi {

// Drive letter (upper case) to host directory.
using DriveMap = std::map<char, std::string>;

struct ResolvedPath {
  // kNone when the path was found; else the error of opening it
  // (kBadFileName, kDeviceUnavailable, kPathNotFound, ...).
  ErrorCode error = ErrorCode::kNone;
  std::string dos;   // the completed full DOS path, e.g. "C:\BBS\DLDIR42"
  std::string host;  // the host path it maps to (the real path when it exists)
  bool exists = false;
  bool is_directory = false;
  // Nothing is there: the file or a directory on the way does not exist
  // (unlike a path that could not be looked at: a drive that is not mapped,
  // a link out of the drive or in a loop, a directory that cannot be read).
  bool absent = false;
  std::string reason;  // for a failure: words for standard error
};

// The names of the host directories are looked up through the directory
// cache that DosPaths is, and that it hands on to whatever writes a file.
class DosPaths : public DirectoryCache {
 public:
  DosPaths(FileSystem& fs, DriveMap drives);

  // Completes and maps a DOS path. The file itself need not exist; a missing
  // directory on the way is "Path not found". A drive that is not mapped is
  // "Device unavailable"; when the current directory lies on no drive, so is
  // a path that needs the current drive.
  ResolvedPath Resolve(std::string_view dos_path);
  // Maps a host path given on the command line: used as given, with the same
  // letter-case fallback for components that do not exist exactly.
  ResolvedPath ResolveHost(std::string_view host_path);

  // Empty when the process's current directory has a DOS name and every
  // mapped drive's directory exists; else words that say what is wrong, for
  // the driver to report before the run starts.
  std::string CheckCurrentDirectory();

  // "C: is /srv/bbs": the host directory of a drive, for a detail line;
  // empty for a drive that is not mapped.
  std::string DriveMapping(char letter);

  // The drives the run maps, by letter, with their host directories: each
  // --drive, the current directory as C: when none is given, and on a host
  // with drive letters each of its own drives that the run has looked at
  // so far (the current one at least), at its root.
  std::vector<std::pair<char, std::string>> DrivesInUse();

 private:
  struct Drive {
    std::string root;       // as given, made absolute
    std::string real_root;  // symbolic links resolved; empty when unusable
    std::string problem;    // why the root cannot be used
  };

  void SetUp();
  // The host's own drive of that letter when the host has drive letters
  // (real_root empty when it is not there); null where it has none.
  const Drive* HostDrive(char letter);
  // The letter of the host drive that host_path lies on, 0 for none.
  char HostDriveLetterOf(const std::string& host_path);
  void Map(char drive, const std::vector<DosPart>& parts, ResolvedPath* result);

  // Follows a chain of symbolic links that ends at nothing; *final is where
  // a file made at path would be made.
  std::error_code FollowDangling(const std::string& path, std::string* final);

  FileSystem& fs_;
  DriveMap given_;
  bool set_up_ = false;
  std::string cwd_;
  std::map<char, Drive> drives_;
  std::map<char, Drive> host_drives_;  // looked up once each, when first named
  // The current drive and directory that completion starts from; its
  // no_drive says what is wrong with the current directory.
  DosCurrent current_;
};

}  // namespace zorvi

#endif  // ZORVI_DOSFS_DOS_PATHS_H_
