// Files that a replacement set aside and a run that ended left there.
//
// A host that cannot rename a file over one that is open (Windows, where
// nothing newer lets it) moves the old file aside first, to the temporary
// file's name + ".old": ".NAME.TOKEN.zorvi-new.old" beside NAME. A run
// ended between the two moves (a kill, a time limit, a power loss) leaves
// the old file there and no file at NAME. Before anything else, a run puts
// such a file back under its name, and removes one whose name has a file
// again; either only once its lock can be taken, so a live run's is left
// alone.
#ifndef ZORVI_DOSFS_SET_ASIDE_H_
#define ZORVI_DOSFS_SET_ASIDE_H_

#include <string>
#include <string_view>
#include <vector>

#include "dosfs/directory_cache.h"

namespace zorvi {

// The name that entry was set aside from ("UTILS" for
// ".UTILS.1a2b3c4d.zorvi-new.old"); empty when entry is no such file.
std::string SetAsideFrom(std::string_view entry);

struct PutBack {
  std::string host_path;  // the file that has its name again
  std::string set_aside;  // the name it lay under
};

// Looks in a host directory for set-aside files that no live run holds.
// Where the name has no file, the newest one takes it back; every other one
// is removed. Gives what was put back. Never fails: what cannot be put back
// stays for a later run.
std::vector<PutBack> RecoverSetAsideFiles(DirectoryCache& directories,
                                          const std::string& directory);

}  // namespace zorvi

#endif  // ZORVI_DOSFS_SET_ASIDE_H_
