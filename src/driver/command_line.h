// The command line: zorvi [--check] [--report FILE] [--drive L:=DIR]... CONFIG,
// --help, --version.
#ifndef ZORVI_DRIVER_COMMAND_LINE_H_
#define ZORVI_DRIVER_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

#include "host/dos_paths.h"

namespace zorvi {

struct CommandLine {
  bool help = false;
  bool version = false;
  DriveMap drives;
  // A dry run: what a run would do, and nothing changed.
  bool check = false;
  // Where the JSON report goes, a host path, or "-" for standard output
  // (with --check only); empty when none is asked for.
  std::string report_path;
  // A host path, used as given; empty when the command line names none.
  std::string config_path;
  bool has_config = false;
  // Why the command line cannot be used; empty when it can.
  std::string error;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

inline constexpr std::string_view kProgramVersion = "2.1";

std::string UsageLine();
std::string HelpText();
std::string VersionText();

}  // namespace zorvi

#endif  // ZORVI_DRIVER_COMMAND_LINE_H_
