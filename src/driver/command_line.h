// The command line: zorvi [--check] [--report FILE] [--drive L:=DIR]...
// [--files N=DIR]... [--html DIR [--new-days N] [--base-url URL]
// [--new-list LIST]] [--export DIR [--export-utf8] [--export-all]]
// [--no-screen] CONFIG (the usage line leaves --files and the options that
// go with --html and --export to --help), --html-of LISTG, --help,
// --version, and the checks of the drives, the current directory and the
// pages' and exports' directories that come before the run opens its
// screen. A mistake in any of them ends the process with status 2
// (kExitUsage) before anything is drawn.
#ifndef ZORVI_DRIVER_COMMAND_LINE_H_
#define ZORVI_DRIVER_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

#include "dosfs/dos_paths.h"
#include "driver/board_audit.h"
#include "env/file_system.h"

namespace zorvi {

struct CommandLine {
  bool help = false;
  bool version = false;
  // Run without the screen, also on a terminal.
  bool no_screen = false;
  DriveMap drives;
  // A dry run: what a run would do, and nothing changed.
  bool check = false;
  // Where the JSON report goes, a host path, or "-" for standard output
  // (with --check only); empty when none is asked for.
  std::string report_path;
  // The directories of the areas' files, compared with their lists in the
  // check and the report (each area once).
  FileDirectories file_directories;
  // A host path, used as given; empty when the command line names none.
  std::string config_path;
  bool has_config = false;
  // The colour list to convert into a web page on standard output, without a
  // run; a host path, used as given.
  std::string html_of;
  // The host directory that keeps the lists' web pages; empty for none.
  std::string html_directory;
  // With --html: how many days back a file counts as new, the web address
  // of the pages' directory for the feed (empty for relative links), and
  // the DOS path of the new-files list for callers (empty for none).
  int new_days = 14;
  std::string base_url;
  std::string new_list;
  // The host directory that keeps the lists' exports for other board
  // software; empty for none. They are in UTF-8 with LF line ends instead
  // of code page 437 and CR LF, and keep the entries that are not online.
  std::string export_directory;
  bool export_utf8 = false;
  bool export_all = false;
  // Why the command line cannot be used; empty when it can.
  std::string error;
};

// Reads the arguments after the program name. A CONFIG is needed unless
// --help, --version or --html-of is given; a drive letter may be mapped once;
// --new-days, --base-url and --new-list go with --html. On Windows "/?" and
// "/help" ask for the help too.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool windows = false);

inline constexpr std::string_view kProgramVersion = "2.1";

// Makes every drive directory absolute (against the current directory) and
// checks that it is a directory, then that the current directory has a DOS
// name on the drives. Empty when the run can start; else the line for
// standard error, without "zorvi: ".
std::string CheckDrives(FileSystem& fs, DriveMap& drives);

// Makes the pages' directory absolute (against the current directory) and
// checks that it is an existing directory: a mistyped one is not made. Empty
// when it can be used; else the line for standard error, without "zorvi: ".
std::string CheckPagesDirectory(FileSystem& fs, std::string& directory);
// The same for the exports' directory.
std::string CheckExportDirectory(FileSystem& fs, std::string& directory);
// Checks that the directory of the report file (a host path; "-" is
// standard output) exists, so that a mistyped one is found before the run.
std::string CheckReportDirectory(FileSystem& fs, const std::string& report_path);
// The value of the first --report in the arguments, understood however the
// rest of them is wrong; empty when none.
std::string ReportPathIn(const std::vector<std::string>& arguments);

// Whether an address may stand in the feed's links as the pages' address:
// http or https, and only characters that an address may hold unquoted, so
// it can neither leave its attribute nor run as a script.
bool IsWebAddress(std::string_view url);

// What comes before the run: the exit status and texts of a process that ends
// here (help, version, a mistake), or the command line to run with.
struct Startup {
  bool run = false;
  // Instead of a run: the web page of line.html_of on standard output.
  bool page_of = false;
  int status = 0;
  std::string out;               // for standard output
  std::vector<std::string> err;  // lines for standard error
  CommandLine line;              // with the drive directories made absolute
  // For a wrong command line (status 2): why, and where its report goes,
  // empty when no report path was understood or the path is what is wrong.
  std::string usage_error;
  std::string usage_report_path;
};
Startup PrepareRun(FileSystem& fs, const std::vector<std::string>& arguments);

// The usage: the run's line, then the line of --html-of.
std::vector<std::string> UsageLines();
// The help of the build: on Windows (a host with drive letters) its own
// drive rule and "/?".
std::string HelpText(bool windows = false);
std::string VersionText();

}  // namespace zorvi

#endif  // ZORVI_DRIVER_COMMAND_LINE_H_
