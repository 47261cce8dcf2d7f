// A shell command run to its end for tests of the installed files and the
// tools around the program: its exit status and what it printed.
#ifndef ZORVI_TESTING_SHELL_H_
#define ZORVI_TESTING_SHELL_H_

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/board_dir.h"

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

// text with every from replaced by to.
inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Whether a command of that name is on the PATH.
inline bool CommandInstalled(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs command as cron runs a crontab line: with /bin/sh and cron's own
// environment (PATH=/usr/bin:/bin), none of the test's.
inline ShellResult RunShellAsCron(const std::string& command) {
  return RunShell("env -i PATH=/usr/bin:/bin SHELL=/bin/sh HOME=/ LOGNAME=root /bin/sh -c " +
                  ShellQuote(command));
}

// Installs the build of these tests under prefix below destdir, stripped, as
// `make install` does.
inline ShellResult InstallBuild(const std::string& destdir, const std::string& prefix) {
  return RunShell("DESTDIR=" + ShellQuote(destdir) + " cmake --install " +
                  ShellQuote(ZORVI_BUILD_DIR) + " --prefix " + ShellQuote(prefix) + " --strip");
}

// Every file and link below dir, as "/relative/path", sorted.
inline std::vector<std::string> FilesBelow(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_directory()) files.push_back(entry.path().string().substr(dir.size()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Whether an ELF program holds neither a symbol table nor debug information.
inline bool IsStripped(const std::string& program) {
  const ShellResult sections = RunShell("readelf -S --wide " + ShellQuote(program));
  return sections.status == 0 && sections.output.find(".symtab") == std::string::npos &&
         sections.output.find(".debug_") == std::string::npos;
}

}  // namespace zorvi

#endif  // ZORVI_TESTING_SHELL_H_
