// Times turning one long colour list into its web page on the host file
// system against only copying the list's bytes once (a read and a write),
// and prints the peak memory after lists of 50,000 and 200,000 entries,
// which must not grow with the list's length.
//
// Usage: html_bench [entries]   (default 200000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "host/host.h"
#include "web/list_file_page.h"

namespace zorvi {
namespace {

void Measure(int entries, bool timing) {
  const std::unique_ptr<FileSystem> host_fs = NewHostFileSystem();
  FileSystem& fs = *host_fs;
  const std::string dir = BenchDirectory();
  const std::uint64_t bytes = WriteBenchColourList(fs, dir + "/LISTG", entries);
  DosPaths paths(fs, DriveMap{{'D', dir}});
  double convert = 1e9;
  double copy = 1e9;
  for (int round = 0; round < (timing ? 3 : 1); ++round) {
    const auto start = std::chrono::steady_clock::now();
    Check(ReplaceListPage(paths, dir + "/LISTG", dir + "/1-LIST.html",
                          {"Benchmark Board", "Long list", ""}, FileInfo{}),
          "page");
    convert = std::min(convert, Seconds(std::chrono::steady_clock::now() - start));
    const std::string copy_path = dir + "/COPY";
    const auto copy_start = std::chrono::steady_clock::now();
    Pass(fs, dir + "/LISTG", &copy_path, nullptr);
    copy = std::min(copy, Seconds(std::chrono::steady_clock::now() - copy_start));
  }
  FileInfo page;
  Check(fs.Stat(dir + "/1-LIST.html", &page), "stat page");
  std::printf(
      "%7d entries, %6.1f MB colour list, %6.1f MB page: convert %.3f s, copy only %.3f s, "
      "ratio %.2f, peak memory %ld KB\n",
      entries, bytes / 1e6, page.size / 1e6, convert, copy, convert / copy, PeakKilobytes());
  RemoveTree(dir);
}

}  // namespace
}  // namespace zorvi

int main(int argc, char** argv) { return zorvi::MeasureAtTwoSizes(argc, argv, zorvi::Measure); }
