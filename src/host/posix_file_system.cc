// POSIX implementation of the host file system.
#include "host/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace zorvi {
namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// A short write that sets no errno means the disk took no more.
std::error_code WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

void FillInfo(const struct stat& st, FileInfo* info) {
  info->is_directory = S_ISDIR(st.st_mode);
  info->size = static_cast<std::uint64_t>(st.st_size);
  info->modified = FileTime{static_cast<std::int64_t>(st.st_mtim.tv_sec),
                            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
  info->mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  info->owner = static_cast<std::uint32_t>(st.st_uid);
  info->group = static_cast<std::uint32_t>(st.st_gid);
}

class PosixReadableFile : public ReadableFile {
 public:
  explicit PosixReadableFile(int fd) : fd_(fd) {}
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
      if (errno != EINTR) return LastError();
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
      if (errno != EINTR) return LastError();
    }
  }

  std::error_code Info(FileInfo* info) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return LastError();
    FillInfo(st, info);
    return {};
  }

 private:
  int fd_;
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

class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  // Closing the descriptor releases the lock; so does the end of the process.
  ~PosixFileLock() override { ::close(fd_); }
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;

 private:
  int fd_;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  for (;;) {
    int fd = ::open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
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

std::error_code PosixFileSystem::CurrentDirectory(std::string* path) {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::char_traits<char>::length(buffer.data()));
      *path = std::move(buffer);
      return {};
    }
    if (errno != ERANGE) return LastError();
    buffer.resize(buffer.size() * 2);
  }
}

std::error_code PosixFileSystem::OpenForReading(const std::string& path,
                                                std::unique_ptr<ReadableFile>* file) {
  int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastError();
  // A directory opens for reading on POSIX, but holds no file to read.
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    std::error_code error =
        S_ISDIR(st.st_mode) ? std::make_error_code(std::errc::is_a_directory) : LastError();
    ::close(fd);
    return error;
  }
  *file = std::make_unique<PosixReadableFile>(fd);
  return {};
}

std::error_code PosixFileSystem::OpenForWriting(const std::string& path, bool truncate,
                                                std::unique_ptr<WritableFile>* file) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0);
  int fd = OpenRetrying(path.c_str(), flags, 0666);
  if (fd < 0) return LastError();
  *file = std::make_unique<PosixWritableFile>(fd);
  return {};
}

std::error_code PosixFileSystem::CreateNew(const std::string& path,
                                           std::unique_ptr<WritableFile>* file) {
  int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return LastError();
  *file = std::make_unique<PosixWritableFile>(fd);
  return {};
}

std::error_code PosixFileSystem::CreateIfMissing(const std::string& path) {
  // O_EXCL: an existing file, also one that the process may not write, is
  // left alone, and a symbolic link is never followed to make its target.
  int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? std::error_code() : LastError();
  ::close(fd);
  return {};
}

std::error_code PosixFileSystem::CheckWritable(const std::string& path) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return LastError();
  return {};
}

std::error_code PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
  return {};
}

std::error_code PosixFileSystem::Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return LastError();
  return {};
}

std::error_code PosixFileSystem::SetModified(const std::string& path, FileTime time) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the access time stays
  times[1].tv_sec = static_cast<time_t>(time.seconds);
  times[1].tv_nsec = static_cast<long>(time.nanoseconds);
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return LastError();
  return {};
}

std::error_code PosixFileSystem::CopyPermissions(const std::string& path, const FileInfo& like) {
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

namespace {

// Locks an open descriptor without waiting (LOCK_EX or LOCK_SH), or closes it.
// flock locks belong to the open file description: a second open of the
// same file conflicts even within one process, and every end of the process
// releases the lock.
std::error_code LockDescriptor(int fd, int operation, std::unique_ptr<FileLock>* lock) {
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    std::error_code error = errno == EWOULDBLOCK
                                ? std::make_error_code(std::errc::resource_unavailable_try_again)
                                : LastError();
    ::close(fd);
    return error;
  }
  *lock = std::make_unique<PosixFileLock>(fd);
  return {};
}

}  // namespace

std::error_code PosixFileSystem::TryLock(const std::string& path, std::unique_ptr<FileLock>* lock) {
  int fd = OpenRetrying(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  // A lock file that another user made may be only readable; flock does not
  // need write access.
  if (fd < 0 && errno == EACCES) fd = OpenRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return LastError();
  return LockDescriptor(fd, LOCK_EX, lock);
}

std::error_code PosixFileSystem::TryLockShared(const std::string& path,
                                               std::unique_ptr<FileLock>* lock) {
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return LastError();
  return LockDescriptor(fd, LOCK_SH, lock);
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
      if (std::error_code error = RemoveTree(path + "/" + name)) return error;
    }
    if (::rmdir(path.c_str()) != 0) return LastError();
    return {};
  }
  if (::unlink(path.c_str()) != 0) return LastError();
  return {};
}

std::error_code MakeSymbolicLink(const std::string& target, const std::string& path) {
  if (::symlink(target.c_str(), path.c_str()) != 0) return LastError();
  return {};
}

std::error_code MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0) return LastError();
  return {};
}

std::error_code ChangeDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) return LastError();
  return {};
}

}  // namespace zorvi
