// A delete of a DOS name that never stops the run. The board's code removes
// no file by a DOS name; this one is kept with its tests, which pin down how
// such a name is found, refused and left alone.
#ifndef ZORVI_TESTS_TESTING_QUIET_DELETE_H_
#define ZORVI_TESTS_TESTING_QUIET_DELETE_H_

#include <cstddef>
#include <string_view>

#include "dosfs/dos_paths.h"
#include "env/error.h"

namespace zorvi {

// Deletes a file; names longer than 64 characters (DOS's name buffer) are
// refused, a name ends at its first NUL, and a read-only file stays, as the
// board's operator marked it to. No error of the board's files stops it; an
// interrupt (BreakRequest) and running out of memory still do.
inline void DeleteQuietly(DosPaths& paths, std::string_view name) {
  constexpr std::size_t kMaxDeleteName = 64;
  if (name.empty() || name.size() > kMaxDeleteName) return;
  name = name.substr(0, name.find('\0'));
  if (name.empty()) return;
  try {
    ResolvedPath path = paths.Resolve(name);
    if (path.error != ErrorCode::kNone || !path.exists || path.is_directory) return;
    if (paths.fs().CheckWritable(path.host)) return;
    paths.fs().Remove(path.host);
  } catch (const RunError&) {
  }
}

}  // namespace zorvi

#endif  // ZORVI_TESTS_TESTING_QUIET_DELETE_H_
