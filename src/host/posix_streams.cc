// Standard input, output and error of the process, on file descriptors 0, 1
// and 2, through POSIX calls.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "host/host.h"

namespace zorvi {
namespace {

// After an end was asked for, a stream gets this long in all to take the
// last lines ("*Break*" and the reason); a pipe that nobody reads must not
// keep the run from ending.
constexpr auto kGraceAfterInterrupt = std::chrono::milliseconds(500);

// Whether fd can take bytes before the deadline.
bool WritableBy(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    struct pollfd wanted {
      fd, POLLOUT, 0
    };
    const int ready = ::poll(&wanted, 1, std::max<int>(0, static_cast<int>(left.count())));
    if (ready > 0) return (wanted.revents & POLLOUT) != 0;
    if (ready == 0 || errno != EINTR) return false;
  }
}

class PosixStreams : public Streams {
 public:
  void Out(std::string_view bytes) override;
  void Err(std::string_view line) override;
  bool InputIsTerminal() override;
  bool OutputIsTerminal() override;
  // Reads one byte with the terminal in non-canonical mode without echo, and
  // gives the terminal its mode back; returns at the end of input, on an
  // error or at an interrupt.
  void WaitForKey() override;

 private:
  // Writes every byte unless the stream fails; once an end was asked for,
  // gives up on a stream that takes nothing before end_deadline_.
  void WriteAllIgnoringErrors(int fd, std::string_view bytes);

  std::optional<std::chrono::steady_clock::time_point> end_deadline_;
};

}  // namespace

void PosixStreams::WriteAllIgnoringErrors(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t chunk = bytes.size();
    if (InterruptPending()) {
      if (!end_deadline_) end_deadline_ = std::chrono::steady_clock::now() + kGraceAfterInterrupt;
      if (!WritableBy(fd, *end_deadline_)) return;
      // A pipe that polls writable takes this much without blocking.
      chunk = std::min<std::size_t>(chunk, PIPE_BUF);
    }
    ssize_t written = ::write(fd, bytes.data(), chunk);
    // Only a signal that asks for no end is a reason to write again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free descriptor, which is this one.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

void PosixStreams::Out(std::string_view bytes) { WriteAllIgnoringErrors(STDOUT_FILENO, bytes); }

void PosixStreams::Err(std::string_view line) {
  std::string whole(line);
  whole += '\n';
  WriteAllIgnoringErrors(STDERR_FILENO, whole);
}

std::error_code WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return {errno, std::generic_category()};
    if (written == 0) return make_error_code(std::errc::no_space_on_device);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

bool PosixStreams::InputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool PosixStreams::OutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void PosixStreams::WaitForKey() {
  struct termios saved {};
  bool is_terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (is_terminal) {
    struct termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSAFLUSH also discards the keys typed before the prompt.
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    ::tcflush(STDIN_FILENO, TCIFLUSH);
  }
  char key = 0;
  // An interrupt (EINTR) ends the wait as a key would, and so does an end of
  // input or an error: what was read does not matter. (A cast to void does
  // not quiet the unused-result warning of a build with _FORTIFY_SOURCE.)
  [[maybe_unused]] const ssize_t got = ::read(STDIN_FILENO, &key, 1);
  if (is_terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
}

std::unique_ptr<Streams> NewHostStreams() { return std::make_unique<PosixStreams>(); }

}  // namespace zorvi
