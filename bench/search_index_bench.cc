// Times writing the board's search index from one long list page on the
// host file system against only copying the page's bytes once (a read and a
// write), and prints the index's size and the peak memory after pages of
// 50,000 and 200,000 entries, which must not grow with the page's length.
//
// Usage: search_index_bench [entries]   (default 200000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "host/host.h"
#include "web/list_file_page.h"
#include "web/search_index.h"

namespace zorvi {
namespace {

void Measure(int entries, bool timing) {
  const std::unique_ptr<FileSystem> host_fs = NewHostFileSystem();
  FileSystem& fs = *host_fs;
  const std::string dir = BenchDirectory();
  WriteBenchColourList(fs, dir + "/LIST", entries);
  DosPaths paths(fs, DriveMap{{'D', dir}});
  Check(ReplaceListPage(paths, dir + "/LIST", dir + "/1-LIST.html",
                        {"Benchmark Board", "Long list", ""}, FileInfo{}),
        "page");
  SitePages pages(paths, dir);
  pages.StartArea(1, "Benchmarks", "D:\\DIR.IDX");
  pages.NotRegenerated("Long list", "D:\\LIST", "left untouched", true);
  double index = 1e9;
  double copy = 1e9;
  for (int round = 0; round < (timing ? 3 : 1); ++round) {
    const auto start = std::chrono::steady_clock::now();
    const SearchIndexOutcome outcome = WriteSearchIndex(pages);
    if (!outcome.problems.empty() || outcome.entries != entries) {
      std::fprintf(stderr, "search index: %s\n",
                   outcome.problems.empty() ? "entries missing" : outcome.problems[0].c_str());
      std::exit(1);
    }
    index = std::min(index, Seconds(std::chrono::steady_clock::now() - start));
    const std::string copy_path = dir + "/COPY";
    const auto copy_start = std::chrono::steady_clock::now();
    Pass(fs, dir + "/1-LIST.html", &copy_path, nullptr);
    copy = std::min(copy, Seconds(std::chrono::steady_clock::now() - copy_start));
  }
  FileInfo page;
  FileInfo search;
  Check(fs.Stat(dir + "/1-LIST.html", &page), "stat page");
  Check(fs.Stat(dir + "/search.js", &search), "stat search index");
  std::printf(
      "%7d entries, %6.1f MB page, %6.1f MB search.js: index %.3f s, copy only %.3f s, "
      "ratio %.2f, peak memory %ld KB\n",
      entries, page.size / 1e6, search.size / 1e6, index, copy, index / copy, PeakKilobytes());
  RemoveTree(dir);
}

}  // namespace
}  // namespace zorvi

int main(int argc, char** argv) { return zorvi::MeasureAtTwoSizes(argc, argv, zorvi::Measure); }
