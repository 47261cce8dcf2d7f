// The command line on POSIX: argv holds the bytes as the shell gave them.
#include "host/host.h"

namespace zorvi {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace zorvi
