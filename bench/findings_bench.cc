// Times a check of a board of 50,000 entries (five areas of four lists and
// an uploads list, one name in a hundred offered twice, then one in ten)
// with the findings across its lists against the same check without them,
// and with one area's directory compared as well: each check a new process
// of this program that does what zorvi --check does (the run on a dry file
// system and its printout), the best of many rounds taken in turns. Then
// the same on a board whose lists are the real listings of CORPUS (skipped,
// saying so, where it is absent). Then fills the index of names with a
// million distinct names and prints the heap it takes per name.
//
// Usage: findings_bench [entries [names [CORPUS]]]
//        (default 50000 1000000 ../shared/corpus, run from the clone)
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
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
#include "host/host.h"
#include "report/check_text.h"
#include "report/file_names.h"
#include "testing/board_dir.h"
#include "testing/fixed_clock.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

constexpr int kAreas = 5;
constexpr int kListsPerArea = 4;

// The board below root: entries spread over the areas' lists, every
// `every`th name given once more in another area's list, and area 1's files
// in FILES1 (one of each name of its first list, a few of another size).
void MakeBoard(const std::filesystem::path& root, int entries, int every) {
  std::filesystem::create_directories(root / "FILES1");
  SmallBoard board;
  board.Site("Bench BBS", "unused").Scan(std::string(kAreas, 'X'));
  const int lists = kAreas * (kListsPerArea + 1);
  const int per_list = entries / lists;
  int file = 0;
  for (int area = 1; area <= kAreas; ++area) {
    const std::string dir = "A" + std::to_string(area);
    board.Area("Area " + std::to_string(area), dir + "\\UPLOADS", dir + "\\DIR.IDX").Index("");
    for (int list = 0; list <= kListsPerArea; ++list) {
      std::string text;
      char line[128];
      for (int i = 0; i < per_list; ++i, ++file) {
        // Every `every`th entry names a file of the area before.
        const int number = file % every == every - 1 && file > per_list * (kListsPerArea + 1)
                               ? file - per_list * (kListsPerArea + 1)
                               : file;
        std::snprintf(line, sizeof line, "F%07d.ZIP %8d  %s  Description of file number %d\r\n",
                      number, 1000 + number % 5000, i % 50 == 0 ? "DELETED " : "03-07-91", number);
        text += line;
        text += i % 10 == 0 ? "  short\r\n" : "                               | more text\r\n";
        if (area == 1 && list == 0) {
          char host[32];
          std::snprintf(host, sizeof host, "f%07d.zip", number);
          board.File(std::string("FILES1/") + host,
                     std::string(1000 + number % 5000 + (i % 100 == 0 ? 1 : 0), 'x'));
        }
      }
      if (list < kListsPerArea) {
        board.List(dir + "\\L" + std::to_string(list), "A list", text);
      } else {
        board.Uploads(text);
      }
    }
  }
  board.WriteTo(root);
}

// A board of one area whose lists are the listings of corpus, the first of
// them its uploads list too; the number of its entry lines, or 0 when
// corpus holds none.
int MakeCorpusBoard(const std::filesystem::path& root, const std::filesystem::path& corpus) {
  std::error_code error;
  std::vector<std::filesystem::path> listings;
  for (const auto& entry : std::filesystem::directory_iterator(corpus, error)) {
    if (entry.path().filename().string().starts_with("listing-")) listings.push_back(entry.path());
  }
  if (listings.empty()) return 0;
  std::sort(listings.begin(), listings.end());
  SmallBoard board;
  board.Site("Tool Shop", "unused").Area("Tools", "LISTS\\LIST1", "LISTS\\DIR.IDX");
  int lines = 0;
  for (std::size_t i = 0; i < listings.size(); ++i) {
    const std::string bytes = ReadFileBytes(listings[i]);
    lines += static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    board.List("LISTS\\LIST" + std::to_string(i + 1), "A listing", bytes);
  }
  board.WriteTo(root);
  return lines;
}

// The check that --check-once makes in a process of its own, as main.cc
// makes it: a dry file system with a scratch directory, the run, and the
// printout on standard output. kind is "plain", "duplicates" or the
// directory of area 1's files.
int CheckOnce(const std::string& kind) {
  const std::unique_ptr<FileSystem> host_fs = NewHostFileSystem();
  FileSystem& host = *host_fs;
  std::string scratch;
  if (MakeTemporaryDirectory(TemporaryFilesDirectory() + "/zorvi-check-", &scratch))
    scratch.clear();
  int status = 0;
  {
    DryFileSystem dry(host, scratch);
    FixedClock clock;
    const std::unique_ptr<Streams> host_streams = NewHostStreams();
    Streams& streams = *host_streams;
    zorvi::Run run(Host{dry, clock, streams}, {}, "ZORVI.CFG");
    run.check = &dry;
    run.report = std::make_unique<RunReport>();
    FileDirectories directories;
    if (kind != "plain" && kind != "duplicates") directories[1] = kind;
    if (kind != "plain") run.audit = std::make_unique<BoardAudit>(directories);
    status = RunDriver(run);
    streams.Out(CheckText(*run.report));
  }
  if (!scratch.empty()) RemoveTree(scratch);
  return status;
}

// One whole check of the board in the current directory by a new process
// of this program, standard output thrown away, as a check from the shell
// is timed.
double TimeCheck(const std::string& self, const std::string& kind) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(self.c_str(), self.c_str(), "--check-once", kind.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const double took = Seconds(std::chrono::steady_clock::now() - start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "a check of kind %s did not end as it should\n", kind.c_str());
    std::exit(1);
  }
  return took;
}

// The best of many rounds of each kind of check, taken in turns so that a
// busy machine slows every kind alike.
std::vector<double> Best(const std::string& self, const std::vector<std::string>& kinds) {
  std::vector<double> best(kinds.size(), 1e9);
  for (int round = 0; round < 25; ++round) {
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
      best[kind] = std::min(best[kind], TimeCheck(self, kinds[kind]));
    }
  }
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
  if (argc == 3 && std::string(argv[1]) == "--check-once") return zorvi::CheckOnce(argv[2]);
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const int entries = argc > 1 ? std::atoi(argv[1]) : 50000;
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("zorvi-bench-findings-" + std::to_string(::getpid()));
  const std::filesystem::path previous = std::filesystem::current_path();
  // One name in a hundred offered twice, as on a kept board, and one in ten.
  for (const int every : {100, 10}) {
    std::filesystem::remove_all(root);
    zorvi::MakeBoard(root, entries, every);
    std::filesystem::current_path(root);
    const std::vector<double> times = zorvi::Best(self, {"plain", "duplicates", "FILES1"});
    std::filesystem::current_path(previous);
    std::printf(
        "check of %d entries, one name in %d twice: %.4f s without the findings, %.4f s "
        "with the duplicates (ratio %.3f), %.4f s with area 1's directory as well "
        "(ratio %.3f)\n",
        entries, every, times[0], times[1], times[1] / times[0], times[2], times[2] / times[0]);
  }
  std::error_code error;
  std::filesystem::remove_all(root, error);

  const std::filesystem::path corpus = argc > 3 ? argv[3] : "../shared/corpus";
  const std::filesystem::path real = root.string() + "-corpus";
  if (const int lines = zorvi::MakeCorpusBoard(real, corpus); lines > 0) {
    std::filesystem::current_path(real);
    const std::vector<double> real_times = zorvi::Best(self, {"plain", "duplicates"});
    const double real_plain = real_times[0];
    const double real_findings = real_times[1];
    std::filesystem::current_path(previous);
    std::printf(
        "check of the real listings (%d lines): %.4f s without the findings, %.4f s with "
        "the duplicates (ratio %.3f)\n",
        lines, real_plain, real_findings, real_findings / real_plain);
  } else {
    std::printf("no real listings in %s: their check is not timed\n", corpus.c_str());
  }
  std::filesystem::remove_all(real, error);

  const int names = argc > 2 ? std::atoi(argv[2]) : 1000000;
  if (names > 0) {
    std::printf("index of %d distinct names: %.1f bytes of heap per name\n", names,
                zorvi::BytesPerName(names));
  }
  return 0;
}
