// Times a whole run over one area whose lists all lie in one directory, with
// lower-case host names so that every name is found by its letter case: the
// cost per list must stay flat as the directory grows. Runs in-process on the
// host file system, and, when a zorvi binary is given, also times that binary
// on a fresh copy of the same board (to compare two builds).
//
// Usage: many_lists_bench [lists...] [--binary PATH]   (default 100 3000)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
#include "env/clock.h"
#include "env/streams.h"
#include "host/host.h"
#include "testing/board_bytes.h"
#include "testing/fixed_clock.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

// A board of one area whose index names `lists` lists in FILES, each of a
// few entries, on host names in lower case.
void MakeBoard(const std::filesystem::path& root, int lists) {
  SmallBoard board;
  board.Site("Bench BBS", "unused")
      .LowerCaseHostNames()
      .Area("Many", "FILES\\UPLOADS", "FILES\\DIR.IDX");
  std::string list;
  for (int entry = 0; entry < 5; ++entry) {
    list += Pad("F" + std::to_string(entry) + ".ZIP", 13) + "   12345  03-07-91  A file\r\n";
  }
  for (int i = 0; i < lists; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "L%05d", i);
    board.List(std::string("FILES\\") + name, "A list", list);
  }
  board.WriteTo(root);
}

}  // namespace
}  // namespace zorvi

int main(int argc, char** argv) {
  std::vector<int> sizes;
  std::string binary;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--binary" && i + 1 < argc) {
      binary = argv[++i];
    } else {
      sizes.push_back(std::atoi(argv[i]));
    }
  }
  if (sizes.empty()) sizes = {100, 3000};
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("zorvi-bench-lists-" + std::to_string(::getpid()));
  for (const int lists : sizes) {
    const std::filesystem::path root = base / std::to_string(lists);
    zorvi::MakeBoard(root, lists);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
    const std::unique_ptr<zorvi::FileSystem> host_fs = zorvi::NewHostFileSystem();
    zorvi::FileSystem& fs = *host_fs;
    zorvi::FixedClock clock;
    zorvi::QuietStreams streams;
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    {
      zorvi::Run run(zorvi::Host{fs, clock, streams}, {}, "zorvi.cfg");
      status = zorvi::RunDriver(run);
    }
    const double in_process = zorvi::Seconds(std::chrono::steady_clock::now() - start);
    std::filesystem::current_path(previous);
    std::printf("%5d lists: %8.3f s in all, %8.3f ms per list (status %d)\n", lists, in_process,
                1000.0 * in_process / lists, status);
    if (!binary.empty()) {
      const std::filesystem::path other = base / (std::to_string(lists) + "-binary");
      zorvi::MakeBoard(other, lists);
      const std::string command =
          "cd '" + other.string() + "' && '" + binary + "' zorvi.cfg </dev/null >/dev/null 2>&1";
      const auto binary_start = std::chrono::steady_clock::now();
      const int raw = std::system(command.c_str());
      const double took = zorvi::Seconds(std::chrono::steady_clock::now() - binary_start);
      std::printf("%5d lists: %8.3f s in all, %8.3f ms per list (%s, status %d)\n", lists, took,
                  1000.0 * took / lists, binary.c_str(), WEXITSTATUS(raw));
    }
  }
  std::error_code error;
  std::filesystem::remove_all(base, error);
  return 0;
}
