// Random boards of ordinary but awkward layouts, from a seed: indexes shared
// by areas, uploads lists that are lists of an index or of two areas, lists
// named twice, names differing only in letter case on the host, lists that
// are another area's index or the area's own, colour-list names that another
// list or a stranger's file holds. Every list holds entries with names of its
// own, so that a test can tell that none was lost.
#ifndef ZORVI_POSIX_TESTING_RANDOM_BOARD_H_
#define ZORVI_POSIX_TESTING_RANDOM_BOARD_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zorvi {

struct RandomBoard {
  // Relative host paths ("/"-separated) and their bytes; the configuration
  // is "ZORVI.CFG" at the root, which is drive C: and the current directory.
  std::vector<std::pair<std::string, std::string>> files;
  // Relative host directories, parents first.
  std::vector<std::string> directories;
};

RandomBoard MakeRandomBoard(std::uint32_t seed);

// The entry lines of a list: lines with a digit in column 18 that are not
// part of a header box.
std::vector<std::string> EntryLinesOf(const std::string& list);

}  // namespace zorvi

#endif  // ZORVI_POSIX_TESTING_RANDOM_BOARD_H_
