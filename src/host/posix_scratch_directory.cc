// Removing the scratch directories of dead processes on POSIX. Every step is
// taken relative to a directory opened without following a symbolic link,
// and only in a directory of this user, so that nothing that another user
// puts in the temporary files directory (a link, a directory swapped in
// meanwhile) can lead the removal anywhere else, also when it runs as root.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace zorvi {
namespace {

// A directory without its lock file yet is one that a live check is making
// (for a moment) or one of an earlier version; it is left alone this long.
constexpr std::time_t kUnlockedAgeSeconds = 60 * 60;

// The names in the open directory fd.
std::vector<std::string> NamesIn(int fd) {
  std::vector<std::string> names;
  const int listed = ::dup(fd);
  if (listed < 0) return names;
  DIR* dir = ::fdopendir(listed);
  if (dir == nullptr) {
    ::close(listed);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// Removes the scratch directory name in top when it is dead.
void RemoveIfDead(int top, const std::string& name) {
  struct stat named;
  if (::fstatat(top, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(named.st_mode) ||
      named.st_uid != ::geteuid()) {
    return;
  }
  const int dir = ::openat(top, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  struct stat opened;
  if (::fstat(dir, &opened) != 0 || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    ::close(dir);
    return;
  }
  const int lock = ::openat(dir, kScratchLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const bool dead = lock >= 0 ? ::flock(lock, LOCK_EX | LOCK_NB) == 0
                              : errno == ENOENT && std::time(nullptr) - opened.st_mtim.tv_sec >
                                                       kUnlockedAgeSeconds;
  if (dead) {
    // Scratch files only: a directory inside is never entered.
    for (const std::string& entry : NamesIn(dir)) ::unlinkat(dir, entry.c_str(), 0);
    ::unlinkat(top, name.c_str(), AT_REMOVEDIR);
  }
  if (lock >= 0) ::close(lock);
  ::close(dir);
}

}  // namespace

void RemoveDeadScratchDirectories() {
  const int top = ::open(TemporaryFilesDirectory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (top < 0) return;
  for (const std::string& name : NamesIn(top)) {
    if (name.starts_with(kScratchPrefix) || name.starts_with(kOldScratchPrefix)) {
      RemoveIfDead(top, name);
    }
  }
  ::close(top);
}

}  // namespace zorvi
