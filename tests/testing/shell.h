// A shell command run to its end for tests of the installed files and the
// tools around the program: its exit status and what it printed.
#ifndef ZORVI_TESTING_SHELL_H_
#define ZORVI_TESTING_SHELL_H_

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace zorvi {

struct ShellResult {
  int status = -1;     // the exit status; -1 when it did not exit
  std::string output;  // standard output and error together
};

inline ShellResult RunShell(const std::string& command) {
  ShellResult result;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

}  // namespace zorvi

#endif  // ZORVI_TESTING_SHELL_H_
