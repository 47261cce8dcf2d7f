// The command line's arguments as code page 437 bytes, the way the board's
// files spell names.
#ifndef ZORVI_HOST_ARGUMENTS_H_
#define ZORVI_HOST_ARGUMENTS_H_

#include <string>
#include <vector>

namespace zorvi {

// The arguments after the program's name. On POSIX they are argv's bytes;
// on Windows they come from the UTF-16 command line through code page 437,
// a character that it lacks becoming "<U+XXXX>", as in the Windows host's
// paths, so that a path through a folder such as "Søren" still names it.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace zorvi

#endif  // ZORVI_HOST_ARGUMENTS_H_
