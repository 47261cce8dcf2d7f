// Times a check of a board of 50,000 entries (five areas of four lists and
// an uploads list, a tenth of the names offered twice) with the findings
// across its lists against the same check without them, and with one
// area's directory compared as well; runs in-process on the host file
// system, the best of several rounds each. Then fills the index of names
// with a million distinct names and prints the heap it takes per name.
//
// Usage: findings_bench [entries [names]]   (default 50000 1000000)
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "driver/run.h"
#include "driver/run_driver.h"
#include "env/dry_file_system.h"
#include "env/streams.h"
#include "host/posix_file_system.h"
#include "report/file_names.h"
#include "still_clock.h"

namespace zorvi {
namespace {

constexpr int kAreas = 5;
constexpr int kListsPerArea = 4;

class QuietStreams : public Streams {
 public:
  void Out(std::string_view) override {}
  void Err(std::string_view) override {}
  bool InputIsTerminal() override { return false; }
  bool OutputIsTerminal() override { return false; }
  void WaitForKey() override {}
};

void Put(FileSystem& fs, const std::string& path, const std::string& bytes) {
  std::unique_ptr<WritableFile> out;
  Check(fs.OpenForWriting(path, true, &out), "create");
  Check(out->Write(bytes), "write");
  Check(out->Close(), "close");
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The board below root: entries spread over the areas' lists, every tenth
// name given once more in another area's list, and area 1's files in
// FILES1 (one of each name of its first list, a few of another size).
void MakeBoard(FileSystem& fs, const std::filesystem::path& root, int entries) {
  std::filesystem::create_directories(root);
  Put(fs, (root / "ZORVI.CFG").string(), "Bench BBS\r\nunused\r\nAREAS.DAT\r\nSCAN:XXXXX\r\n");
  std::string areas;
  for (int area = 1; area <= kAreas; ++area) {
    std::filesystem::create_directories(root / ("A" + std::to_string(area)));
    for (int line = 1; line <= 33; ++line) {
      if (line == 1) areas += "Area " + std::to_string(area);
      if (line == 15) areas += "A" + std::to_string(area) + "\\UPLOADS";
      if (line == 31) areas += "A" + std::to_string(area) + "\\DIR.IDX";
      areas += "\r\n";
    }
  }
  Put(fs, (root / "AREAS.DAT").string(), areas);
  std::filesystem::create_directories(root / "FILES1");
  const int lists = kAreas * (kListsPerArea + 1);
  const int per_list = entries / lists;
  int file = 0;
  for (int area = 1; area <= kAreas; ++area) {
    const std::string dir = "A" + std::to_string(area);
    std::string index;
    for (int list = 0; list <= kListsPerArea; ++list) {
      const std::string name = list == kListsPerArea ? "UPLOADS" : "L" + std::to_string(list);
      if (list < kListsPerArea) {
        index += Padded(dir + "\\" + name, 30) + Padded("", 30) + Padded("A list", 34) + "  ";
      }
      std::string text;
      char line[128];
      for (int i = 0; i < per_list; ++i, ++file) {
        // Every tenth entry names a file of the area before.
        const int number = file % 10 == 9 && file > per_list * (kListsPerArea + 1)
                               ? file - per_list * (kListsPerArea + 1)
                               : file;
        std::snprintf(line, sizeof line, "F%07d.ZIP %8d  %s  Description of file number %d\r\n",
                      number, 1000 + number % 5000, i % 50 == 0 ? "DELETED " : "03-07-91", number);
        text += line;
        text += i % 10 == 0 ? "  short\r\n" : "                               | more text\r\n";
        if (area == 1 && list == 0) {
          char host[32];
          std::snprintf(host, sizeof host, "f%07d.zip", number);
          Put(fs, (root / "FILES1" / host).string(),
              std::string(1000 + number % 5000 + (i % 100 == 0 ? 1 : 0), 'x'));
        }
      }
      Put(fs, (root / dir / name).string(), text);
    }
    Put(fs, (root / dir / "DIR.IDX").string(), index);
  }
}

// One check of the board in the current directory, to its end.
double TimeCheck(FileSystem& host, bool findings, const FileDirectories& directories) {
  DryFileSystem dry(host);
  StillClock clock;
  QuietStreams streams;
  zorvi::Run run(Host{dry, clock, streams}, {}, "ZORVI.CFG");
  run.check = true;
  run.report = std::make_unique<RunReport>();
  if (findings) run.audit = std::make_unique<BoardAudit>(directories);
  const auto start = std::chrono::steady_clock::now();
  const int status = RunDriver(run);
  const double took = Seconds(std::chrono::steady_clock::now() - start);
  if (status != 0) {
    std::fprintf(stderr, "the check ended with status %d\n", status);
    std::exit(1);
  }
  return took;
}

double Best(FileSystem& host, bool findings, const FileDirectories& directories) {
  double best = 1e9;
  for (int round = 0; round < 9; ++round)
    best = std::min(best, TimeCheck(host, findings, directories));
  return best;
}

// The heap in use, the blocks mapped on their own included.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The heap that an index of count distinct names takes, per name.
double BytesPerName(int count) {
  const std::size_t before = HeapInUse();
  auto index = std::make_unique<FileNameIndex>();
  char name[16];
  NamePlace place;
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "F%07d.ZIP", i);
    place.list = static_cast<std::uint32_t>(i % 20);
    index->Add(FileNameKey::Of(name), place);
  }
  const std::size_t after = HeapInUse();
  return static_cast<double>(after - before) / count;
}

}  // namespace
}  // namespace zorvi

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 50000;
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("zorvi-bench-findings-" + std::to_string(::getpid()));
  zorvi::PosixFileSystem fs;
  zorvi::MakeBoard(fs, root, entries);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(root);
  const double plain = zorvi::Best(fs, false, {});
  const double findings = zorvi::Best(fs, true, {});
  const double with_files = zorvi::Best(fs, true, {{1, "FILES1"}});
  std::filesystem::current_path(previous);
  std::printf(
      "check of %d entries: %.4f s without the findings, %.4f s with the duplicates "
      "(ratio %.3f), %.4f s with area 1's directory as well (ratio %.3f)\n",
      entries, plain, findings, findings / plain, with_files, with_files / plain);
  std::error_code error;
  std::filesystem::remove_all(root, error);
  const int names = argc > 2 ? std::atoi(argv[2]) : 1000000;
  if (names > 0) {
    std::printf("index of %d distinct names: %.1f bytes of heap per name\n", names,
                zorvi::BytesPerName(names));
  }
  return 0;
}
