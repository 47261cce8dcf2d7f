// A check tells the truth at any size, on the real binary: it gives the run's
// verdict on a lock that cannot be taken, keeps no run out, names a limit of
// its own as its own, costs what the run writes and reads back (not the
// board) in scratch space, leaves nothing behind when it is killed, and a
// report costs no memory per list.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/posix_file_system.h"
#include "posix/testing/child_process.h"
#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string Entries(int count, const std::string& prefix = "F") {
  std::string list;
  for (int i = 0; i < count; ++i) list += Entry(prefix + std::to_string(i) + ".ZIP", 1000 + i);
  return list;
}

// The lists of every area of a report, in order, without the times.
std::vector<json> Lists(const json& report) {
  std::vector<json> lists;
  for (const json& area : report["areas"]) {
    for (json list : area["lists"]) {
      list.erase("elapsed_ms");
      lists.push_back(list);
    }
  }
  return lists;
}

class CheckVerdictTest : public ::testing::Test {
 protected:
  // The area file in CONFIG, so that the board's lock is CONFIG/ZORVI.LCK.
  void WriteBoard(const std::string& index, const std::string& dos_list) {
    SmallBoard()
        .AreaFileAt("CONFIG\\AREAS.DAT")
        .Area("Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
        .Index(index)
        .File("UTILS/DOS", dos_list)
        .WriteTo(board_);
  }
  // Every file below the root with its bytes (not the streams' files).
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> tree;
    for (const std::string& file : board_.Files()) tree[file] = board_.Read(file);
    return tree;
  }
  // A check's report, with the board unchanged by it.
  json Check(const std::vector<std::string>& options, const std::string& prefix, int* status) {
    const auto before = Tree();
    std::vector<std::string> arguments = options;
    for (const char* word : {"--check", "--report", "-", "ZORVI.CFG"}) arguments.push_back(word);
    const ProcessResult checked = board_.Run(arguments, ".", prefix);
    EXPECT_EQ(Tree(), before) << "a check changed the board";
    *status = checked.status;
    return json::parse(checked.out);
  }
  json Ran(const std::vector<std::string>& options, const std::string& prefix, int* status) {
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(),
                     {"--report", (scratch_.root() / "run.json").string(), "ZORVI.CFG"});
    const ProcessResult ran = board_.Run(arguments, ".", prefix);
    *status = ran.status;
    return json::parse(ReadFileBytes(scratch_.root() / "run.json"));
  }
  void ExpectTheCheckSaidWhatTheRunDid(const std::vector<std::string>& options = {},
                                       const std::string& check_prefix = "") {
    int checked = 0;
    int ran = 0;
    const json check = Check(options, check_prefix, &checked);
    const json run = Ran(options, "", &ran);
    EXPECT_EQ(checked, ran) << check.value("check_failure", json()) << check["stop"];
    EXPECT_EQ(check["exit_status"], run["exit_status"]);
    EXPECT_EQ(check["stop"], run["stop"]);
    EXPECT_TRUE(check.value("check_failure", json()).is_null());
    const std::vector<json> check_lists = Lists(check);
    const std::vector<json> run_lists = Lists(run);
    ASSERT_EQ(check_lists.size(), run_lists.size());
    for (std::size_t i = 0; i < run_lists.size(); ++i) EXPECT_EQ(check_lists[i], run_lists[i]);
  }

  BoardDir board_;
  BoardDir scratch_;  // the reports, and a TMPDIR of the test's own
};

// The lock file is a directory or a FIFO, or the area file's directory takes
// no new file: the run stops with the reason, and the check says so, with
// the run's words and status, and still makes no lock file.
TEST_F(CheckVerdictTest, ALockThatCannotBeTakenGetsTheRunsVerdict) {
  const bool root = ::geteuid() == 0;
  if (root && std::system("setpriv --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "setpriv is missing: a run as root would make any lock file";
  }
  const std::string lock = (board_.root() / "CONFIG" / "ZORVI.LCK").string();
  const struct Case {
    const char* what;
    std::function<void()> make;
    std::string words;
  } cases[] = {
      {"a directory", [&] { fs::create_directory(lock); }, "is a directory"},
      {"a FIFO", [&] { ::mkfifo(lock.c_str(), 0644); }, "is a FIFO (not a regular file)"},
      {"no permission",
       [&] {
         fs::permissions(board_.root() / "CONFIG",
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
       },
       "permission denied"},
  };
  const std::string unprivileged = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBoard(IndexRecord("UTILS\\DOS", "DOS Tools"), Entries(3));
    fs::permissions(board_.root() / "CONFIG", fs::perms::all, fs::perm_options::add);
    fs::remove_all(lock);
    c.make();
    fs::permissions(board_.root(), fs::perms::all, fs::perm_options::add);
    const ProcessResult checked = board_.Run({"--check", "ZORVI.CFG"}, ".", unprivileged);
    const ProcessResult ran = board_.Run({"ZORVI.CFG"}, ".", unprivileged);
    const std::string reason =
        "cannot take the lock file " + lock + ": " + c.words + "; nothing was changed";
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_EQ(ran.err, "zorvi: " + reason + "\n");
    EXPECT_EQ(checked.status, 1) << checked.out;
    EXPECT_NE(checked.out.find("A run would stop here:\n  " + reason + "\n"), std::string::npos)
        << checked.out;
    EXPECT_EQ(checked.err, "");
    EXPECT_FALSE(board_.Exists("ZORVI.LCK"));
  }
  fs::permissions(board_.root() / "CONFIG", fs::perms::all, fs::perm_options::add);
}

// A killed run left its lock file; a check then reads a long list, and a run
// started meanwhile takes the board as if no check were there.
TEST_F(CheckVerdictTest, ACheckInProgressHoldsNoRunBack) {
  // The index names the long list four times, so the check takes a while.
  std::string index;
  for (int i = 0; i < 4; ++i) index += IndexRecord("UTILS\\DOS", "DOS Tools");
  WriteBoard(index, Entries(300000));
  board_.Write("CONFIG/ZORVI.LCK", "");
  board_.Write("SMALL.CFG", "Owl BBS\r\nx1\r\nCONFIG\\SMALL.DAT\r\nSCAN:X\r\n");
  board_.Write("CONFIG/SMALL.DAT", AreaFile({{"Small", "UTILS\\SMALL", "UTILS\\NO.IDX"}}));
  board_.Write("UTILS/SMALL", Entries(2));
  for (int attempt = 0; attempt < 5; ++attempt) {
    ChildProcess check({ZORVI_BINARY, "--check", "ZORVI.CFG"}, board_.root(),
                       scratch_.root() / "check.out", scratch_.root() / "check.err");
    // Once the check has read a good part of the list, it is past the lock.
    const std::string io = "/proc/" + std::to_string(check.pid()) + "/io";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::ifstream stats(io);
      std::string key;
      long long read = 0;
      while (stats >> key >> read && key != "rchar:") {
      }
      if (read > 4'000'000 || std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // A small board beside it, under the same lock.
    const ProcessResult ran = board_.Run({"SMALL.CFG"}, ".", "timeout 60");
    ChildStatus status;
    const bool still_checking = !check.WaitFor(std::chrono::milliseconds(0), &status);
    if (!still_checking) continue;  // the check ended first; try again
    EXPECT_NE(ran.status, 75) << ran.err;
    EXPECT_EQ(ran.err.find("another run holds the board"), std::string::npos) << ran.err;
    EXPECT_EQ(check.Wait().Combined(), 0);
    return;
  }
  GTEST_SKIP() << "every check ended before the run started";
}

// With no TMPDIR to hold a scratch directory, a check still holds what a
// run reads back: a work file over 1 MB, a colour list over 1 MB that a
// page is made from, a plain list over 1 MB that exports are made from. It
// agrees with the run.
TEST_F(CheckVerdictTest, WithoutAScratchDirectoryTheCheckStillAgreesWithTheRun) {
  std::string index;
  for (int i = 0; i < 16002; ++i) index += IndexRecord("UTILS\\L" + std::to_string(i), "A list");
  index += IndexRecord("UTILS\\DOS", "DOS Tools");
  WriteBoard(index, Entries(20000));
  fs::create_directory(scratch_.root() / "web");
  fs::create_directory(scratch_.root() / "export");
  const std::string no_tmpdir = "TMPDIR=" + (scratch_.root() / "missing").string();
  ExpectTheCheckSaidWhatTheRunDid({"--html", (scratch_.root() / "web").string(), "--export",
                                   (scratch_.root() / "export").string()},
                                  no_tmpdir);
}

// Under a memory limit that the run lives with, the check agrees with the
// run or says that it met a limit of its own; it never calls its own limit
// the run's.
TEST_F(CheckVerdictTest, UnderAMemoryLimitTheCheckAgreesOrNamesItsOwnLimit) {
  if (kSanitized) GTEST_SKIP() << "a sanitized build reserves memory beyond any small limit";
  std::string index;
  for (int i = 0; i < 24; ++i) {
    index += IndexRecord("UTILS\\L" + std::to_string(i), "A list");
    board_.Write("UTILS/L" + std::to_string(i), Entries(9000, "L" + std::to_string(i) + "F"));
  }
  WriteBoard(index, Entries(10));
  const auto original = Tree();
  int limits_tried = 0;
  for (int megabytes = 8; megabytes <= 40; megabytes += 2) {
    const std::string limit = "ulimit -v " + std::to_string(megabytes * 1024) + ";";
    int checked = 0;
    const json check = Check({}, limit, &checked);
    int ran = 0;
    Ran({}, limit, &ran);
    for (const auto& [file, bytes] : original) board_.Write(file, bytes);
    for (const std::string& file : board_.Files()) {
      if (!original.contains(file)) fs::remove(board_.root() / file);
    }
    if (ran != 0) continue;  // the run itself needs more
    ++limits_tried;
    SCOPED_TRACE(megabytes);
    if (check.value("check_failure", json()).is_null()) {
      EXPECT_EQ(checked, 0) << check["stop"];
    } else {
      EXPECT_EQ(checked, 1);
      EXPECT_TRUE(check["stop"].is_null());
    }
  }
  EXPECT_GT(limits_tried, 0);
}

// A check of one long list writes nothing to its scratch directory: it reads
// back nothing it writes, and its backup is the list itself. A list taken
// twice is read back, and only that is kept.
TEST_F(CheckVerdictTest, ScratchSpaceFollowsWhatTheRunReadsBack) {
  WriteBoard(IndexRecord("UTILS\\DOS", "DOS Tools"), Entries(100000));
  const std::string tmpdir = "TMPDIR=" + scratch_.root().string();
  // The bytes of the scratch directories in TMPDIR at their peak, looked at
  // while the check runs.
  auto peak_scratch = [&](const std::vector<std::string>& arguments) {
    ChildProcess check(arguments, board_.root(), scratch_.root() / "check.out",
                       scratch_.root() / "check.err");
    std::uintmax_t peak = 0;
    ChildStatus status;
    while (!check.WaitFor(std::chrono::milliseconds(1), &status)) {
      std::uintmax_t bytes = 0;
      std::error_code error;
      for (fs::recursive_directory_iterator it(scratch_.root(), error), end; !error && it != end;
           it.increment(error)) {
        if (it.depth() > 0 && it->is_regular_file(error)) {
          bytes += it->file_size(error);
        }
      }
      peak = std::max(peak, bytes);
    }
    EXPECT_EQ(status.Combined(), 0) << ReadFileBytes(scratch_.root() / "check.err");
    return peak;
  };
  const std::vector<std::string> check = {"/usr/bin/env", tmpdir, ZORVI_BINARY, "--check",
                                          "ZORVI.CFG"};
  const std::uintmax_t list = fs::file_size(board_.root() / "UTILS" / "DOS");
  EXPECT_LT(peak_scratch(check), list / 100);
  // The uploads list is the list: a second job reads what the first wrote.
  board_.Write("CONFIG/AREAS.DAT", AreaFile({{"Utils", "UTILS\\DOS", "UTILS\\DIR.IDX"}}));
  EXPECT_LT(peak_scratch(check), 3 * list / 2);
  ExpectTheCheckSaidWhatTheRunDid({}, tmpdir);
}

// A check killed with kill -9 leaves its scratch directory; the next check
// or run removes it, but never one that a live process holds.
TEST_F(CheckVerdictTest, AKilledChecksScratchIsRemovedByTheNextCheckOrRun) {
  WriteBoard(IndexRecord("UTILS\\DOS", "DOS Tools"), Entries(200000));
  board_.Write("CONFIG/AREAS.DAT", AreaFile({{"Utils", "UTILS\\DOS", "UTILS\\DIR.IDX"}}));
  const fs::path tmp = scratch_.root() / "tmp";
  fs::create_directory(tmp);
  auto leftovers = [&] {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  };
  // A live one: its lock is held.
  fs::create_directory(tmp / "zorvi-scratch-live");
  std::ofstream(tmp / "zorvi-scratch-live" / "LOCK").close();
  PosixFileSystem host;
  std::unique_ptr<FileLock> live;
  ASSERT_FALSE(
      host.Lock((tmp / "zorvi-scratch-live" / "LOCK").string(), LockMode::kExisting, &live));
  for (const std::vector<std::string>& next :
       {std::vector<std::string>{"--check", "ZORVI.CFG"}, std::vector<std::string>{"ZORVI.CFG"}}) {
    SCOPED_TRACE(next.size() == 2 ? "a check" : "a run");
    bool killed = false;
    for (int attempt = 0; attempt < 5 && !killed; ++attempt) {
      ChildProcess check(
          {"/usr/bin/env", "TMPDIR=" + tmp.string(), ZORVI_BINARY, "--check", "ZORVI.CFG"},
          board_.root(), scratch_.root() / "check.out", scratch_.root() / "check.err");
      // Kill it once its scratch directory holds a file beside its lock.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (std::chrono::steady_clock::now() < deadline) {
        std::size_t files = 0;
        std::error_code error;
        for (fs::recursive_directory_iterator it(tmp, error), end; !error && it != end;
             it.increment(error)) {
          if (it->path().string().find("zorvi-scratch-live") == std::string::npos &&
              it->is_regular_file(error)) {
            ++files;
          }
        }
        if (files >= 2) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      check.Signal(SIGKILL);
      killed = check.Wait().Combined() == 128 + SIGKILL && leftovers().size() == 2;
    }
    ASSERT_TRUE(killed) << "no check was killed with its scratch directory in place";
    const ProcessResult result = board_.Run(next, ".", "TMPDIR=" + tmp.string());
    EXPECT_NE(result.status, 2) << result.err;
    EXPECT_EQ(leftovers(), std::vector<std::string>{"zorvi-scratch-live"});
  }
}

// A report of many lists costs the run a few bytes per list, not a copy of
// every list's record.
TEST_F(CheckVerdictTest, AReportOfManyListsCostsNoMemoryPerList) {
  if (kSanitized) GTEST_SKIP() << "a sanitized build keeps freed memory back";
  std::string index;
  for (int i = 0; i < 5000; ++i) {
    index += IndexRecord("UTILS\\L" + std::to_string(i), "A list of files");
    board_.Write("UTILS/L" + std::to_string(i), Entries(1));
  }
  WriteBoard(index, Entries(1));
  // A child's peak counts the pages it shares with this process until it
  // starts zorvi: that floor is what zorvi --version takes.
  auto peak = [&](std::vector<std::string> arguments) {
    std::vector<std::string> command = {ZORVI_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess child(command, board_.root(), scratch_.root() / "out", scratch_.root() / "err");
    const ChildStatus status = child.Wait();
    EXPECT_EQ(status.Combined(), 0) << ReadFileBytes(scratch_.root() / "err");
    return status.peak_memory_kib;
  };
  const long floor = peak({"--version"});
  const long plain = peak({"ZORVI.CFG"}) - floor;
  const long reported =
      peak({"--report", (scratch_.root() / "run.json").string(), "ZORVI.CFG"}) - floor;
  EXPECT_EQ(json::parse(ReadFileBytes(scratch_.root() / "run.json"))["areas"][0]["lists"].size(),
            5001u);
  EXPECT_LT(reported, plain + plain / 2 + 1024)
      << "run " << plain << " KiB, with --report " << reported << " KiB";
}

// With too few file descriptors left, an earlier report cannot even be read;
// the reason given is that, not that the file is no report.
TEST_F(CheckVerdictTest, TooManyOpenFilesIsTheReasonGiven) {
  if (kSanitized) GTEST_SKIP() << "a sanitized build needs file descriptors of its own";
  WriteBoard(IndexRecord("UTILS\\DOS", "DOS Tools"), Entries(3));
  int status = 0;
  Ran({}, "", &status);
  ASSERT_EQ(status, 0);
  for (const char* limit : {"4", "5"}) {
    SCOPED_TRACE(limit);
    // Descriptors that the test's own runner left open are closed first.
    const ProcessResult ran =
        board_.Run({"--report", (scratch_.root() / "run.json").string(), "ZORVI.CFG"}, ".",
                   "for fd in $(ls /proc/$$/fd); do [ \"$fd\" -gt 2 ] && eval \"exec $fd>&-\"; "
                   "done 2>/dev/null; ulimit -n " +
                       std::string(limit) + ";");
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.err.find("too many open files"), std::string::npos) << ran.err;
    EXPECT_EQ(ran.err.find("a file is there that is no report"), std::string::npos) << ran.err;
  }
}

}  // namespace
}  // namespace zorvi
