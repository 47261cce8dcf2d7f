// Taking the board's lock files.
#include "driver/board_lock.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "dosfs/dos_paths.h"
#include "driver/exit_status.h"

namespace zorvi {
namespace {

constexpr std::string_view kLockFileName = "ZORVI.LCK";

// A check looks at the lock for a moment without keeping it; a run that
// meets it then tries again for this long before it calls the board busy.
constexpr int kBusyTries = 5;
constexpr auto kBusyWait = std::chrono::milliseconds(1);

std::string LockPathIn(const std::string& directory) {
  return JoinHostPath(directory, kLockFileName);
}

// Why the locks cannot be taken, for standard error or the check's report.
void Refuse(Run& run, const std::string& words) {
  if (run.report) run.report->stop = StopReport{"", words, {}};
  if (!run.check) run.Tell(words);
}

std::error_code TakeLockAt(Run& run, const std::string& path, std::unique_ptr<FileLock>* lock) {
  std::error_code error = run.host.fs.Lock(path, LockMode::kCreate, lock);
  for (int tries = 1; error == std::errc::resource_unavailable_try_again && tries < kBusyTries;
       ++tries) {
    std::this_thread::sleep_for(kBusyWait);
    error = run.host.fs.Lock(path, LockMode::kCreate, lock);
  }
  // A file written over the lock file would end the exclusion, whichever
  // run holds it.
  run.picture.AddRead(error ? "the lock file " + path : "the run's lock file", "", path);
  if (!error) return error;
  if (error == std::errc::resource_unavailable_try_again) {
    Refuse(run, "another run holds the board (lock file " + path +
                    "); nothing was changed, try again later");
  } else {
    Refuse(run, "cannot take the lock file " + path + ": " +
                    OpenFailureWords(run.host.fs, path, error) + "; nothing was changed");
  }
  return error;
}

}  // namespace

std::error_code TakeBoardLocks(Run& run) {
  std::string current;
  std::string current_real;
  std::error_code error = run.host.fs.MakeAbsolute("", &current);
  if (!error) error = run.host.fs.RealPath(current, &current_real);
  if (error) {
    Refuse(run,
           "cannot find the current directory: " + HostReason(error) + "; nothing was changed");
    return error;
  }
  // An area file that cannot be found stops the run before anything changes.
  const ResolvedPath area_file = run.paths.Resolve(run.site.area_file_path);
  std::string board = current_real;
  if (area_file.error == ErrorCode::kNone && area_file.exists) {
    board = HostParent(run.host.fs.Style(), area_file.host);
  }
  if (std::error_code refused = TakeLockAt(run, LockPathIn(board), &run.lock)) return refused;
  if (board != current_real) return TakeLockAt(run, LockPathIn(current_real), &run.work_lock);
  return {};
}

int LockExitStatus(std::error_code error) {
  return error == std::errc::resource_unavailable_try_again ? kExitBoardBusy : kExitFatal;
}

}  // namespace zorvi
