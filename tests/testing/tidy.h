// The HTML5 checker of the tests of the pages.
#ifndef ZORVI_TESTING_TIDY_H_
#define ZORVI_TESTING_TIDY_H_

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "testing/temp_dir.h"

namespace zorvi {

// What "tidy -errors -q" says about a page, or nullopt without tidy.
inline std::optional<std::string> TidyErrors(const std::string& page) {
  if (std::system("tidy -v >/dev/null 2>&1") != 0) return std::nullopt;
  TempDir dir;
  dir.Write("page.html", page);
  const std::string command = "tidy -errors -q " + dir.Path("page.html") + " 2>&1";
  std::string said;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) said += buffer;
    const int status = pclose(pipe);
    if (status != 0 && said.empty()) said = "tidy exited with " + std::to_string(status);
  }
  return said;
}

}  // namespace zorvi

#endif  // ZORVI_TESTING_TIDY_H_
