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
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "env/error.h"
#include "env/file_system.h"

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

class DosPaths {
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

  // The current drive letter, 0 when the current directory lies on no drive.
  char CurrentDrive();

  // The drives the run maps, by letter, with their host directories: each
  // --drive, the current directory as C: when none is given, and on a host
  // with drive letters each of its own drives that the run has looked at
  // so far (the current one at least), at its root.
  std::vector<std::pair<char, std::string>> DrivesInUse();

  FileSystem& fs() { return fs_; }

  // The names in a host directory, as this run last saw them: read once and
  // then kept up to date with the run's own creations and removals (read
  // again when another program changed the directory), so that finding a
  // name in any letter case costs one look-up, not a read of the whole
  // directory. Empty when the directory cannot be read.
  // Here: the names in directory that begin with prefix, in sorted order.
  std::vector<std::string> NamesStartingWith(const std::string& directory, std::string_view prefix);
  // The run made or removed a file: what it knows of the directory follows.
  void NoteCreated(const std::string& host_path);
  void NoteRemoved(const std::string& host_path);

  // One part of a completed path; host holds the real name of a part that
  // came from the current directory (empty for a part the caller gave).
  struct Part {
    std::string dos;
    std::string host;
  };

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
  // Completes dos_path into drive and parts; false with result's error set.
  bool Complete(std::string_view dos_path, char* drive, std::vector<Part>* parts,
                ResolvedPath* result);
  void Map(char drive, const std::vector<Part>& parts, ResolvedPath* result);

  struct Directory {
    std::set<std::string> names;
    // Upper-case name to the entries of that name in sorted order.
    std::map<std::string, std::vector<std::string>> by_upper;
    // The directory's modification time as of the listing and the run's own
    // changes since: another time means another program changed it.
    FileTime modified;
  };
  Directory& Known(const std::string& directory);
  // Finds name in directory as FindEntry describes; see dos_paths.cc.
  // *unlisted, when given, tells that the directory holds no entry of the
  // name in any letter case, not even a symbolic link that leads nowhere.
  std::error_code FindEntry(const std::string& directory, const std::string& name,
                            std::string* found, FileInfo* info, bool* unlisted = nullptr);
  // Follows a chain of symbolic links that ends at nothing; *final is where
  // a file made at path would be made.
  std::error_code FollowDangling(const std::string& path, std::string* final);

  FileSystem& fs_;
  std::map<std::string, Directory> known_;
  DriveMap given_;
  bool set_up_ = false;
  std::string cwd_;
  std::string cwd_problem_;
  std::map<char, Drive> drives_;
  std::map<char, Drive> host_drives_;  // looked up once each, when first named
  char current_drive_ = 0;
  std::vector<Part> current_parts_;
};

// The error of the table for a host error met while opening, reading or
// writing: no such file "File not found", a file where a directory is expected
// "Path not found", permission denied or a directory where a file is expected
// "Path/File access error", no space, a file too large or a quota exceeded
// "Disk full", read-only file system "Permission denied", too many files "Too
// many files", a name too long "Bad file name", an I/O error and every other
// "Device I/O error".
ErrorCode ErrorForHost(std::error_code error);

// Words for a failed open of host_path: for a file that is no regular file
// "is a FIFO (not a regular file)" and so on, "is a Windows device name" for
// CON, NUL and the like, else HostReason.
std::string OpenFailureWords(FileSystem& fs, const std::string& host_path, std::error_code error);

// Whether two names are the same but for the letter case of A-Z.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace zorvi

#endif  // ZORVI_DOSFS_DOS_PATHS_H_
