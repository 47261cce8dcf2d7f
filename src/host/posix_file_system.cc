// POSIX implementation of the host file system.
#include "host/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "host/host.h"

namespace zorvi {
namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// The error of a failed open of path. A socket gives "no such device or
// address"; it is no file to read or lock, as a FIFO is not, and is named so.
std::error_code OpenError(const char* path) {
  const int error = errno;
  struct stat st;
  if (error == ENXIO && ::stat(path, &st) == 0 && S_ISSOCK(st.st_mode)) {
    return std::make_error_code(std::errc::operation_not_supported);
  }
  return std::error_code(error, std::generic_category());
}

// A call that a signal interrupted is made again only when no end of the run
// was asked for; otherwise the error goes up and the run's next check ends it.
bool Retry() { return errno == EINTR && !InterruptPending(); }

// A short write that sets no errno means the disk took no more.
std::error_code WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (Retry()) continue;
      return LastError();
    }
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

FileType TypeOf(mode_t mode) {
  if (S_ISREG(mode)) return FileType::kRegular;
  if (S_ISDIR(mode)) return FileType::kDirectory;
  if (S_ISLNK(mode)) return FileType::kSymbolicLink;
  if (S_ISFIFO(mode)) return FileType::kFifo;
  if (S_ISCHR(mode)) return FileType::kCharacterDevice;
  if (S_ISBLK(mode)) return FileType::kBlockDevice;
  if (S_ISSOCK(mode)) return FileType::kSocket;
  return FileType::kOther;
}

void FillInfo(const struct stat& st, FileInfo* info) {
  info->is_directory = S_ISDIR(st.st_mode);
  info->type = TypeOf(st.st_mode);
  info->id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  info->size = static_cast<std::uint64_t>(st.st_size);
  info->modified = FileTime{static_cast<std::int64_t>(st.st_mtim.tv_sec),
                            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
  info->changed = FileTime{static_cast<std::int64_t>(st.st_ctim.tv_sec),
                           static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
  info->mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  info->owner = static_cast<std::uint32_t>(st.st_uid);
  info->group = static_cast<std::uint32_t>(st.st_gid);
}

class PosixReadableFile : public ReadableFile {
 public:
  explicit PosixReadableFile(int fd) : fd_(fd) {}
  // Closing the descriptor also releases a lease.
  ~PosixReadableFile() override { ::close(fd_); }
  PosixReadableFile(const PosixReadableFile&) = delete;
  PosixReadableFile& operator=(const PosixReadableFile&) = delete;

  std::error_code Read(char* buffer, std::size_t size, std::size_t* read) override {
    *read = 0;
    for (;;) {
      ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) {
        *read = static_cast<std::size_t>(got);
        return {};
      }
      if (!Retry()) return LastError();
    }
  }

  std::error_code ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                         std::size_t* read) override {
    *read = 0;
    for (;;) {
      ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
      if (got >= 0) {
        *read = static_cast<std::size_t>(got);
        return {};
      }
      if (!Retry()) return LastError();
    }
  }

  std::error_code Info(FileInfo* info) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return LastError();
    FillInfo(st, info);
    return {};
  }

  // A read lease (F_RDLCK): granted only while no descriptor of the file is
  // open for writing, and an open for writing waits for its release. The
  // kernel tells the holder of a lease that an open waits by a signal, SIGIO
  // unless F_SETSIG names another; SIGIO would end the process, so the
  // signal is SIGURG, which a process ignores unless it asks for it: the run
  // holds a lease only for an instant and needs no word of the wait. Giving
  // a lease up sets the signal back to SIGIO, so it is set before each. Where
  // leases are off (/proc/sys/fs/leases-enable), on a network file system
  // and on a file of another owner (without CAP_LEASE) the kernel refuses
  // (EINVAL, EACCES), and that error goes to the caller.
  std::error_code Lease(LeaseMode mode) override {
    if (mode == LeaseMode::kRelease) {
      if (!leased_) return {};
      leased_ = false;
      if (::fcntl(fd_, F_SETLEASE, F_UNLCK) != 0) return LastError();
      return {};
    }
    if (::fcntl(fd_, F_SETSIG, SIGURG) != 0) return LastError();
    if (::fcntl(fd_, F_SETLEASE, F_RDLCK) != 0) {
      if (errno == EAGAIN) return std::make_error_code(std::errc::resource_unavailable_try_again);
      return LastError();
    }
    leased_ = true;
    return {};
  }

  int fd() const { return fd_; }

 private:
  int fd_;
  bool leased_ = false;
};

class PosixWritableFile : public WritableFile {
 public:
  explicit PosixWritableFile(int fd) : fd_(fd) {}
  ~PosixWritableFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixWritableFile(const PosixWritableFile&) = delete;
  PosixWritableFile& operator=(const PosixWritableFile&) = delete;

  std::error_code Write(std::string_view data) override {
    if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    return WriteAll(fd_, data);
  }

  std::error_code CopyFrom(ReadableFile& source, std::size_t most, std::size_t* moved) override {
    *moved = 0;
    const auto* from = dynamic_cast<const PosixReadableFile*>(&source);
    if (from == nullptr || fd_ < 0) return std::make_error_code(std::errc::operation_not_supported);
    while (*moved < most) {
      const ssize_t got = ::copy_file_range(from->fd(), nullptr, fd_, nullptr, most - *moved, 0);
      if (got > 0) {
        *moved += static_cast<std::size_t>(got);
        continue;
      }
      if (got == 0) break;
      if (errno == EINTR) continue;
      // Refused before a byte moved (another file system, an old kernel, a
      // file system without it): the caller copies through a buffer.
      if (*moved == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                          errno == EOPNOTSUPP || errno == EBADF || errno == EPERM)) {
        return std::make_error_code(std::errc::operation_not_supported);
      }
      return LastError();
    }
    return {};
  }

  std::error_code Close() override {
    if (fd_ < 0) return {};
    int fd = std::exchange(fd_, -1);
    // The descriptor is gone even when close reports EINTR; retrying could
    // close a descriptor opened meanwhile.
    if (::close(fd) != 0 && errno != EINTR) return LastError();
    return {};
  }

 private:
  int fd_;
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class PosixFileLock : public FileLock {
 public:
  // remove_path, when not empty, is removed before the lock is released,
  // provided it still names the locked file.
  PosixFileLock(int fd, std::string remove_path) : fd_(fd), remove_path_(std::move(remove_path)) {}
  // Closing the descriptor releases the lock; so does the end of the process.
  ~PosixFileLock() override {
    if (!remove_path_.empty()) {
      struct stat held;
      struct stat named;
      if (::fstat(fd_, &held) == 0 && ::lstat(remove_path_.c_str(), &named) == 0 &&
          SameFile(held, named)) {
        ::unlink(remove_path_.c_str());
      }
    }
    ::close(fd_);
  }
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;

 private:
  int fd_;
  std::string remove_path_;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  for (;;) {
    int fd = ::open(path, flags, mode);
    if (fd >= 0 || !Retry()) return fd;
  }
}

// The byte that a run of the Windows build locks with LockFileEx, beyond the
// end of any file. Wine, and Samba for a board folder that Windows reaches
// over the network, hold such a lock as a POSIX record lock, which no flock
// sees.
constexpr off_t kWindowsLockByte = 0x7FFFFFFFFFFFFFFE;

struct flock WindowsLockRange(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = kWindowsLockByte;
  range.l_len = 1;
  return range;
}

// A record lock of type on that byte, as an open file description's own
// (F_OFD_SETLK), so that closing another descriptor of the file keeps it.
// A kernel or file system without such locks has no Windows run to see.
std::error_code RangeLockNow(int fd, short type) {
  struct flock range = WindowsLockRange(type);
  while (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
    if (Retry()) continue;
    if (errno == EAGAIN || errno == EACCES) {
      return std::make_error_code(std::errc::resource_unavailable_try_again);
    }
    if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) return {};
    return LastError();
  }
  return {};
}

// flock without waiting; errc::resource_unavailable_try_again when held.
// Locks an open descriptor without waiting: LOCK_EX alone, LOCK_SH shared,
// each with the Windows build's lock byte beside it, so that runs of both
// builds on one board exclude each other. A descriptor opened for reading
// only takes that byte shared, which still excludes every Windows lock
// held alone; an exclusive one it cannot take is looked for instead.
std::error_code LockNow(int fd, int operation = LOCK_EX) {
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (Retry()) continue;
    return errno == EWOULDBLOCK ? std::make_error_code(std::errc::resource_unavailable_try_again)
                                : LastError();
  }
  const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
  std::error_code error;
  if (operation == LOCK_EX && access != O_RDONLY) {
    error = RangeLockNow(fd, F_WRLCK);
  } else if (operation == LOCK_EX && access == O_RDONLY) {
    struct flock range = WindowsLockRange(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK) {
      error = std::make_error_code(std::errc::resource_unavailable_try_again);
    }
    if (!error) error = RangeLockNow(fd, F_RDLCK);
  } else {
    error = RangeLockNow(fd, F_RDLCK);
  }
  if (error) ::flock(fd, LOCK_UN);
  return error;
}

// The open lock file's status; a lock is only ever taken on a regular file.
std::error_code StatLockFile(int fd, struct stat* held) {
  if (::fstat(fd, held) != 0) return LastError();
  if (S_ISREG(held->st_mode)) return {};
  return std::make_error_code(S_ISDIR(held->st_mode) ? std::errc::is_a_directory
                                                     : std::errc::operation_not_supported);
}

}  // namespace

std::error_code PosixFileSystem::Stat(const std::string& path, FileInfo* info) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return LastError();
  FillInfo(st, info);
  return {};
}

std::error_code PosixFileSystem::ListDirectory(const std::string& path,
                                               std::vector<std::string>* names) {
  names->clear();
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return LastError();
  for (;;) {
    errno = 0;
    struct dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names->emplace_back(name);
  }
  std::error_code error = errno != 0 ? LastError() : std::error_code();
  ::closedir(dir);
  return error;
}

std::error_code PosixFileSystem::RealPath(const std::string& path, std::string* real) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return LastError();
  *real = resolved;
  ::free(resolved);
  return {};
}

std::error_code PosixFileSystem::MakeAbsolute(const std::string& path, std::string* absolute) {
  if (path.starts_with('/')) {
    *absolute = path;
    return {};
  }
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::char_traits<char>::length(buffer.data()));
      *absolute = path.empty() ? std::move(buffer) : JoinHostPath(buffer, path);
      return {};
    }
    if (errno != ERANGE) return LastError();
    buffer.resize(buffer.size() * 2);
  }
}

PathStyle PosixFileSystem::Style() { return PathStyle{}; }

std::error_code PosixFileSystem::LinkStat(const std::string& path, FileInfo* info) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return LastError();
  FillInfo(st, info);
  return {};
}

std::error_code PosixFileSystem::ReadLink(const std::string& path, std::string* target) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return LastError();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      *target = std::move(buffer);
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::error_code PosixFileSystem::OpenForReading(const std::string& path,
                                                std::unique_ptr<ReadableFile>* file) {
  // O_NONBLOCK: the open of a FIFO with no writer, or of a device, returns at
  // once; the type is checked before a byte is read.
  int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return OpenError(path.c_str());
  struct stat st;
  std::error_code error;
  if (::fstat(fd, &st) != 0) {
    error = LastError();
  } else if (S_ISDIR(st.st_mode)) {
    error = std::make_error_code(std::errc::is_a_directory);
  } else if (!S_ISREG(st.st_mode)) {
    error = std::make_error_code(std::errc::operation_not_supported);
  } else if (int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = LastError();
  }
  if (error) {
    ::close(fd);
    return error;
  }
  *file = std::make_unique<PosixReadableFile>(fd);
  return {};
}

std::error_code PosixFileSystem::OpenForAppending(const std::string& path,
                                                  std::unique_ptr<WritableFile>* file) {
  int fd = OpenRetrying(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LastError();
  *file = std::make_unique<PosixWritableFile>(fd);
  return {};
}

std::error_code PosixFileSystem::CreateNew(const std::string& path,
                                           std::unique_ptr<WritableFile>* file,
                                           std::unique_ptr<FileLock>* lock) {
  int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return LastError();
  if (lock != nullptr) {
    // The lock belongs to the open file description, which the duplicate
    // keeps after the writer's descriptor is closed.
    std::error_code error = LockNow(fd);
    int held = error ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (!error && held < 0) error = LastError();
    if (error) {
      ::close(fd);
      ::unlink(path.c_str());
      return error;
    }
    *lock = std::make_unique<PosixFileLock>(held, std::string());
  }
  *file = std::make_unique<PosixWritableFile>(fd);
  return {};
}

namespace {

// A lock on an existing file, opened without creating it or following a
// symbolic link; it never removes the file.
std::error_code LockExisting(const std::string& path, int operation,
                             std::unique_ptr<FileLock>* lock) {
  int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return LastError();
  if (std::error_code error = LockNow(fd, operation)) {
    ::close(fd);
    return error;
  }
  *lock = std::make_unique<PosixFileLock>(fd, std::string());
  return {};
}

// What LockBoard would answer for path now, holding nothing.
std::error_code ProbeLock(const std::string& path) {
  // The opens of LockBoard without O_CREAT: an existing file gives the
  // errors that its open would give.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = OpenRetrying(path.c_str(), O_RDWR | kFlags);
  if (fd < 0 && errno == EACCES) fd = OpenRetrying(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    if (errno != ENOENT) return OpenError(path.c_str());
    // A missing lock file is made by the run: its directory must take it.
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      return LastError();
    }
    return {};
  }
  struct stat held;
  std::error_code error = StatLockFile(fd, &held);
  // A shared lock conflicts with a run's lock only, and goes with the
  // descriptor at once; it never keeps a run out for longer than this call.
  if (!error) error = LockNow(fd, LOCK_SH);
  ::close(fd);
  return error;
}

}  // namespace

std::error_code PosixFileSystem::CreateIfMissing(const std::string& path) {
  // O_EXCL: an existing file, also one that the process may not write, is
  // left alone, and a symbolic link is never followed to make its target.
  int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? std::error_code() : LastError();
  ::close(fd);
  return {};
}

namespace {

// A user's login name, or "the user with ID N" when the system knows none.
std::string UserName(uid_t user) {
  std::string buffer(16 * 1024, '\0');
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && *found->pw_name != '\0') {
    return found->pw_name;
  }
  return "the user with ID " + std::to_string(user);
}

}  // namespace

OtherOwner PosixFileSystem::OwnerIfNotOurs(const FileInfo& info) {
  const uid_t us = ::geteuid();
  if (static_cast<uid_t>(info.owner) == us) return {};
  return {UserName(static_cast<uid_t>(info.owner)), UserName(us)};
}

std::error_code PosixFileSystem::CheckWritable(const std::string& path) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return LastError();
  return {};
}

std::error_code PosixFileSystem::Rename(const std::string& from, const std::string& to,
                                        RenameMode mode) {
  if (mode == RenameMode::kReplace) {
    if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
    return {};
  }
  const unsigned flags = mode == RenameMode::kExchange ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  if (mode == RenameMode::kExchange) {
    // On ext4 a file renamed over another is sent to the disk before the
    // rename is committed (auto_da_alloc), so that a crash just after cannot
    // leave the name with an empty file; an exchange gets no such care, so
    // the new file's writing out is started here, as that rename starts it.
    const int fd = OpenRetrying(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
      ::close(fd);
    }
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0) return {};
  // A kernel or a file system without the flag (vfat, NFS, an old kernel).
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    return std::make_error_code(std::errc::operation_not_supported);
  }
  return LastError();
}

std::error_code PosixFileSystem::MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0) return LastError();
  return {};
}

std::error_code PosixFileSystem::Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return LastError();
  return {};
}

namespace {

std::error_code SetModified(const std::string& path, FileTime time) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the access time stays
  times[1].tv_sec = static_cast<time_t>(time.seconds);
  times[1].tv_nsec = static_cast<long>(time.nanoseconds);
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return LastError();
  return {};
}

std::error_code CopyPermissions(const std::string& path, const FileInfo& like) {
  // The owner first: a change of owner clears the set-user-ID bits that
  // chmod then sets again. Only a privileged process may give a file away; a
  // member of the group may still set the group.
  if (::chown(path.c_str(), static_cast<uid_t>(like.owner), static_cast<gid_t>(like.group)) != 0) {
    if (errno != EPERM) return LastError();
    if (::chown(path.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(like.group)) != 0 &&
        errno != EPERM) {
      return LastError();
    }
  }
  if (::chmod(path.c_str(), static_cast<mode_t>(like.mode & 07777)) != 0) return LastError();
  return {};
}

}  // namespace

std::error_code PosixFileSystem::CopyAttributes(const std::string& path, const FileInfo& like,
                                                Attributes what) {
  return what == Attributes::kModified ? SetModified(path, like.modified)
                                       : CopyPermissions(path, like);
}

namespace {

std::error_code LockBoard(const std::string& path, std::unique_ptr<FileLock>* lock) {
  // A run that ends removes the lock file while it holds the lock; one that
  // opened the file just before may then lock a file that has no name any
  // more, so the name is checked after locking and the open made again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    constexpr int kFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = OpenRetrying(path.c_str(), O_RDWR | kFlags, 0666);
    // A lock file that another user made may be only readable; flock does
    // not need write access.
    if (fd < 0 && errno == EACCES) fd = OpenRetrying(path.c_str(), O_RDONLY | kFlags, 0666);
    if (fd < 0) return OpenError(path.c_str());
    struct stat held;
    std::error_code error = StatLockFile(fd, &held);
    // flock locks belong to the open file description: a second open of
    // the same file conflicts even within one process, and every end of the
    // process releases the lock.
    if (!error) error = LockNow(fd);
    if (error) {
      ::close(fd);
      return error;
    }
    struct stat named;
    if (::lstat(path.c_str(), &named) == 0 && SameFile(held, named)) {
      *lock = std::make_unique<PosixFileLock>(fd, path);
      return {};
    }
    ::close(fd);
  }
  return std::make_error_code(std::errc::resource_unavailable_try_again);
}

}  // namespace

std::error_code PosixFileSystem::Lock(const std::string& path, LockMode mode,
                                      std::unique_ptr<FileLock>* lock) {
  switch (mode) {
    case LockMode::kExisting:
      return LockExisting(path, LOCK_EX, lock);
    case LockMode::kCreate:
      return LockBoard(path, lock);
    case LockMode::kProbe:
      break;
  }
  return ProbeLock(path);
}

std::string TemporaryFilesDirectory() {
  const char* tmpdir = ::getenv("TMPDIR");
  return tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
}

std::error_code MakeTemporaryDirectory(const std::string& prefix, std::string* path) {
  std::string pattern = prefix + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return LastError();
  *path = std::move(pattern);
  return {};
}

std::error_code RemoveTree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return LastError();
  if (S_ISDIR(st.st_mode)) {
    PosixFileSystem fs;
    std::vector<std::string> names;
    if (std::error_code error = fs.ListDirectory(path, &names)) return error;
    for (const std::string& name : names) {
      if (std::error_code error = RemoveTree(JoinHostPath(path, name))) return error;
    }
    if (::rmdir(path.c_str()) != 0) return LastError();
    return {};
  }
  if (::unlink(path.c_str()) != 0) return LastError();
  return {};
}

std::unique_ptr<FileSystem> NewHostFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace zorvi
