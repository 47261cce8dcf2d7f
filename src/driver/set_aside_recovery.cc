// Putting back set-aside lists at the start of a run.
#include "driver/set_aside_recovery.h"

#include "dosfs/set_aside.h"

namespace zorvi {

bool PutBackSetAsideFiles(Run& run, const ResolvedPath& path, std::set<std::string>& folders_seen) {
  if (path.error != ErrorCode::kNone || path.host.empty()) return false;
  const std::string folder = HostParent(run.host.fs.Style(), path.host);
  // The insert both tests and marks the folder, so recovery runs once for each folder in the set.
  // A second list in the same folder gets false here, even when the first call did put files back.
  if (!folders_seen.insert(folder).second) return false;
  const std::vector<PutBack> put_back = RecoverSetAsideFiles(run.paths, folder);
  for (const PutBack& back : put_back) {
    run.Warn(std::string(run.check ? "a run would first put back " : "put back ") + back.host_path +
             " from " + back.set_aside +
             ", where a run that was ended while it replaced the file left it");
  }
  return !put_back.empty();
}

}  // namespace zorvi
