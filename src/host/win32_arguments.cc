// The command line on Windows, read in UTF-16: argv would hold it in the
// machine's ANSI code page.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "host/host.h"
#include "host/win32_text.h"

namespace zorvi {

std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(NarrowText(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace zorvi
