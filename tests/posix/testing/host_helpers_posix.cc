// The test helpers through POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "testing/host_helpers.h"

namespace zorvi {
namespace {

// Carries out the test helpers' file operations with plain POSIX calls and reports failure as an
// error code. Each failing call is followed directly by LastError, because a later call could
// overwrite errno. OpenForWriting passes its descriptor to a DescriptorWriter, which owns it until
// Close or the destructor.
std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

class DescriptorWriter : public WritableFile {
 public:
  explicit DescriptorWriter(int fd) : fd_(fd) {}
  ~DescriptorWriter() override {
    if (fd_ >= 0) ::close(fd_);
  }
  DescriptorWriter(const DescriptorWriter&) = delete;
  DescriptorWriter& operator=(const DescriptorWriter&) = delete;

  std::error_code Write(std::string_view data) override {
    while (!data.empty()) {
      // write may take only part of the data: if 4 of 10 bytes go out, the next round offers the
      // other 6. Empty data makes no call and succeeds.
      const ssize_t written = ::write(fd_, data.data(), data.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return LastError();
      // Without this return, a write that takes nothing and gives no error would loop forever.
      if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
      data.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
  }
  std::error_code Close() override {
    if (fd_ < 0) return {};
    // fd_ becomes -1 before the result is known, so the destructor cannot close the number a
    // second time, even after an error.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) return LastError();
    return {};
  }

 private:
  int fd_;
};

}  // namespace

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

std::error_code OpenForWriting(const std::string& path, bool truncate,
                               std::unique_ptr<WritableFile>* file) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0666);
  if (fd < 0) return LastError();
  *file = std::make_unique<DescriptorWriter>(fd);
  return {};
}

std::error_code SetReadOnly(const std::string& path, bool read_only) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return LastError();
  // Read-only clears all three write bits, while the way back sets only the owner's: 0666 becomes
  // 0444, then 0644.
  const mode_t mode = read_only ? st.st_mode & ~0222 : st.st_mode | 0200;
  if (::chmod(path.c_str(), mode & 07777) != 0) return LastError();
  return {};
}

}  // namespace zorvi
