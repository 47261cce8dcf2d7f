// DOS names as DOS completes them, before any file system is asked.
//
// Completion upper-cases the letters a-z, puts the drive and its current
// directory in front of a path that lacks them, resolves "." and ".." (never
// above the drive's root), cuts every name to 8.3, applies the "Bad file
// name" rules and allows at most 129 characters. The current directory's
// parts keep their host names, which need not be DOS names: read back, a
// completed path names the same directory.
#ifndef ZORVI_DOSFS_DOS_NAMES_H_
#define ZORVI_DOSFS_DOS_NAMES_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "env/error.h"

namespace zorvi {

// The longest full DOS path, drive and root included.
inline constexpr std::size_t kMaxFullDosPath = 129;

char UpperAscii(char c);
std::string UpperAscii(std::string_view text);

// Whether two names are the same but for the letter case of A-Z.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// Cuts one name part to 8.3 as DOS does: blanks that pad the name or the
// extension dropped, the name cut to eight characters and the extension to
// three, "NAME." the same as NAME. Empty when the part is a DOS name (*part
// then holds its cut), else words that say why it is not.
std::string CutToDosName(std::string* part);

// One part of a completed path; host holds the real name of a part that
// came from the current directory (empty for a part the caller gave).
struct DosPart {
  std::string dos;
  std::string host;
};

// "C:\BBS\FILES": a drive letter and its parts as DOS shows them.
std::string DosText(char drive, const std::vector<DosPart>& parts);

// Where completion starts: the current drive (0 when the current directory
// lies on no drive; no_drive then says why) and that drive's current
// directory.
struct DosCurrent {
  char drive = 0;
  std::vector<DosPart> parts;
  std::string no_drive;
};

struct CompletedPath {
  // kNone when the path completes; else kBadFileName or kDeviceUnavailable,
  // with words in reason.
  ErrorCode error = ErrorCode::kNone;
  std::string reason;
  // The completed full DOS path, e.g. "C:\BBS\DLDIR42"; on a failure the
  // path as given, upper case.
  std::string dos;
  char drive = 0;
  std::vector<DosPart> parts;
};

// Completes dos_path (not empty) from current. has_drive tells whether a
// drive letter other than the current drive's names a drive at all; it is
// asked only for a path on such a drive that does not start at its root.
CompletedPath CompleteDosPath(std::string_view dos_path, const DosCurrent& current,
                              const std::function<bool(char)>& has_drive);

}  // namespace zorvi

#endif  // ZORVI_DOSFS_DOS_NAMES_H_
