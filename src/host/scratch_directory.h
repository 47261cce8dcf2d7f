// The scratch directory of a check or of a run's report: a private directory
// under the temporary files directory (TMPDIR, or /tmp), named
// "zorvi-scratch-" and a unique end. It holds a lock file that the process
// keeps locked while it lives, and it is removed whole when the process is
// done with it. A process that is killed leaves it behind, with whatever it
// held; RemoveDeadScratchDirectories, which every check and run calls first,
// removes each one whose lock no live process holds, of this user only.
#ifndef ZORVI_HOST_SCRATCH_DIRECTORY_H_
#define ZORVI_HOST_SCRATCH_DIRECTORY_H_

#include <memory>
#include <string>

#include "env/file_system.h"

namespace zorvi {

class ScratchDirectory {
 public:
  // Makes the directory through fs, the host's file system, which must
  // outlive it. When it cannot, path() is empty and trouble() says why.
  explicit ScratchDirectory(FileSystem& fs);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  const std::string& trouble() const { return trouble_; }

 private:
  std::string path_;
  std::string trouble_;
  std::unique_ptr<FileLock> lock_;
};

// Removes the scratch directories that killed processes of this user left,
// and those of earlier versions ("zorvi-check-", without a lock file) once
// they are an hour old. Never fails; what cannot be removed stays.
void RemoveDeadScratchDirectories();

// The names the scratch directories and their lock files have.
inline constexpr char kScratchPrefix[] = "zorvi-scratch-";
inline constexpr char kOldScratchPrefix[] = "zorvi-check-";
inline constexpr char kScratchLockName[] = "LOCK";

}  // namespace zorvi

#endif  // ZORVI_HOST_SCRATCH_DIRECTORY_H_
