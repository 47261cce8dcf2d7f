// The command line on Windows, read in UTF-16: argv would hold it in the
// machine's ANSI code page.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "env/cp437.h"
#include "host/arguments.h"

namespace zorvi {

std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    std::string bytes;
    for (const wchar_t* c = wide[i]; *c != L'\0'; ++c) {
      const int byte = Cp437ByteOf(static_cast<char32_t>(*c));
      bytes += byte < 0 ? '?' : static_cast<char>(byte);
    }
    arguments.push_back(std::move(bytes));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace zorvi
