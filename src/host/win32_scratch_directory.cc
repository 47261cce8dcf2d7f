// Removing the scratch directories of dead processes on Windows, whose
// temporary files folder is the user's own.
#include <chrono>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/win32_file_system.h"

namespace zorvi {
namespace {

// A folder without its lock file yet is one that a live check is making (for
// a moment) or one of an earlier version; it is left alone this long.
constexpr std::int64_t kUnlockedAgeSeconds = 60 * 60;

}  // namespace

void RemoveDeadScratchDirectories() {
  Win32FileSystem fs;
  const std::string top = TemporaryFilesDirectory();
  std::vector<std::string> names;
  if (fs.ListDirectory(top, &names)) return;
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  for (const std::string& name : names) {
    if (!name.starts_with(kScratchPrefix) && !name.starts_with(kOldScratchPrefix)) continue;
    const std::string path = JoinHostPath(top, name);
    FileInfo info;
    if (fs.LinkStat(path, &info) || info.type != FileType::kDirectory) continue;
    std::unique_ptr<FileLock> lock;
    const std::error_code error =
        fs.Lock(JoinHostPath(path, kScratchLockName), LockMode::kExisting, &lock);
    const bool dead = !error || (error == std::errc::no_such_file_or_directory &&
                                 now - info.modified.seconds > kUnlockedAgeSeconds);
    lock.reset();
    if (dead) RemoveTree(path);
  }
}

}  // namespace zorvi
