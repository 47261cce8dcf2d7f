// What the host does the same on every platform: making and removing a
// scratch directory, through the host's own directory calls.
#include "host/host.h"

#include "env/host_error.h"

namespace zorvi {

ScratchDirectory::ScratchDirectory(FileSystem& fs) {
  const std::string parent = TemporaryFilesDirectory();
  // Another process that removes dead scratch directories may take a new
  // one for dead in the moment before its lock is taken; it is then gone,
  // and another is made.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string made;
    if (std::error_code error =
            MakeTemporaryDirectory(JoinHostPath(parent, kScratchPrefix), &made)) {
      trouble_ = "cannot make one in " + parent + ": " + HostReason(error);
      return;
    }
    // The lock is held from the first moment the directory holds a file.
    const std::string lock_path = JoinHostPath(made, kScratchLockName);
    std::unique_ptr<WritableFile> file;
    std::error_code error = fs.CreateNew(lock_path, &file, &lock_);
    if (!error) error = file->Close();
    FileInfo info;
    if (!error) error = fs.Stat(lock_path, &info);
    if (!error) {
      path_ = made;
      trouble_.clear();
      return;
    }
    lock_.reset();
    RemoveTree(made);
    trouble_ = "cannot lock one in " + parent + ": " + HostReason(error);
  }
}

ScratchDirectory::~ScratchDirectory() {
  if (path_.empty()) return;
  // Windows removes no file that is open; a process that removes it
  // meanwhile finds it gone.
  lock_.reset();
  RemoveTree(path_);
}

}  // namespace zorvi
