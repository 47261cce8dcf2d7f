// A board in a temporary directory for end-to-end tests: files written and
// read back byte for byte, and the real zorvi binary run on it as a process.
#ifndef ZORVI_TESTING_BOARD_DIR_H_
#define ZORVI_TESTING_BOARD_DIR_H_

#include <filesystem>
#include <string>
#include <vector>

namespace zorvi {

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

class BoardDir {
 public:
  BoardDir();
  ~BoardDir();
  BoardDir(const BoardDir&) = delete;
  BoardDir& operator=(const BoardDir&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // Writes a file (parents created); path is relative to the root.
  void Write(const std::string& path, const std::string& bytes) const;
  std::string Read(const std::string& path) const;
  bool Exists(const std::string& path) const;
  // Every file below the root, relative, sorted.
  std::vector<std::string> Files() const;

  // Runs the zorvi binary with arguments in directory (relative to the root),
  // standard input from the null device, with no terminal or console to
  // draw on. On POSIX prefix goes in front of the command in the shell (for
  // example "ulimit -f 10;"); on Windows there is no shell and it must be
  // empty.
  ProcessResult Run(const std::vector<std::string>& arguments, const std::string& directory = ".",
                    const std::string& prefix = "") const;
  // What a run on the board's root without --drive writes on standard error
  // (lines that name its files as drive C:), as this host writes it: on
  // Windows drive C: is the machine's own, so the board's files are named
  // below the root's folder there, and each line ends in CR LF.
  std::string AsStandardError(const std::string& text) const;

 private:
  // Where a run's standard output (".out") or error (".err") goes: beside
  // the root, so the board's files stay as the run left them.
  std::filesystem::path StreamFile(const char* suffix) const;
  // The result of a run that ended with status: its streams read and removed.
  ProcessResult Finish(int status) const;

  std::filesystem::path root_;
};

// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);
// How the host's console text ends a line: LF on POSIX, CR LF on Windows.
std::string HostLineEnd();
// Whether Run takes a shell prefix: on POSIX, not on Windows.
bool HostHasShell();
// A file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
// Writes a file whole, its parents made where missing; throws
// std::runtime_error when it cannot.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
// The path of the real corpus listings, or empty when they are absent.
std::filesystem::path CorpusDirectory();

}  // namespace zorvi

#endif  // ZORVI_TESTING_BOARD_DIR_H_
