// The plain header of the worked example, as UTF-8 text: site "Example
// Board", description "Utilities", online 12 files of 345678 bytes, off-line
// 3 of 45000, deleted 1 of 1024, on 03-07-1991 at 21:04:55.
#ifndef ZORVI_TESTS_LISTS_WORKED_EXAMPLE_H_
#define ZORVI_TESTS_LISTS_WORKED_EXAMPLE_H_

#include <string>
#include <vector>

namespace zorvi {

// Hands out the expected header as a fixed list of 14 strings for comparison line by line. The
// list is built on the first call and then lives until the program ends, so the returned reference
// stays valid and callers share one read-only copy. The strings carry no line ends, and the last
// one is a single blank, not an empty line. A frame character takes three bytes in UTF-8, so
// size() is larger than the number of columns a line fills.
inline const std::vector<std::string>& WorkedExampleHeader() {
  static const std::vector<std::string> lines = {
      "╔═════════════════════════════════════════════════════════════════════════════╗",
      "║                                Example Board                                ║",
      "╟─────────────────────────────────────────────────────────────────────────────╢",
      "╟──────────────────────────────────Utilities──────────────────────────────────╢",
      "╟─────────────────────────────────────────────────────────────────────────────╢",
      "║                  Last Updated on: 03-07-1991 at 21:04:55                    ║",
      "╟─────────────────────────────────────────────────────────────────────────────╢",
      "║                   ONLINE             OFF-LINE              DELETED          ║",
      "║ Total Files:          12                    3                    1          ║",
      "║ Total Bytes:      345678                45000                 1024          ║",
      "╠═══════════╦════════╦═════════╦══════════════════════════════════════════════╣",
      "║    FILE   ║ LENGTH ║  DATE   ║   DESCRIPTION                  ZORVI v:2.1   ║",
      "╚═══════════╩════════╩═════════╩══════════════════════════════════════════════╝",
      " ",
  };
  return lines;
}

}  // namespace zorvi

#endif  // ZORVI_TESTS_LISTS_WORKED_EXAMPLE_H_
