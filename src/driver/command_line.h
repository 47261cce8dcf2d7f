// The command line: zorvi [--drive L:=DIR]... CONFIG, --html-of LISTG, --help,
// --version.
#ifndef ZORVI_DRIVER_COMMAND_LINE_H_
#define ZORVI_DRIVER_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "host/dos_paths.h"

namespace zorvi {

struct CommandLine {
  bool help = false;
  bool version = false;
  DriveMap drives;
  // A host path, used as given; empty when the command line names none.
  std::string config_path;
  bool has_config = false;
  // The colour list to convert into a web page on standard output, without a
  // run; a host path, used as given.
  std::string html_of;
  // The host directory that keeps the lists' web pages; empty for none.
  std::string html_directory;
  // Why the command line cannot be used; empty when it can.
  std::string error;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageLine();
std::string HelpText();
std::string VersionText();

}  // namespace zorvi

#endif  // ZORVI_DRIVER_COMMAND_LINE_H_
