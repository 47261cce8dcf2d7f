// Putting back set-aside lists at the start of a run.
#include "driver/set_aside_recovery.h"

#include "dosfs/set_aside.h"

namespace zorvi {

void PutBackSetAsideFiles(Run& run, std::string_view list_path,
                          std::set<std::string>& folders_seen) {
  const std::string_view name = list_path.substr(0, list_path.find('\0'));
  if (name.find_first_not_of(' ') == std::string_view::npos) return;
  const ResolvedPath path = run.paths.Resolve(name);
  if (path.error != ErrorCode::kNone || path.host.empty()) return;
  const std::string folder = HostParent(run.host.fs.Style(), path.host);
  if (!folders_seen.insert(folder).second) return;
  for (const PutBack& back : RecoverSetAsideFiles(run.paths, folder)) {
    run.Warn(std::string(run.check ? "a run would first put back " : "put back ") + back.host_path +
             " from " + back.set_aside +
             ", where a run that was ended while it replaced the file left it");
  }
}

}  // namespace zorvi
