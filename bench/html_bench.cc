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
#include "host/posix_file_system.h"
#include "lists/body.h"
#include "lists/header.h"
#include "web/list_file_page.h"

namespace zorvi {
namespace {

// A colour list as a run writes it: the header, then an entry line and a
// continuation line per file, some of them short.
std::uint64_t WriteColourList(FileSystem& fs, const std::string& path, int entries) {
  BlockFile out(fs, path);
  for (const std::string& line :
       ColourHeaderLines({"Benchmark Board", "Long list", {}, "03-07-1991", "21:04:55"},
                         "\x1B[37;40m", "\x1B[32;40m")) {
    out.Add(line + "\r\n");
  }
  std::string colour;
  for (int i = 0; i < entries; ++i) {
    ColourBodyLine(BenchEntryLine(i), i == 0 ? BodyForm::kFirstEntry : BodyForm::kLong, colour);
    out.Add(colour + "\r\n");
    const std::string more = i % 10 == 0 ? "  short" : "                               | more text";
    ColourBodyLine(more, FormOf(more), colour);
    out.Add(colour + "\r\n");
  }
  return out.Close();
}

void Measure(int entries, bool timing) {
  PosixFileSystem fs;
  const std::string dir = BenchDirectory();
  const std::uint64_t bytes = WriteColourList(fs, dir + "/LISTG", entries);
  DosPaths paths(fs, DriveMap{{'D', dir}});
  double convert = 1e9;
  double copy = 1e9;
  for (int round = 0; round < (timing ? 3 : 1); ++round) {
    const auto start = std::chrono::steady_clock::now();
    const PageOutcome outcome = ReplaceListPage(paths, dir + "/LISTG", dir + "/1-LIST.html",
                                                {"Benchmark Board", "Long list", ""}, FileInfo{});
    Check(outcome.error, "page");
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

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 200000;
  zorvi::Measure(50000, false);
  zorvi::Measure(entries, true);
  return 0;
}
