// What the ledger of first sightings costs: a board of one area whose ten
// lists hold N entries in all is run with its web pages, and another with
// the pages and the ledger, the page and the feed of new files, in turns;
// each run after the first finds a new upload; the lists are of short
// entries, and, where the real listings are beside the clone, copies of
// them. Prints the least processor time (program and kernel) of each, the
// middle ratio of the pairs of runs, the peak memory of each (each in a process of its
// own) and the size of the ledger, for each N: the ledger's memory must not grow with the board.
//
// Usage: whats_new_bench [entries...]   (default 50000 200000)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "driver/run.h"
#include "driver/run_driver.h"
#include "env/streams.h"
#include "host/host.h"
#include "lists/list_format.h"
#include "testing/board_bytes.h"
#include "testing/fixed_clock.h"
#include "testing/small_board.h"
#include "web/site_pages.h"
#include "web/whats_new.h"

namespace zorvi {
namespace {

constexpr int kLists = 10;
constexpr int kTimedRuns = 15;

std::string EntryLine(const std::string& name, long size) {
  const std::string digits = std::to_string(size);
  return Pad(name, 13) + std::string(8 - digits.size(), ' ') + digits +
         "  03-07-91  A file of the benchmark\r\n";
}

// The board of one area in folder files, with its uploads list and the web
// pages' directory; the caller adds the lists.
SmallBoard BenchBoard(const std::filesystem::path& root) {
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "web");
  SmallBoard board;
  board.Site("Bench BBS", "unused")
      .HostFolder("FILES", "files")
      .Area("Bench", "FILES\\UPLOADS", "FILES\\DIR.IDX")
      .Uploads(EntryLine("FIRST.ZIP", 1));
  return board;
}

void MakeBoard(const std::filesystem::path& root, int entries) {
  SmallBoard board = BenchBoard(root);
  for (int list = 0; list < kLists; ++list) {
    std::string bytes;
    for (int i = list; i < entries; i += kLists) {
      bytes += EntryLine("F" + std::to_string(i) + ".ZIP", 1000 + (i * 7919L) % 9000000);
      if (i % 7 == 0) bytes += std::string(31, ' ') + "| more about it\r\n";
    }
    board.List("FILES\\LIST" + std::to_string(list), "A list", bytes);
  }
  board.WriteTo(root);
}

// The real listings beside the clone, when they are there: each with CR LF
// line ends, as the board keeps them, and its number of entries.
struct Listing {
  std::string bytes;
  int entries = 0;
};

std::vector<Listing> CorpusListings() {
  std::vector<Listing> listings;
  const std::filesystem::path corpus =
      std::filesystem::path(ZORVI_SOURCE_DIR).parent_path() / "shared" / "corpus";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(corpus, error)) {
    if (!entry.path().filename().string().starts_with("listing-")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line;
    Listing listing;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      listing.entries += IsFirstEntryLine(line);
      listing.bytes += line + "\r\n";
    }
    listings.push_back(std::move(listing));
  }
  return listings;
}

// The same board with lists that are copies of the real listings, as many
// as make about the entries.
void MakeCorpusBoard(const std::filesystem::path& root, int entries,
                     const std::vector<Listing>& listings) {
  SmallBoard board = BenchBoard(root);
  int made = 0;
  for (int list = 0; made < entries; ++list) {
    const Listing& listing = listings[list % listings.size()];
    board.List("FILES\\LIST" + std::to_string(list), "A list", listing.bytes);
    made += listing.entries;
  }
  board.WriteTo(root);
}

// One run in the board's directory; with_ledger keeps what is new too.
int RunOnce(const std::filesystem::path& root, bool with_ledger) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(root);
  const std::unique_ptr<FileSystem> host_fs = NewHostFileSystem();
  FileSystem& fs = *host_fs;
  FixedClock clock;
  QuietStreams streams;
  int status = 0;
  {
    Run run(Host{fs, clock, streams}, {}, "ZORVI.CFG");
    SitePages pages(run.paths, (root / "web").string());
    run.pages = &pages;
    WhatsNew whats_new(pages, run.paths, {});
    if (with_ledger) run.whats_new = &whats_new;
    status = RunDriver(run);
  }
  std::filesystem::current_path(previous);
  return status;
}

// The processor time of the process so far, in the program and the kernel
// for it: on a busy machine the time a run waits for a processor is not the
// run's.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A caller's upload: something new for every run.
void Upload(const std::filesystem::path& root, int run) {
  std::ofstream(root / "files" / "UPLOADS", std::ios::binary | std::ios::app)
      << EntryLine("NEW" + std::to_string(run) + ".ZIP", 100 + run);
}

// Runs a child process and gives its peak memory; the child's exit status
// must be 0.
template <typename Body>
long InChild(Body&& body) {
  const pid_t child = fork();
  if (child == 0) std::_Exit(body());
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the benchmark's run failed\n");
    std::exit(1);
  }
  return usage.ru_maxrss;
}

// The peak memory of a process that runs the board a few times, with or
// without the ledger.
using BoardMaker = std::function<void(const std::filesystem::path& root)>;

long PeakMemory(const std::filesystem::path& root, const BoardMaker& make, bool with_ledger) {
  return InChild([&] {
    make(root);
    for (int run = 0; run < 3; ++run) {
      Upload(root, run);
      if (RunOnce(root, with_ledger) != 0) return 1;
    }
    return 0;
  });
}

// The processor times of runs with the pages only and with the ledger too,
// taken in pairs on two boards, each run after a first one and after an
// upload: the least of each, and the middle one of the pairs' ratios, which
// a busy machine moves least, as both runs of a pair meet the same load.
struct Times {
  double pages = 1e9;
  double ledger = 1e9;
  double ratio = 0;
};

Times PairedTimes(const std::filesystem::path& root, const BoardMaker& make) {
  const std::filesystem::path plain = root / "pages";
  const std::filesystem::path kept = root / "ledger";
  make(plain);
  make(kept);
  RunOnce(plain, false);
  RunOnce(kept, true);
  Times times;
  std::vector<double> ratios;
  for (int run = 0; run < kTimedRuns; ++run) {
    double took[2] = {0, 0};
    for (const bool with_ledger : {run % 2 == 1, run % 2 == 0}) {
      const std::filesystem::path& board = with_ledger ? kept : plain;
      Upload(board, run);
      const double start = CpuSeconds();
      if (RunOnce(board, with_ledger) != 0) std::exit(1);
      took[with_ledger] = CpuSeconds() - start;
    }
    times.pages = std::min(times.pages, took[0]);
    times.ledger = std::min(times.ledger, took[1]);
    ratios.push_back(took[1] / took[0]);
  }
  std::sort(ratios.begin(), ratios.end());
  times.ratio = ratios[ratios.size() / 2];
  return times;
}

}  // namespace
}  // namespace zorvi

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {50000, 200000};
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zorvi-bench-new-" + std::to_string(::getpid()));
  const std::vector<zorvi::Listing> listings = zorvi::CorpusListings();
  if (listings.empty()) {
    std::printf(
        "the real listings (../shared/corpus beside the clone) are not there: only lists "
        "of short entries are timed\n");
  }
  for (const int entries : sizes) {
    for (const bool corpus : {false, true}) {
      if (corpus && listings.empty()) continue;
      const zorvi::BoardMaker make = [&](const std::filesystem::path& board) {
        if (corpus) {
          zorvi::MakeCorpusBoard(board, entries, listings);
        } else {
          zorvi::MakeBoard(board, entries);
        }
      };
      const zorvi::Times times = zorvi::PairedTimes(root, make);
      std::error_code error;
      const auto ledger_bytes =
          std::filesystem::file_size(root / "ledger" / "web" / ".zorvi-seen", error);
      const long pages_kb = zorvi::PeakMemory(root / "memory", make, false);
      const long ledger_kb = zorvi::PeakMemory(root / "memory", make, true);
      std::printf(
          "%7d entries (%s): pages %.3f s, pages and ledger %.3f s of processor time at least, "
          "ratio of a pair %.3f; peak memory %ld KiB and %ld KiB (ratio %.3f); ledger %ju KiB\n",
          entries, corpus ? "real listings" : "short entries", times.pages, times.ledger,
          times.ratio, pages_kb, ledger_kb,
          static_cast<double>(ledger_kb) / static_cast<double>(pages_kb),
          static_cast<std::uintmax_t>(error ? 0 : ledger_bytes / 1024));
      std::filesystem::remove_all(root, error);
    }
  }
  std::error_code error;
  std::filesystem::remove_all(root, error);
  return 0;
}
