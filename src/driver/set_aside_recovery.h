// The first thing a run does in each folder of its lists: it puts back what
// a run that was ended during a replacement left set aside there, so that
// no list is missing from then on.
#ifndef ZORVI_DRIVER_SET_ASIDE_RECOVERY_H_
#define ZORVI_DRIVER_SET_ASIDE_RECOVERY_H_

#include <set>
#include <string>

#include "driver/run.h"

namespace zorvi {

// Recovers the set-aside files (see dosfs/set_aside.h) in the folder of the
// list at path, the resolution of its DOS name, unless folders_seen has it
// already; each file put back is named on standard error. Whether any was
// put back: what the name reaches may have changed then.
bool PutBackSetAsideFiles(Run& run, const ResolvedPath& path, std::set<std::string>& folders_seen);

}  // namespace zorvi

#endif  // ZORVI_DRIVER_SET_ASIDE_RECOVERY_H_
