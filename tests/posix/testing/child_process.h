// A child process for end-to-end tests that must signal the program while it
// runs: started with fork and exec in a directory, standard input from
// /dev/null and standard output and error to files, then signalled and
// waited for.
#ifndef ZORVI_POSIX_TESTING_CHILD_PROCESS_H_
#define ZORVI_POSIX_TESTING_CHILD_PROCESS_H_

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zorvi {

struct ChildStatus {
  bool exited = false;       // ended by exit; otherwise by a signal
  int code = -1;             // the exit status, or the signal number
  long peak_memory_kib = 0;  // the child's largest resident set
  // The shell's way of saying both: the exit status, or 128 + the signal.
  int Combined() const { return exited ? code : 128 + code; }
};

class ChildProcess {
 public:
  // program and its arguments; out and err receive the standard streams.
  ChildProcess(const std::vector<std::string>& command, const std::filesystem::path& directory,
               const std::filesystem::path& out, const std::filesystem::path& err);
  ~ChildProcess();  // kills and reaps a child that was not waited for
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int signal_number);
  int pid() const { return pid_; }
  ChildStatus Wait();
  // Waits at most timeout; false (and *status left alone) when the child is
  // still running then.
  bool WaitFor(std::chrono::milliseconds timeout, ChildStatus* status);

 private:
  int pid_ = -1;
  bool waited_ = false;
};

}  // namespace zorvi

#endif  // ZORVI_POSIX_TESTING_CHILD_PROCESS_H_
