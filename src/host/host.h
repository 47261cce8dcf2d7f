// The host the program runs on, as main.cc sees it: the services behind the
// env/ interfaces, the process's start (its standard streams, signals and
// command line), the screen, and the scratch directories of checks and
// reports. Each host implements it once: the posix_*.cc files on POSIX, the
// win32_*.cc files on Windows; host.cc holds what is the same on both.
// Benchmarks and tests that work on the real disk take the host from here
// too.
#ifndef ZORVI_HOST_HOST_H_
#define ZORVI_HOST_HOST_H_

#include <csignal>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "env/clock.h"
#include "env/display.h"
#include "env/file_system.h"
#include "env/streams.h"

namespace zorvi {

// The process's start.

// Gives each standard stream that is closed (a process started without it)
// the null device, so that no file the run opens takes its place and
// receives what is meant for a standard stream, and what the run writes
// there goes nowhere. Called first thing in main.
void OpenClosedStandardDescriptors();

// The run's interrupts. Ctrl+C, SIGTERM and SIGHUP (on Windows Ctrl+C,
// Ctrl+Break, closing the console, logging off and shutting down) only note
// that an interrupt is pending, for the main flow to see at its next check;
// the run then ends as after Ctrl+Break. On POSIX, SIGXFSZ and SIGPIPE are
// ignored, so a file beyond the size limit and a closed pipe make the write
// fail ("Disk full", an error) instead of killing the process; Ctrl+Z keeps
// its default and suspends the run.
//
// Installs the handlers; call once at the start of the run. Gives the flag
// that holds the number of the first interrupting signal (SIGINT or SIGTERM
// on Windows), 0 while none came.
const volatile std::sig_atomic_t* InstallSignalHandlers();
// Whether an interrupt is pending.
bool InterruptPending();
// The number of the signal that interrupted the run, 0 when none did.
int InterruptSignal();

// The arguments after the program's name as code page 437 bytes, the way the
// board's files spell names. On POSIX they are argv's bytes; on Windows they
// come from the UTF-16 command line through code page 437, a character that
// it lacks becoming "<U+XXXX>", as in the Windows host's paths, so that a
// path through a folder such as "Søren" still names it.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The services.

// The host's file system (see env/file_system.h).
std::unique_ptr<FileSystem> NewHostFileSystem();

// Standard input, output and error. Nothing is reported when a stream cannot
// take its bytes: there is no other place left to say so. On Windows, text
// for a console is written in UTF-16 with CR LF line ends; text for a file or
// a pipe is written as its bytes.
std::unique_ptr<Streams> NewHostStreams();

// Writes all of bytes to standard output as they are, for output that is the
// command's result (a page redirected into a file) and must not be lost
// unnoticed.
std::error_code WriteStandardOutput(std::string_view bytes);

// The host's clock: local date and time of day in the host's time zone, and
// a monotonic count of milliseconds for pacing redraws.
std::unique_ptr<Clock> NewHostClock();

// The screen.

// The display of the 80 x 25 screen, or null where there is none to show it
// on: on POSIX the controlling terminal through ncursesw (none under cron,
// in CI, with TERM=dumb, or when the terminal is smaller than the screen:
// then *refusal, when given, says so in a line for standard error); on
// Windows the console of standard output (none for a scheduled task or a
// redirection). Without colour (NO_COLOR) the cells are drawn as on a
// monochrome screen. The display's destructor gives the terminal back if
// Close was not called.
std::unique_ptr<Display> OpenTerminalDisplay(Clock& clock, bool colour = true,
                                             std::string* refusal = nullptr);

// Whether standard output (error) is the terminal that the display draws
// on: then the fatal-stop line is console text, and standard error lines
// wait until the terminal is given back.
bool StdoutIsDisplayTerminal();
bool StderrIsDisplayTerminal();

// Directories of the host's own.

// Where temporary files go: on POSIX TMPDIR when it is an absolute path, else
// /tmp; on Windows the user's temporary folder, without its last separator.
std::string TemporaryFilesDirectory();

// Makes a new, empty directory with a unique name from prefix (a path that
// ends in the name's start: a directory, "/" and "zorvi-").
std::error_code MakeTemporaryDirectory(const std::string& prefix, std::string* path);

// Removes path and everything below it, read-only files included, never
// following a symbolic link (or a junction).
std::error_code RemoveTree(const std::string& path);

// The scratch directory of a check or of a run's report: a private directory
// in the temporary files directory, named "zorvi-scratch-" and a unique end.
// It holds a lock file that the process keeps locked while it lives, and it
// is removed whole when the process is done with it. A process that is
// killed leaves it behind, with whatever it held; RemoveDeadScratchDirectories,
// which every check and run calls first, removes each one whose lock no live
// process holds, of this user only.
class ScratchDirectory {
 public:
  // Makes the directory through fs, the host's file system, which must
  // outlive it. When it cannot, path() is empty and trouble() says why.
  explicit ScratchDirectory(FileSystem& fs);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  const std::string& trouble() const { return trouble_; }

 private:
  std::string path_;
  std::string trouble_;
  std::unique_ptr<FileLock> lock_;
};

// Removes the scratch directories that killed processes of this user left,
// and those of earlier versions ("zorvi-check-", without a lock file) once
// they are an hour old. Never fails; what cannot be removed stays.
void RemoveDeadScratchDirectories();

// The names the scratch directories and their lock files have.
inline constexpr char kScratchPrefix[] = "zorvi-scratch-";
inline constexpr char kOldScratchPrefix[] = "zorvi-check-";
inline constexpr char kScratchLockName[] = "LOCK";

}  // namespace zorvi

#endif  // ZORVI_HOST_HOST_H_
