// Parsing the command line and checking the drives before a run.
#include "driver/command_line.h"

#include <string_view>
#include <system_error>

#include "driver/exit_status.h"

namespace zorvi {
namespace {

// "C:=/srv/bbs" into the drive map; false when it is not of that form.
bool AddDrive(std::string_view mapping, DriveMap& drives, std::string& error) {
  if (mapping.size() < 4 || mapping[1] != ':' || mapping[2] != '=') {
    error = "--drive takes L:=DIR, for example --drive C:=/srv/bbs";
    return false;
  }
  char letter = mapping[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') {
    error = "--drive needs a drive letter A to Z, not '" + std::string(1, mapping[0]) + "'";
    return false;
  }
  if (drives.contains(letter)) {
    error = "drive " + std::string(1, letter) + ": is given more than once";
    return false;
  }
  drives[letter] = std::string(mapping.substr(3));
  return true;
}

// "3=/srv/bbs/files/games" into the areas' directories; false when it is
// not of that form.
bool AddFileDirectory(std::string_view mapping, FileDirectories& directories, std::string& error) {
  const std::size_t equals = mapping.find('=');
  const std::string_view number = mapping.substr(0, equals);
  if (equals == std::string_view::npos || equals + 1 == mapping.size() || number.empty() ||
      number.size() > 3 || number.find_first_not_of("0123456789") != std::string_view::npos ||
      number.find_first_not_of('0') == std::string_view::npos) {
    error =
        "--files takes N=DIR, an area number and its directory, for example --files "
        "1=/srv/bbs/files/utils";
    return false;
  }
  const int area = std::stoi(std::string(number));
  if (directories.contains(area)) {
    error = "--files gives area " + std::to_string(area) + " more than once";
    return false;
  }
  directories[area] = std::string(mapping.substr(equals + 1));
  return true;
}

// The value of an option that takes one, as "--name VALUE" or "--name=VALUE",
// at arguments[*i] (which is either form); *i moves past it. False, with the
// error set, when the value is missing or empty.
bool TakeValue(const std::vector<std::string>& arguments, std::size_t* i, std::string_view name,
               std::string_view missing, std::string* value, std::string& error) {
  const std::string_view argument = arguments[*i];
  if (argument == name) {
    if (*i + 1 == arguments.size()) {
      error = missing;
      return false;
    }
    *value = arguments[++*i];
  } else {
    *value = std::string(argument.substr(name.size() + 1));
  }
  if (value->empty()) error = missing;
  return !value->empty();
}

// Whether argument is the option name, alone or with "=VALUE".
bool IsValueOption(std::string_view argument, std::string_view name) {
  return argument == name || (argument.starts_with(name) && argument.size() > name.size() &&
                              argument[name.size()] == '=');
}

// 1 to 3650 in decimal digits, or 0.
int DayCount(std::string_view text) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != text.npos) {
    return 0;
  }
  const int days = std::stoi(std::string(text));
  return days <= 3650 ? days : 0;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  std::string scheme;
  for (char c : url.substr(0, url.find(':'))) {
    scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  const std::size_t rest = scheme.size() + 3;
  if ((scheme != "http" && scheme != "https") || url.substr(scheme.size(), 3) != "://" ||
      url.size() == rest || url[rest] == '/') {
    return false;
  }
  constexpr std::string_view kAllowed =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&()*+,;=%";
  return url.find_first_not_of(kAllowed) == std::string_view::npos;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool windows) {
  CommandLine line;
  bool options_done = false;
  // An option that goes with --html, when one is given.
  std::string_view given_for_pages;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (!options_done && argument == "--") {
      options_done = true;
    } else if (!options_done && (argument == "--help" || argument == "-h")) {
      line.help = true;
    } else if (!options_done && windows && (argument == "/?" || argument == "/help")) {
      // Windows' own tools take these for their help; as a configuration
      // they would name the root of the current drive.
      line.help = true;
    } else if (!options_done && argument == "--version") {
      line.version = true;
    } else if (!options_done && argument == "--no-screen") {
      line.no_screen = true;
    } else if (!options_done && argument == "--check") {
      line.check = true;
    } else if (!options_done && argument == "--report") {
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        line.error = "--report needs a file, for example --report run.json";
        return line;
      }
      line.report_path = arguments[++i];
    } else if (!options_done && argument.starts_with("--report=")) {
      line.report_path = std::string(argument.substr(9));
      if (line.report_path.empty()) {
        line.error = "--report needs a file, for example --report=run.json";
        return line;
      }
    } else if (!options_done && argument == "--drive") {
      if (i + 1 == arguments.size()) {
        line.error = "--drive needs a value, for example --drive C:=/srv/bbs";
        return line;
      }
      if (!AddDrive(arguments[++i], line.drives, line.error)) return line;
    } else if (!options_done && argument.starts_with("--drive=")) {
      if (!AddDrive(argument.substr(8), line.drives, line.error)) return line;
    } else if (!options_done && IsValueOption(argument, "--files")) {
      std::string mapping;
      if (!TakeValue(arguments, &i, "--files",
                     "--files needs a value, for example --files 1=/srv/bbs/files/utils", &mapping,
                     line.error) ||
          !AddFileDirectory(mapping, line.file_directories, line.error)) {
        return line;
      }
    } else if (!options_done && IsValueOption(argument, "--html")) {
      if (!TakeValue(arguments, &i, "--html",
                     "--html needs a directory for the web pages, for example --html "
                     "/srv/www/files",
                     &line.html_directory, line.error)) {
        return line;
      }
    } else if (!options_done && IsValueOption(argument, "--html-of")) {
      if (!TakeValue(arguments, &i, "--html-of",
                     "--html-of needs a colour list, for example --html-of UTILSG", &line.html_of,
                     line.error)) {
        return line;
      }
    } else if (!options_done && IsValueOption(argument, "--export")) {
      if (!TakeValue(arguments, &i, "--export",
                     "--export needs a directory for the exports, for example --export "
                     "/srv/import",
                     &line.export_directory, line.error)) {
        return line;
      }
    } else if (!options_done && argument == "--export-utf8") {
      line.export_utf8 = true;
    } else if (!options_done && argument == "--export-all") {
      line.export_all = true;
    } else if (!options_done && IsValueOption(argument, "--new-days")) {
      constexpr std::string_view kDays =
          "--new-days needs a number of days from 1 to 3650, for example --new-days 14";
      std::string days;
      if (!TakeValue(arguments, &i, "--new-days", kDays, &days, line.error)) return line;
      line.new_days = DayCount(days);
      given_for_pages = "--new-days";
      if (line.new_days == 0) {
        line.error = kDays;
        return line;
      }
    } else if (!options_done && IsValueOption(argument, "--base-url")) {
      constexpr std::string_view kAddress =
          "--base-url needs the http or https address of the pages, for example --base-url "
          "https://bbs.example.org/files";
      if (!TakeValue(arguments, &i, "--base-url", kAddress, &line.base_url, line.error)) {
        return line;
      }
      given_for_pages = "--base-url";
      if (!IsWebAddress(line.base_url)) {
        line.error = kAddress;
        return line;
      }
    } else if (!options_done && IsValueOption(argument, "--new-list")) {
      if (!TakeValue(arguments, &i, "--new-list",
                     "--new-list needs the DOS path of a list, for example --new-list "
                     "C:\\FILES\\NEWFILES",
                     &line.new_list, line.error)) {
        return line;
      }
      given_for_pages = "--new-list";
    } else if (!options_done && argument.size() > 1 && argument[0] == '-') {
      line.error = "unknown option '" + std::string(argument) + "'";
      return line;
    } else if (line.has_config) {
      line.error = "more than one configuration file given";
      return line;
    } else {
      line.config_path = std::string(argument);
      line.has_config = true;
    }
  }
  if (!line.html_of.empty() &&
      (line.has_config || !line.html_directory.empty() || !line.export_directory.empty())) {
    line.error = "--html-of converts one list without a run; give no configuration file with it";
  } else if ((line.export_utf8 || line.export_all) && line.export_directory.empty()) {
    line.error = std::string(line.export_utf8 ? "--export-utf8" : "--export-all") +
                 " changes the exports; give --export DIR with it";
  } else if (!given_for_pages.empty() && line.html_directory.empty()) {
    line.error =
        std::string(given_for_pages) +
        " goes with the web pages, whose ledger tells what is new; give --html DIR with it";
  } else if (!line.has_config && !line.help && !line.version && line.html_of.empty()) {
    line.error = "no configuration file given";
  }
  // What the directories show goes into the check and the report alone.
  if (!line.file_directories.empty() && !line.check && line.report_path.empty() &&
      line.error.empty()) {
    line.error = "--files needs --check or --report, which show what it finds";
  }
  // A run writes its console text to standard output; only a check leaves
  // it to the report alone.
  if (line.report_path == "-" && !line.check) {
    line.error = "--report - (standard output) needs --check; give a run a file";
  }
  return line;
}

std::string CheckDrives(FileSystem& fs, DriveMap& drives) {
  for (auto& [letter, directory] : drives) {
    std::string absolute;
    std::error_code error = fs.MakeAbsolute(directory, &absolute);
    if (!error) directory = absolute;
    FileInfo info;
    if (!error) error = fs.Stat(directory, &info);
    if (!error && !info.is_directory) error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
      return "drive " + std::string(1, letter) + ": cannot be '" + directory +
             "': " + HostReason(error);
    }
  }
  DosPaths paths(fs, drives);
  return paths.CheckCurrentDirectory();
}

namespace {

// Makes an output directory absolute and checks that it exists, for the
// option that names it. The host says what is absolute: on Windows
// "C:\www", "D:/www", "\www" and "M:www" each name their own folder.
std::string CheckOutputDirectory(FileSystem& fs, std::string_view option, std::string& directory) {
  std::string absolute;
  std::error_code error = fs.MakeAbsolute(directory, &absolute);
  if (!error) directory = absolute;
  FileInfo info;
  if (!error) error = fs.Stat(directory, &info);
  if (!error && !info.is_directory) error = std::make_error_code(std::errc::not_a_directory);
  if (error) return std::string(option) + " cannot use '" + directory + "': " + HostReason(error);
  return "";
}

}  // namespace

std::string CheckReportDirectory(FileSystem& fs, const std::string& report_path) {
  if (report_path == "-") return "";
  std::string absolute;
  if (fs.MakeAbsolute(report_path, &absolute)) absolute = report_path;
  if (absolute.find('/') == std::string::npos) return "";
  const std::string directory = HostParent(fs.Style(), absolute);
  FileInfo info;
  const std::error_code error = fs.Stat(directory, &info);
  if (!error && info.is_directory) return "";
  const std::string start =
      "--report cannot use '" + report_path + "': its directory '" + directory + "' ";
  if (!error) return start + "is not a directory";
  if (error == std::errc::no_such_file_or_directory) return start + "is not there";
  return start + "cannot be used: " + HostReason(error);
}

std::string CheckPagesDirectory(FileSystem& fs, std::string& directory) {
  return CheckOutputDirectory(fs, "--html", directory);
}

std::string CheckExportDirectory(FileSystem& fs, std::string& directory) {
  return CheckOutputDirectory(fs, "--export", directory);
}

namespace {

// The drives, then the pages' and the exports' directories that are given:
// the first problem, or empty. A problem with the report's own directory
// sets *report_unusable.
std::string CheckPlaces(FileSystem& fs, CommandLine& line, bool* report_unusable) {
  std::string problem = CheckDrives(fs, line.drives);
  if (problem.empty() && !line.report_path.empty()) {
    problem = CheckReportDirectory(fs, line.report_path);
    *report_unusable = !problem.empty();
  }
  if (problem.empty() && !line.html_directory.empty()) {
    problem = CheckPagesDirectory(fs, line.html_directory);
  }
  if (problem.empty() && !line.export_directory.empty()) {
    problem = CheckExportDirectory(fs, line.export_directory);
  }
  return problem;
}

}  // namespace

std::string ReportPathIn(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--") break;
    if (argument == "--report" && i + 1 < arguments.size()) return arguments[i + 1];
    if (argument.starts_with("--report=")) return std::string(argument.substr(9));
  }
  return "";
}

Startup PrepareRun(FileSystem& fs, const std::vector<std::string>& arguments) {
  Startup startup;
  // A host with drive letters of its own is Windows.
  const bool windows = fs.Style().drive_letters;
  startup.line = ParseCommandLine(arguments, windows);
  bool report_unusable = false;
  if (!startup.line.error.empty()) {
    startup.status = kExitUsage;
    startup.err = {"zorvi: " + startup.line.error};
    for (const std::string& line : UsageLines()) startup.err.push_back(line);
  } else if (startup.line.help) {
    startup.out = HelpText(windows);
  } else if (startup.line.version) {
    startup.out = VersionText();
  } else if (!startup.line.html_of.empty()) {
    startup.page_of = true;
  } else if (std::string problem = CheckPlaces(fs, startup.line, &report_unusable);
             !problem.empty()) {
    startup.status = kExitUsage;
    startup.err = {"zorvi: " + problem};
    startup.usage_error = problem;
  } else {
    startup.run = true;
  }
  if (startup.status == kExitUsage) {
    if (startup.usage_error.empty()) startup.usage_error = startup.line.error;
    // A monitoring script reads the report: it says that the command line
    // was wrong, wherever the report path was understood. "-" needs --check.
    const std::string report = ReportPathIn(arguments);
    if (!report_unusable && !report.empty() && (report != "-" || startup.line.check)) {
      startup.usage_report_path = report;
    }
  }
  return startup;
}

std::vector<std::string> UsageLines() {
  return {
      "usage: zorvi [--check] [--report FILE] [--drive L:=DIR]... [--html DIR] "
      "[--export DIR] [--no-screen] CONFIG",
      "   or: zorvi --html-of LISTG"};
}

std::string HelpText(bool windows) {
  const std::string drive_rule =
      windows
          ? "                  without one, a drive letter is the Windows drive of that letter\n"
          : "                  without one, the current directory is the root of drive C:\n";
  return UsageLines()[0] + "\n" + UsageLines()[1] +
         "\n"
         "\n"
         "Regenerates the file lists of a DOS bulletin-board system: for every file area\n"
         "that CONFIG selects, each list named in the area's directory index and the\n"
         "area's uploads list get a backup (LIST.BAK), a new plain list and a new colour\n"
         "list (LISTG) under a header with the list's totals.\n"
         "\n"
         "  CONFIG          the configuration file, a host path\n"
         "  --drive L:=DIR  the host directory that is the board's drive L: (repeatable);\n" +
         drive_rule +
         "  --no-screen     draw no screen, also on a terminal\n"
         "  --check         a dry run: prints what a run would do to each list and\n"
         "                  changes nothing; its exit status is the one the run would give\n"
         "  --report FILE   writes a JSON report of the run (or the check) to FILE;\n"
         "                  with --check, - is standard output; both name the files\n"
         "                  online in more than one list\n"
         "  --files N=DIR   area N's files are in directory DIR (a host path, or a DOS\n"
         "                  path such as C:\\FILES); the check and the report compare\n"
         "                  them with the area's lists (repeatable, read only)\n"
         "  --html DIR      after each list is regenerated, write its web page to the\n"
         "                  existing host directory DIR, and at the end DIR/index.html\n"
         "  --new-days N    with --html: a file first seen in the last N days (default\n"
         "                  14) is new in DIR/new.html and the feed DIR/new.atom; the\n"
         "                  ledger of first sightings is DIR/.zorvi-seen\n"
         "  --base-url URL  with --html: the http or https address of DIR, for the\n"
         "                  feed's links (else they are relative)\n"
         "  --new-list LIST with --html: also write the new files as a list of the\n"
         "                  board's (LIST a DOS path), with its colour list LISTG\n"
         "  --html-of LISTG writes the web page of colour list LISTG (a host path) to\n"
         "                  standard output, without a run\n"
         "  --export DIR    after each list is regenerated, write FILES.BBS, DESCRIPT.ION\n"
         "                  and files.json of its entries for other board software to\n"
         "                  DIR/AREA-LIST/ in the existing host directory DIR; with\n"
         "                  --check too, from what the run would write\n"
         "  --export-utf8   the exports' FILES.BBS and DESCRIPT.ION in UTF-8 with LF\n"
         "                  line ends (code page 437 and CR LF without it)\n"
         "  --export-all    keep off-line and deleted entries in FILES.BBS and\n"
         "                  DESCRIPT.ION too, with their status before the description\n" +
         std::string(windows ? "  --help          this text (also /?)\n"
                             : "  --help          this text\n") +
         "  --version       the version\n"
         "\n"
         "Exit status: 0 done, 1 stopped on an error, 2 bad command line, 3 done but a\n"
         "list was left untouched, 75 another run holds the board, 130 interrupted.\n"
         "With NO_COLOR set (not empty) the screen is drawn without colour.\n";
}

std::string VersionText() { return "zorvi " + std::string(kProgramVersion) + "\n"; }

}  // namespace zorvi
