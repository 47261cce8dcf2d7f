// Times exporting one long plain list (FILES.BBS, DESCRIPT.ION and
// files.json, on the host file system) against only copying the list's
// bytes once, and prints the peak memory after lists of 50,000 and 200,000
// entries, which must not grow with the list's length.
//
// Usage: export_bench [entries]   (default 200000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "export/board_exports.h"
#include "host/host.h"
#include "lists/header.h"

namespace zorvi {
namespace {

struct NoCheckpoint : Checkpoint {
  void Check() override {}
};

// A plain list as a run writes it: the header, then an entry line and a
// continuation line or two per file, some entries not online.
std::uint64_t WritePlainList(FileSystem& fs, const std::string& path, int entries) {
  BlockFile out(fs, path);
  for (const std::string& line :
       PlainHeaderLines({"Benchmark Board", "Long list", {}, "03-07-1991", "21:04:55"})) {
    out.Add(line + "\r\n");
  }
  for (int i = 0; i < entries; ++i) {
    out.Add(BenchEntryLine(i) + "\r\n");
    out.Add("                               | Uploaded by: J\x94rg M\x81ller\r\n");
    if (i % 3 == 0) out.Add("                               | \xB3 Needs DOS 3.3 \xB3\r\n");
  }
  return out.Close();
}

void Measure(int entries, bool timing) {
  const std::unique_ptr<FileSystem> host_fs = NewHostFileSystem();
  FileSystem& fs = *host_fs;
  const std::string dir = BenchDirectory();
  Check(fs.MakeDirectory(dir + "/exports"), "exports directory");
  const std::uint64_t bytes = WritePlainList(fs, dir + "/LIST", entries);
  DosPaths paths(fs, DriveMap{{'D', dir}});
  BoardExports exports(paths, paths, dir + "/exports", {});
  exports.Begin("Benchmark Board", {});
  exports.StartArea(1, "Benchmarks", "D:\\DIR.IDX");
  NoCheckpoint checkpoint;
  double export_seconds = 1e9;
  double copy = 1e9;
  for (int round = 0; round < (timing ? 3 : 1); ++round) {
    const auto start = std::chrono::steady_clock::now();
    if (const std::string why = exports.Regenerated(
            {"Long list", "D:\\LIST", "D:\\LIST", dir + "/LIST", false}, {}, checkpoint);
        !why.empty()) {
      std::fprintf(stderr, "%s\n", why.c_str());
      std::exit(1);
    }
    export_seconds = std::min(export_seconds, Seconds(std::chrono::steady_clock::now() - start));
    const std::string copy_path = dir + "/COPY";
    const auto copy_start = std::chrono::steady_clock::now();
    Pass(fs, dir + "/LIST", &copy_path, nullptr);
    copy = std::min(copy, Seconds(std::chrono::steady_clock::now() - copy_start));
  }
  std::uint64_t written = 0;
  for (const char* name : {"FILES.BBS", "DESCRIPT.ION", "files.json"}) {
    FileInfo info;
    Check(fs.Stat(dir + "/exports/1-LIST/" + name, &info), "stat export");
    written += info.size;
  }
  std::printf(
      "%7d entries, %6.1f MB list, %6.1f MB exports: export %.3f s, copy only %.3f s, "
      "ratio %.2f, peak memory %ld KB\n",
      entries, bytes / 1e6, written / 1e6, export_seconds, copy, export_seconds / copy,
      PeakKilobytes());
  RemoveTree(dir);
}

}  // namespace
}  // namespace zorvi

int main(int argc, char** argv) { return zorvi::MeasureAtTwoSizes(argc, argv, zorvi::Measure); }
