// Running the binary on a board through the shell, detached from the
// terminal.
#include <cstdlib>
#include <filesystem>

#include "testing/board_dir.h"

namespace zorvi {
namespace {

int DecodeStatus(int raw) {
  // std::system gives the wait status of the shell; the shell itself turns a
  // child's death by signal into 128 + the signal number.
  if (raw == -1) return -1;
  if ((raw & 0x7f) == 0) return (raw >> 8) & 0xff;
  return 128 + (raw & 0x7f);
}

}  // namespace

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string HostLineEnd() { return "\n"; }

bool HostHasShell() { return true; }

ProcessResult BoardDir::Run(const std::vector<std::string>& arguments, const std::string& directory,
                            const std::string& prefix) const {
  const std::filesystem::path out = StreamFile(".out");
  const std::filesystem::path err = StreamFile(".err");
  // setsid: the run has no controlling terminal, so it never draws on the
  // terminal of whoever runs the tests.
  std::string command = "cd " + ShellQuote((root_ / directory).string()) + " && " + prefix +
                        " setsid -w " + ShellQuote(ZORVI_BINARY);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  command += " </dev/null >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
  const std::string shell = "bash -c " + ShellQuote(command);
  return Finish(DecodeStatus(std::system(shell.c_str())));
}

}  // namespace zorvi
