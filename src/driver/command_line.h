// The command line: zorvi [--drive L:=DIR]... CONFIG, --help, --version.
#ifndef ZORVI_DRIVER_COMMAND_LINE_H_
#define ZORVI_DRIVER_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "dosfs/dos_paths.h"

namespace zorvi {

struct CommandLine {
  bool help = false;
  bool version = false;
  DriveMap drives;
  // A host path, used as given; empty when the command line names none.
  std::string config_path;
  bool has_config = false;
  // Why the command line cannot be used; empty when it can.
  std::string error;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageLine();
std::string HelpText();
std::string VersionText();

}  // namespace zorvi

#endif  // ZORVI_DRIVER_COMMAND_LINE_H_
