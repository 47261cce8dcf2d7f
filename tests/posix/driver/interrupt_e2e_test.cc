// Interrupts and kills at any moment: the real binary runs over a board of
// large lists, with its web pages and ledger of first sightings, and is sent
// SIGINT or SIGKILL after a random delay, again and again. Every list and
// colour list must then hold its old bytes or its complete new bytes, the
// ledger be absent or whole, an interrupted run ends with status 130, and a
// run that is left to finish completes the job and leaves no temporary file.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "posix/testing/child_process.h"
#include "testing/board_bytes.h"
#include "testing/board_dir.h"

namespace zorvi {
namespace {

namespace fs = std::filesystem;

// Three lists of about 7 MB each in fixed columns, with continuation lines;
// an unoptimised (or sanitised) build gets lists of a third of that, so that
// its 60 runs still take less than a minute.
const std::vector<std::string> kLists = {"utils/DOS", "utils/DISK", "utils/UPLOADS"};
#ifdef NDEBUG
constexpr int kEntriesPerList = 110000;
#else
constexpr int kEntriesPerList = 36000;
#endif

std::string BigList(int seed) {
  std::string list = "Old free text above the entries\r\n";
  list.reserve(kEntriesPerList * 64);
  for (int i = 0; i < kEntriesPerList; ++i) {
    const std::string size = std::to_string(1000 + (i * 7919 + seed) % 900000);
    list += Pad("F" + std::to_string(seed) + "_" + std::to_string(i) + ".ZIP", 13);
    list += std::string(8 - size.size(), ' ') + size;
    list += i % 97 == 0 ? "  DELETED   Gone for good\r\n" : "  03-01-94  A file of the tests\r\n";
    if (i % 11 == 0) list += "                        | more about it\r\n";
  }
  return list;
}

// A list without its date and time line (line 6), which differs between runs.
std::string WithoutDateLine(const std::string& list) {
  std::size_t start = 0;
  for (int line = 0; line < 5 && start != std::string::npos; ++line) {
    start = list.find("\r\n", start);
    if (start != std::string::npos) start += 2;
  }
  if (start == std::string::npos) return list;
  const std::size_t end = list.find("\r\n", start);
  if (end == std::string::npos) return list;
  return list.substr(0, start) + list.substr(end + 2);
}

class InterruptTest : public ::testing::Test {
 protected:
  InterruptTest() : pristine_(board_.root().string() + ".pristine") {
    fs::create_directories(pristine_ / "utils");
    fs::create_directories(pristine_ / "web");
    fs::create_directories(board_.root() / "web");
    Put("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n");
    Put("AREAS.DAT", AreaRecordBytes("Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"));
    Put("utils/DIR.IDX",
        IndexRecord("UTILS\\DOS", "DOS Tools") + IndexRecord("UTILS\\DISK", "Disk Tools"));
    for (std::size_t i = 0; i < kLists.size(); ++i) {
      old_.push_back(BigList(static_cast<int>(i)));
      Put(kLists[i], old_.back());
    }
  }

  ~InterruptTest() override {
    std::error_code error;
    fs::remove_all(pristine_, error);
  }

  void Put(const std::string& path, const std::string& bytes) {
    board_.Write(path, bytes);
    fs::copy_file(board_.root() / path, pristine_ / path, fs::copy_options::overwrite_existing);
  }

  // Puts the board back as it was before any run.
  void Restore() {
    for (const fs::directory_entry& entry : fs::directory_iterator(board_.root())) {
      fs::remove_all(entry.path());
    }
    fs::copy(pristine_, board_.root(), fs::copy_options::recursive);
  }

  ChildStatus RunBinary(int signal_number, std::chrono::microseconds delay) {
    ChildProcess child({ZORVI_BINARY, "--html", "web", "ZORVI.CFG"}, board_.root(), out_path(),
                       err_path());
    if (signal_number != 0) {
      std::this_thread::sleep_for(delay);
      child.Signal(signal_number);
    }
    return child.Wait();
  }

  fs::path out_path() const { return pristine_.string() + ".out"; }
  fs::path err_path() const { return pristine_.string() + ".err"; }

  // Whether every list and colour list is old or complete; how many are complete.
  int CheckLists(const std::string& when) {
    int complete = 0;
    for (std::size_t i = 0; i < kLists.size(); ++i) {
      const std::string list = board_.Read(kLists[i]);
      if (list != old_[i]) {
        EXPECT_TRUE(WithoutDateLine(list) == plain_[i])
            << when << ": " << kLists[i] << " is neither old nor complete (" << list.size()
            << " bytes)";
        ++complete;
      }
      if (board_.Exists(kLists[i] + "G")) {
        EXPECT_TRUE(WithoutDateLine(board_.Read(kLists[i] + "G")) == colour_[i])
            << when << ": " << kLists[i] << "G is not complete";
        ++complete;
      }
    }
    return complete;
  }

  // Whether the ledger of first sightings is absent (no run got to its end
  // yet) or whole: every entry of the three lists, each once, and its end
  // line; and the new-files page with it.
  bool CheckLedger(const std::string& when) {
    if (!board_.Exists("web/.zorvi-seen")) {
      EXPECT_FALSE(board_.Exists("web/new.html")) << when;
      return false;
    }
    const std::string ledger = board_.Read("web/.zorvi-seen");
    std::size_t entries = 0;
    std::size_t lists = 0;
    for (std::size_t at = 0; at < ledger.size();) {
      const std::size_t end = ledger.find('\n', at);
      const std::string_view line(ledger.data() + at,
                                  (end == std::string::npos ? ledger.size() : end) - at);
      entries += line.starts_with("old\t") || line.starts_with("new\t");
      lists += line.starts_with("list\t");
      at = end == std::string::npos ? ledger.size() : end + 1;
    }
    const std::size_t all = kLists.size() * kEntriesPerList;
    EXPECT_TRUE(ledger.starts_with("zorvi-seen\t1\nstarted\t")) << when;
    EXPECT_TRUE(ledger.ends_with("\nend\t" + std::to_string(all) + "\n")) << when;
    EXPECT_EQ(entries, all) << when;
    EXPECT_EQ(lists, kLists.size()) << when;
    EXPECT_TRUE(board_.Read("web/new.html").ends_with("</html>\n")) << when;
    return true;
  }

  void ExpectNoTemporaryFile(const std::string& when) {
    for (const std::string& file : board_.Files()) {
      EXPECT_EQ(file.find(".zorvi-new"), std::string::npos) << when << ": left " << file;
    }
  }

  BoardDir board_;
  fs::path pristine_;
  std::vector<std::string> old_;
  std::vector<std::string> plain_;   // complete lists without the date line
  std::vector<std::string> colour_;  // complete colour lists without the date line
};

TEST_F(InterruptTest, EveryListIsOldOrCompleteAfterAnInterruptOrAKill) {
  // A clean run gives the complete lists and how long a whole run takes.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunBinary(0, {}).Combined(), 0) << ReadFileBytes(err_path());
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  for (const std::string& list : kLists) {
    plain_.push_back(WithoutDateLine(board_.Read(list)));
    colour_.push_back(WithoutDateLine(board_.Read(list + "G")));
  }
  const int all = static_cast<int>(2 * kLists.size());

  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delay(0, whole.count());

  // Chains of runs: a fresh board, five stopped runs one after the other
  // (each a later run for the one before), then one left to finish.
  constexpr int kChains = 10;
  constexpr int kStopsPerChain = 5;
  int stops = 0;
  int interrupted = 0;
  for (int chain = 0; chain < kChains; ++chain) {
    Restore();
    // A killed run leaves its temporary files; only the next run that
    // replaces the same list removes them.
    bool killed = false;
    for (int step = 0; step < kStopsPerChain; ++step) {
      const int signal_number = (chain + step) % 2 == 0 ? SIGINT : SIGKILL;
      const std::chrono::microseconds wait(delay(random));
      const std::string when = std::string(signal_number == SIGINT ? "SIGINT" : "SIGKILL") +
                               " after " + std::to_string(wait.count()) + " us (chain " +
                               std::to_string(chain) + ")";
      const ChildStatus status = RunBinary(signal_number, wait);
      ++stops;
      const int complete = CheckLists(when);
      const bool ledger = CheckLedger(when);
      if (status.Combined() == 0) {
        // The signal came after the run's last step.
        EXPECT_EQ(complete, all) << when;
        EXPECT_TRUE(ledger) << when;
      } else if (signal_number == SIGINT) {
        EXPECT_EQ(status.Combined(), 130) << when;
        if (status.exited) {
          ++interrupted;
          // Standard output is a file here, as from cron: a whole line.
          EXPECT_EQ(ReadFileBytes(out_path()), "*Break*\n") << when;
          if (!killed) ExpectNoTemporaryFile(when);
        }
      } else {
        EXPECT_EQ(status.Combined(), 128 + SIGKILL) << when;
        killed = true;
      }
      if (HasFailure()) return;
    }
    const std::string when = "the run after chain " + std::to_string(chain);
    ASSERT_EQ(RunBinary(0, {}).Combined(), 0) << when << ": " << ReadFileBytes(err_path());
    EXPECT_EQ(CheckLists(when), all) << when;
    EXPECT_TRUE(CheckLedger(when)) << when;
    ExpectNoTemporaryFile(when);
    if (HasFailure()) return;
  }
  EXPECT_GE(stops, 50);
  // Most interrupts land inside the run, not before or after it.
  EXPECT_GT(interrupted, 0);
}

}  // namespace
}  // namespace zorvi
