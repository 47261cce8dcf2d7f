// Starting, signalling and reaping a child process.
#include "posix/testing/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace zorvi {

// Runs a program in a forked child whose standard streams go to files, and lets its owner signal
// it and collect its end. pid_ and waited_ carry the state between calls: Wait, or a WaitFor that
// sees the end, sets waited_, and from then on Signal and the destructor do nothing, so a number
// the system may have given to another process is not signalled. A child that cannot open its
// files, enter the directory or exec leaves with status 127.
ChildProcess::ChildProcess(const std::vector<std::string>& command,
                           const std::filesystem::path& directory, const std::filesystem::path& out,
                           const std::filesystem::path& err) {
  // Everything the child needs is made before fork: after it only
  // async-signal-safe calls are allowed.
  std::vector<char*> argv;
  // argv points into the strings of command, so command must stay unchanged until the exec. The
  // const_cast is there only because execv takes pointers to non-const char.
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const std::string dir = directory.string();
  const std::string out_path = out.string();
  const std::string err_path = err.string();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int in_fd = ::open("/dev/null", O_RDONLY);
    const int out_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !waited_) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

void ChildProcess::Signal(int signal_number) {
  if (pid_ > 0 && !waited_) ::kill(pid_, signal_number);
}

bool ChildProcess::WaitFor(std::chrono::milliseconds timeout, ChildStatus* status) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int raw = 0;
    const pid_t got = ::waitpid(pid_, &raw, WNOHANG);
    if (got == pid_) {
      waited_ = true;
      *status = ChildStatus{};
      if (WIFEXITED(raw)) {
        status->exited = true;
        status->code = WEXITSTATUS(raw);
      } else if (WIFSIGNALED(raw)) {
        status->code = WTERMSIG(raw);
      }
      return true;
    }
    // The deadline is looked at after the poll, so a timeout of zero still polls once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ChildStatus ChildProcess::Wait() {
  ChildStatus status;
  int raw = 0;
  struct rusage usage {};
  pid_t got;
  do {
    // wait4 also gives this one child's resource usage, which waitpid does not; a status from
    // WaitFor therefore keeps peak_memory_kib at 0.
    got = ::wait4(pid_, &raw, 0, &usage);
  } while (got < 0 && errno == EINTR);
  waited_ = true;
  if (got != pid_) return status;
  status.peak_memory_kib = usage.ru_maxrss;
  if (WIFEXITED(raw)) {
    status.exited = true;
    status.code = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    status.code = WTERMSIG(raw);
  }
  return status;
}

}  // namespace zorvi
