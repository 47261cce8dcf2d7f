// Times the regeneration of one long list (backup, counting, header, body)
// on the host file system against only moving the same bytes the way a run
// must move them: one copy to the backup list, two reads of it and two list
// writes. Also prints the peak memory after lists of 50,000 and 200,000
// entries, which must not grow with the list's length.
//
// Usage: regenerate_bench [entries]   (default 200000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "dosfs/channels.h"
#include "dosfs/dos_paths.h"
#include "env/clock.h"
#include "host/host.h"
#include "lists/backup.h"
#include "lists/body.h"
#include "lists/header.h"
#include "lists/totals.h"
#include "screen/console.h"
#include "testing/fixed_clock.h"

namespace zorvi {
namespace {

// A list in the board's layout: an entry line and a continuation line per
// file, with some short lines, written in blocks.
std::uint64_t WriteList(FileSystem& fs, const std::string& path, int entries) {
  BlockFile out(fs, path);
  for (int i = 0; i < entries; ++i) {
    out.Add(BenchEntryLine(i) + "\r\n");
    out.Add(i % 10 == 0 ? "  short\r\n" : "                               | more text\r\n");
  }
  return out.Close();
}

double TimeRegenerate(FileSystem& fs, const std::string& dir) {
  DosPaths paths(fs, DriveMap{{'D', dir}});
  Channels channels(paths, nullptr);
  Console console;
  FixedClock clock;
  const auto start = std::chrono::steady_clock::now();
  const Backup backup = BackupList(paths, console, "D:\\LIST");
  if (!backup.made()) {
    std::fprintf(stderr, "backup: %s\n", backup.refusal.c_str());
    std::exit(1);
  }
  const auto backed_up = std::chrono::steady_clock::now();
  ListTotals totals;
  const BackupVerdict verdict = CountTotals(channels, console, backup.path, totals);
  if (!verdict.rewrite()) {
    std::fprintf(stderr, "verdict: %s\n", verdict.refusal.c_str());
    std::exit(1);
  }
  const auto counted = std::chrono::steady_clock::now();
  const ListOutputs outputs = WriteHeaderBlock(channels, clock, "Benchmark Board", "Long list",
                                               "D:\\LIST", totals, "\x1B[37;40m", "\x1B[32;40m");
  RewriteBody(channels, console, outputs, backup.path);
  const auto end = std::chrono::steady_clock::now();
  std::printf("  phases: backup %.3f s, count %.3f s, header and body %.3f s\n",
              Seconds(backed_up - start), Seconds(counted - backed_up), Seconds(end - counted));
  return Seconds(end - start);
}

double TimeCopyOnly(FileSystem& fs, const std::string& dir) {
  const std::string list = dir + "/LIST";
  const std::string backup = dir + "/COPY.BAK";
  const std::string plain = dir + "/COPY";
  const std::string colour = dir + "/COPYG";
  const auto start = std::chrono::steady_clock::now();
  Pass(fs, list, &backup, nullptr);    // the backup copy
  Pass(fs, backup, nullptr, nullptr);  // the counting read
  Pass(fs, backup, &plain, &colour);   // the body read and the two list writes
  return Seconds(std::chrono::steady_clock::now() - start);
}

void Measure(int entries, bool timing) {
  const std::unique_ptr<FileSystem> host_fs = NewHostFileSystem();
  FileSystem& fs = *host_fs;
  const std::string dir = BenchDirectory();
  const std::uint64_t bytes = WriteList(fs, dir + "/LIST", entries);
  double regenerate = 1e9;
  double copy = 1e9;
  const int rounds = timing ? 3 : 1;
  for (int round = 0; round < rounds; ++round) {
    // Each round regenerates the original list again.
    WriteList(fs, dir + "/LIST", entries);
    regenerate = std::min(regenerate, TimeRegenerate(fs, dir));
    WriteList(fs, dir + "/LIST", entries);
    copy = std::min(copy, TimeCopyOnly(fs, dir));
  }
  std::printf(
      "%7d entries, %6.1f MB list: regenerate %.3f s, copy only %.3f s, ratio %.2f, "
      "peak memory %ld KB\n",
      entries, bytes / 1e6, regenerate, copy, regenerate / copy, PeakKilobytes());
  RemoveTree(dir);
}

}  // namespace
}  // namespace zorvi

int main(int argc, char** argv) { return zorvi::MeasureAtTwoSizes(argc, argv, zorvi::Measure); }
