// The board lock of a run of the Windows build, as Wine and Samba hold it on
// a Linux host: a POSIX record lock on the byte that LockFileEx locks,
// 0x7FFFFFFFFFFFFFFE, held by another process. POSIX hosts only.
#ifndef ZORVI_TESTING_WINDOWS_LOCK_HOLDER_H_
#define ZORVI_TESTING_WINDOWS_LOCK_HOLDER_H_

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace zorvi {

inline struct flock WindowsLockByte(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0x7FFFFFFFFFFFFFFE;
  range.l_len = 1;
  return range;
}

// Holds the lock in a child process from construction until destruction.
class WindowsLockHolder {
 public:
  explicit WindowsLockHolder(const std::string& path, short type = F_WRLCK) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
      struct flock range = WindowsLockByte(type);
      const char held = fd >= 0 && ::fcntl(fd, F_SETLK, &range) == 0 ? 'y' : 'n';
      if (::write(ready[1], &held, 1) != 1) ::_exit(1);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 'n';
    held_ = child_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~WindowsLockHolder() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  WindowsLockHolder(const WindowsLockHolder&) = delete;
  WindowsLockHolder& operator=(const WindowsLockHolder&) = delete;

  bool held() const { return held_; }

  // Whether another process holds a lock on the byte that a lock of type
  // would meet (the one a Windows run would try to take).
  static bool Meets(const std::string& path, short type) {
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0) return false;
    struct flock range = WindowsLockByte(type);
    const bool met = ::fcntl(fd, F_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(fd);
    return met;
  }

 private:
  pid_t child_ = -1;
  bool held_ = false;
};

}  // namespace zorvi

#endif  // ZORVI_TESTING_WINDOWS_LOCK_HOLDER_H_
