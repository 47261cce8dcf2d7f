// Random boards for tests and fuzz targets.
#include "posix/testing/random_board.h"

#include <random>
#include <string_view>

#include "testing/board_bytes.h"

namespace zorvi {
namespace {

// Builds a board's directories and file contents in memory from one seed and writes nothing to
// disk. All choices come from a single Dice, so a seed repeats its board exactly, and adding,
// removing or moving one draw changes what later draws give. MakeRandomBoard settles the host
// directories first, then the areas, the index records and the list files; records and areas hold
// DOS paths, which become host paths only where a file is added. EntryLinesOf goes the other way
// and picks the entry lines out of a list's bytes.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : random_(seed) {}
  // True with the given chance in percent.
  bool Percent(int chance) { return Below(100) < chance; }
  // The plain remainder keeps boards the same on every standard library, which the standard
  // distributions do not promise. n must be above zero, so Pick needs a vector that is not empty.
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(static_cast<int>(items.size()))];
  }
  // The name in a random letter case: DOS finds it in any.
  std::string AnyCase(std::string name) {
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z' && Percent(30)) c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
  }

 private:
  std::mt19937 random_;
};

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

RandomBoard MakeRandomBoard(std::uint32_t seed) {
  Dice dice(seed);
  RandomBoard board;
  const std::vector<std::string> dirs = {"A", "B"};
  const std::vector<std::string> bases = {"L1", "L2", "L3", "UP", "L1G", "X"};
  // B\NEW.IDX is never written here: the run creates it empty.
  const std::vector<std::string> indexes = {"A\\DIR.IDX", "B\\DIR.IDX", "B\\NEW.IDX"};
  std::vector<std::string> lists;
  for (const std::string& dir : dirs) {
    for (const std::string& base : bases) lists.push_back(dir + "\\" + base);
  }

  // Host directories, sometimes in lower case.
  std::vector<std::string> host_dirs;
  // Each directory's spelling is drawn once and then used by host_path for every file in it; a
  // draw per file would scatter one DOS directory over two host directories.
  for (const std::string& dir : dirs) host_dirs.push_back(dice.Percent(20) ? Lower(dir) : dir);
  for (const std::string& dir : host_dirs) board.directories.push_back(dir);
  // Turns a DOS path into a host path: with the host directory "a" and lower_name set, A\L1
  // becomes a/l1. The path must have one directory, A or B, since anything but "A" is taken for B.
  const auto host_path = [&](const std::string& dos, bool lower_name) {
    const std::size_t slash = dos.find('\\');
    const std::string dir = dos.substr(0, slash);
    const std::string name = dos.substr(slash + 1);
    const std::string& host_dir = host_dirs[dir == "A" ? 0 : 1];
    return host_dir + "/" + (lower_name ? Lower(name) : name);
  };

  const int area_count = 1 + dice.Below(4);
  std::vector<AreaLines> areas;
  std::string flags = "SCAN:";
  for (int area = 0; area < area_count; ++area) {
    const int which = dice.Below(100);
    // Of 100 areas about 45 get A's index, 40 get B's and 15 get NEW.IDX, so two areas often share
    // one.
    const std::string index = which < 45 ? indexes[0] : which < 85 ? indexes[1] : indexes[2];
    std::string uploads;
    const int kind = dice.Below(100);
    if (kind < 45) {
      uploads = dice.Pick(lists);
    } else if (kind < 55) {
      // The second pick can hit the area's own index too, so own comes up in 1/2 + 1/2 * 1/3 = 2/3
      // of these cases.
      uploads = dice.Percent(50) ? index : dice.Pick(indexes);
    } else if (kind < 62) {
      uploads = "";
    } else {
      uploads = dice.Percent(50) ? "A\\UP" : "B\\UP";
    }
    areas.push_back(
        {"Area " + std::to_string(area + 1), dice.AnyCase(uploads), dice.AnyCase(index)});
    // One flag goes in for each area, in the order of the areas.
    flags += dice.Percent(85) ? 'X' : '.';
  }
  board.files.emplace_back("ZORVI.CFG", "Random BBS\r\nx1\r\nAREAS.DAT\r\n" + flags + "\r\n");
  board.files.emplace_back("AREAS.DAT", AreaFile(areas));

  for (std::size_t i = 0; i < 2; ++i) {
    // Only B\DIR.IDX can be left out; A\DIR.IDX is written on every board.
    if (i == 1 && dice.Percent(20)) continue;  // an index that is not there
    std::string records;
    const int count = 1 + dice.Below(4);
    for (int record = 0; record < count; ++record) {
      const int kind = dice.Below(100);
      std::string path;
      if (kind < 80) {
        // Picks are independent, so one index can name the same list twice and both indexes can
        // name it.
        path = dice.Pick(lists);
      } else if (kind < 92) {
        path = dice.Pick(indexes);
      } else {
        path = "DIR.TEM";
      }
      records += IndexRecord(dice.AnyCase(path), "Files " + std::to_string(record + 1));
    }
    board.files.emplace_back(host_path(indexes[i], false), records);
  }

  for (const std::string& list : lists) {
    if (!dice.Percent(75)) continue;
    std::string entries;
    std::string stem = list;
    // Dropping the backslash makes the directory part of the entry names: A\L1 gives AL10.ZIP,
    // AL11.ZIP and so on, B\L1 gives BL10.ZIP. A lost entry can thus be traced to its list.
    stem.erase(stem.find('\\'), 1);
    const int count = 1 + dice.Below(3);
    for (int k = 0; k < count; ++k) entries += Entry(stem + std::to_string(k) + ".ZIP", 100 + k);
    const bool lower = dice.Percent(20);
    board.files.emplace_back(host_path(list, lower), entries);
    // A twin whose name differs only in letter case: DOS finds the exact
    // name first, so the twin is never a list.
    if (!lower && dice.Percent(10)) {
      board.files.emplace_back(host_path(list, true), Entry(stem + "T.ZIP", 7));
    }
    // A stranger's file at the colour list's name.
    if (list.find("L1G") == std::string::npos && list.find("\\L1") != std::string::npos) {
      continue;  // L1's colour list is the list L1G
    }
    if (dice.Percent(8)) {
      board.files.emplace_back(host_path(list + "G", false), "a stranger's file\r\n");
    }
  }
  return board;
}

std::vector<std::string> EntryLinesOf(const std::string& list) {
  std::vector<std::string> entries;
  for (const std::string& line : CrLfLines(list)) {
    // The cast matters where char is signed: a box byte such as 0xC9 would be negative there and
    // never reach 0x80.
    if (!line.empty() && static_cast<unsigned char>(line[0]) >= 0x80) continue;
    if (line.size() >= 20 && line[17] >= '0' && line[17] <= '9') entries.push_back(line);
  }
  return entries;
}

}  // namespace zorvi
