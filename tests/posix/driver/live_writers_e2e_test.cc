// The real binary on a board that other programs write while it runs: the
// board holds a list open and writes its entry a while later, in one write
// or in pieces, or rewrites the whole list in place; another program
// rewrites or renames over the backup list, or writes a file at the colour
// list's name. Every entry any writer wrote is in the list (or, where the
// list could not take it, its backup) exactly once, whole lines stay whole,
// and nothing another program put at a name is replaced unjudged.
//
// The soak test repeats random trials of all of these; ZORVI_LIVE_TRIALS sets
// how many (a few by default, many for `make soak`).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "driver/run.h"
#include "driver/run_driver.h"
#include "host/host.h"
#include "host/posix_file_system.h"
#include "posix/testing/child_process.h"
#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/captured_streams.h"
#include "testing/faulty_file_system.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The first line that is not whole, or empty when every line ends in CR LF
// and every entry line below the header box is whole (the tests' entry lines
// all have one length).
std::string BrokenLine(const std::string& list) {
  const std::size_t length = Entry("X.ZIP", 1).size() - 2;
  if (!list.ends_with("\r\n")) return "<no line end at the end>";
  for (const std::string& line : CrLfLines(list)) {
    if (line.find_first_of("\r\n") != std::string::npos) return line;
    if (!line.empty() && static_cast<unsigned char>(line[0]) >= 0x80) continue;
    if (line.size() >= 20 && line[17] >= '0' && line[17] <= '9' && line.size() != length) {
      return line;
    }
  }
  return "";
}

// Whether a lease can be taken on the file here: without one the board's open
// does not wait for the replacement.
bool WritersLeased(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool leased = ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
  if (leased) ::fcntl(fd, F_SETLEASE, F_UNLCK);
  ::close(fd);
  return leased;
}

bool WaitForFile(const fs::path& path, milliseconds most) {
  const auto end = std::chrono::steady_clock::now() + most;
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

// The board's own ways of writing a list, on a descriptor it opened.
void WriteAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    ASSERT_GT(wrote, 0);
    done += static_cast<std::size_t>(wrote);
  }
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[65536];
  for (ssize_t got; (got = ::pread(fd, buffer, sizeof buffer, bytes.size())) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

// Appends an entry line in pieces (one piece: in one write), pause apart,
// delay after the open of fd, and closes fd. Writers that share a list hold
// turn while they write their pieces, as the nodes of a board do: pieces of
// two entries mixed would garble both, with or without a run.
void AppendEntry(int fd, const std::string& entry, milliseconds delay, int pieces,
                 milliseconds pause, std::mutex* turn = nullptr) {
  std::this_thread::sleep_for(delay);
  std::unique_lock<std::mutex> held;
  if (turn != nullptr) held = std::unique_lock<std::mutex>(*turn);
  const std::size_t size = entry.size() / pieces + 1;
  for (int piece = 0; piece < pieces; ++piece) {
    if (piece > 0) std::this_thread::sleep_for(pause);
    const std::size_t at = static_cast<std::size_t>(piece) * size;
    if (at < entry.size()) WriteAll(fd, entry.substr(at, size));
  }
  ::close(fd);
}

// On fd, open for reading and writing as a DOS program opens a list: reads
// the list, and delay later writes it again from the start with one entry
// more; closes fd.
void RewriteWithEntry(int fd, const std::string& entry, milliseconds delay) {
  const std::string list = ReadAll(fd);
  std::this_thread::sleep_for(delay);
  ASSERT_EQ(::ftruncate(fd, 0), 0);
  const std::string again = list + entry;
  ASSERT_EQ(::pwrite(fd, again.data(), again.size(), 0), static_cast<ssize_t>(again.size()));
  ::close(fd);
}

// The board's open of a list: for appending, or for reading and writing.
int OpenList(const std::string& path, bool rewrite) {
  // Close-on-exec: the run started after it must not inherit the board's handle.
  const int fd = ::open(path.c_str(), (rewrite ? O_RDWR : O_WRONLY | O_APPEND) | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  return fd;
}

struct Outcome {
  int status = -1;
  std::string err;
};

class LiveWritersTest : public ::testing::Test {
 protected:
  // A board of one area whose index names the lists, in FILES.
  void WriteBoard(const std::vector<std::pair<std::string, std::string>>& lists) {
    SmallBoard board;
    board.Area("Files", "", "FILES\\DIR.IDX").Index("");
    for (const auto& [name, bytes] : lists) board.List("FILES\\" + name, "Tools", bytes);
    board.WriteTo(board_);
    for (const char* old : {"FILES/LISTA.BAK", "FILES/LISTAG"}) fs::remove(board_.root() / old);
  }

  std::string Host(const std::string& relative) const {
    return (board_.root() / relative).string();
  }

  // Runs zorvi while the board does its part in a thread of its own.
  Outcome RunWith(const std::function<void()>& board) {
    const fs::path out = board_.root().string() + ".out";
    const fs::path err = board_.root().string() + ".err";
    Outcome outcome;
    {
      ChildProcess run({ZORVI_BINARY, "ZORVI.CFG"}, board_.root(), out, err);
      std::thread writer(board);
      ChildStatus status;
      if (!run.WaitFor(milliseconds(60000), &status)) {
        run.Signal(SIGKILL);
        status = run.Wait();
      }
      writer.join();
      outcome.status = status.Combined();
    }
    outcome.err = ReadFileBytes(err);
    std::error_code error;
    fs::remove(out, error);
    fs::remove(err, error);
    return outcome;
  }

  void ExpectNoTemporaryFile() const {
    for (const std::string& file : board_.Files()) {
      EXPECT_EQ(file.find(".zorvi-new"), std::string::npos) << "left " << file;
    }
  }

  BoardDir board_;
};

// The board holds the list open from before the run reaches it and writes
// its entry a while later, after the run would have replaced the list.
TEST_F(LiveWritersTest, AnEntryWrittenWhileTheBoardHoldsTheListOpenIsKept) {
  struct Case {
    const char* name;
    bool rewrite;  // else an append in pieces
    int pieces;
    milliseconds delay;
    milliseconds pause;
  };
  const Case cases[] = {
      {"appended in one write 100 ms after the open", false, 1, milliseconds(100), milliseconds(0)},
      {"appended in four pieces, 20 ms apart", false, 4, milliseconds(40), milliseconds(20)},
      {"rewritten in place with one entry more, 100 ms after the open", true, 1, milliseconds(100),
       milliseconds(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBoard({{"LISTA", Entries("A", 300)}});
    const int fd = OpenList(Host("FILES/LISTA"), c.rewrite);
    const Outcome outcome = RunWith([&] {
      if (c.rewrite) {
        RewriteWithEntry(fd, Entry("LATE.ZIP", 77), c.delay);
      } else {
        AppendEntry(fd, Entry("LATE.ZIP", 77), c.delay, c.pieces, c.pause);
      }
    });
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string after = board_.Read("FILES/LISTA");
    EXPECT_EQ(Occurrences(after, "LATE.ZIP "), 1);
    EXPECT_EQ(Occurrences(after, "A299.ZIP "), 1);
    EXPECT_EQ(OnlineFiles(after), 301);
    EXPECT_EQ(BrokenLine(after), "");
    ExpectNoTemporaryFile();
  }
}

// Another program changes the backup list while the run reads it: the new
// list is built from the bytes that were copied, never from the change.
TEST_F(LiveWritersTest, TheListIsRebuiltFromWhatWasCopiedWhateverHappensToItsBackup) {
  struct Case {
    const char* name;
    std::function<void(const std::string& backup, const std::string& other)> change;
  };
  const Case cases[] = {
      {"rewritten in place",
       [](const std::string& backup, const std::string& other) {
         const int fd = ::open(backup.c_str(), O_WRONLY | O_TRUNC);
         ASSERT_GE(fd, 0);
         WriteAll(fd, other);
         ::close(fd);
       }},
      {"renamed over",
       [](const std::string& backup, const std::string& other) {
         const std::string made = backup + ".OTHER";
         const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         ASSERT_GE(fd, 0);
         WriteAll(fd, other);
         ::close(fd);
         ASSERT_EQ(::rename(made.c_str(), backup.c_str()), 0);
       }},
  };
  constexpr int kEntries = 100000;
  const std::string original = Entries("A", kEntries);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBoard({{"LISTA", original}});
    const std::string backup = Host("FILES/LISTA.BAK");
    const Outcome outcome = RunWith([&] {
      ASSERT_TRUE(WaitForFile(backup, milliseconds(20000)));
      c.change(backup, Entries("OTHER", 50));
    });
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string after = board_.Read("FILES/LISTA");
    EXPECT_EQ(OnlineFiles(after), kEntries) << outcome.err << after.substr(0, 1500);
    EXPECT_EQ(Occurrences(after, "OTHER"), 0);
    EXPECT_EQ(Occurrences(after, ".ZIP "), kEntries);
    ExpectNoTemporaryFile();
  }
}

// A file that another program writes at the colour list's name while the
// list is regenerated is kept, and the run says so.
TEST_F(LiveWritersTest, AFileWrittenAtTheColourNameDuringTheRunIsKept) {
  constexpr int kEntries = 200000;
  WriteBoard({{"LISTA", Entries("A", kEntries)}});
  const std::string colour = Host("FILES/LISTAG");
  const Outcome outcome = RunWith([&] {
    ASSERT_TRUE(WaitForFile(Host("FILES/LISTA.BAK"), milliseconds(20000)));
    const int fd = ::open(colour.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    WriteAll(fd, "The sysop's notes\r\n");
    ::close(fd);
  });
  EXPECT_EQ(outcome.status, 3) << outcome.err;
  EXPECT_NE(outcome.err.find("holds some other file, which is kept"), std::string::npos)
      << outcome.err;
  EXPECT_EQ(board_.Read("FILES/LISTAG"), "The sysop's notes\r\n");
  EXPECT_EQ(OnlineFiles(board_.Read("FILES/LISTA")), kEntries);
  ExpectNoTemporaryFile();
}

// The board opens the list for writing at the very instant the run replaces
// it: the open waits out the lease the run holds across the replacement and
// then reaches the old file, which has no name any more. The run waits for
// that handle to be closed and regenerates the list with what it wrote. The
// run goes in this process, so that the board's open can be started inside
// the replacement.
TEST_F(LiveWritersTest, AnOpenThatWaitsOutTheReplacementReachesTheOldFileAndItsEntryIsKept) {
  WriteBoard({{"LISTA", Entries("A", 300)}});
  const std::string list = Host("FILES/LISTA");
  if (!WritersLeased(list)) GTEST_SKIP() << "no leases on this file system";
  struct stat old {};
  ASSERT_EQ(::stat(list.c_str(), &old), 0);
  PosixFileSystem host;
  FaultyFileSystem fs(host);
  std::atomic<bool> opening{false};
  std::atomic<ino_t> reached{0};
  std::thread board;
  // Just before the new list takes the name, while the run holds its lease.
  fs.OnCall(FaultyFileSystem::Op::kRename, [&](const std::string& path) {
    if (path != list || board.joinable()) return;
    board = std::thread([&] {
      opening = true;
      const int fd = ::open(list.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      struct stat st {};
      ::fstat(fd, &st);
      reached = st.st_ino;
      std::this_thread::sleep_for(milliseconds(50));
      WriteAll(fd, Entry("LATE.ZIP", 77));
      ::close(fd);
    });
    while (!opening) std::this_thread::yield();
    // Time for the open to come to the lease and wait there.
    std::this_thread::sleep_for(milliseconds(20));
  });
  const std::unique_ptr<Clock> host_clock = NewHostClock();
  Clock& clock = *host_clock;
  CapturedStreams streams;
  volatile std::sig_atomic_t interrupt = 0;
  int status = -1;
  {
    ::testing::internal::CaptureStdout();
    const fs::path current = fs::current_path();
    fs::current_path(board_.root());
    zorvi::Run run(zorvi::Host{fs, clock, streams, &interrupt}, DriveMap{}, "ZORVI.CFG");
    status = RunDriver(run);
    fs::current_path(current);
    ::testing::internal::GetCapturedStdout();
  }
  board.join();
  if (reached != old.st_ino) {
    GTEST_SKIP() << "the board's open came after the replacement; nothing was late";
  }
  EXPECT_EQ(status, 0) << streams.ErrText();
  const std::string after = board_.Read("FILES/LISTA");
  EXPECT_EQ(Occurrences(after, "LATE.ZIP "), 1);
  EXPECT_EQ(OnlineFiles(after), 301);
  ExpectNoTemporaryFile();
}

int Trials() {
  const char* value = std::getenv("ZORVI_LIVE_TRIALS");
  return value != nullptr && *value != '\0' ? std::atoi(value) : 6;
}

// Random trials: the board's writers append (in one write or in pieces) or
// rewrite in place, each opening the list at a random moment of the run and
// writing 0 to 100 ms later; now and then another program rewrites or renames
// over the backup list, or writes at the colour list's name. After each run
// every entry a writer wrote is in the list, or else in its backup, exactly
// once, and every line is whole.
TEST_F(LiveWritersTest, SoakEveryEntryAnyWriterWritesIsKeptOnce) {
  const int trials = Trials();
  std::mt19937 random(std::random_device{}());
  auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  int run = 0;
  int writers = 0;
  int lost = 0;
  int doubled = 0;
  int broken = 0;
  for (int trial = 0; trial < trials; ++trial, ++run) {
    const int size = uniform(2000, 40000);
    WriteBoard({{"LISTA", Entries("A", size)}, {"LISTB", Entries("B", 20000)}});
    const std::string list = Host("FILES/LISTA");
    // 0: appenders; 1: a rewriter; 2: an appender and a program at the
    // backup; 3: an appender and a program at the colour list's name.
    const int kind = uniform(0, 3);
    std::vector<std::string> entries;
    const int count = kind == 0 ? uniform(1, 3) : 1;
    for (int i = 0; i < count; ++i) {
      entries.push_back("W" + std::to_string(trial) + "_" + std::to_string(i) + ".ZIP");
    }
    const int other = kind >= 2 ? uniform(0, 1) : -1;  // writes in place or renames over
    SCOPED_TRACE("trial " + std::to_string(trial) + ", kind " + std::to_string(kind) + ", other " +
                 std::to_string(other) + ", " + std::to_string(size) + " entries");
    const Outcome outcome = RunWith([&] {
      ASSERT_TRUE(WaitForFile(list + ".BAK", milliseconds(20000)));
      std::vector<std::thread> threads;
      std::mutex turn;
      for (const std::string& name : entries) {
        const milliseconds start(uniform(0, 20));
        const milliseconds delay(uniform(0, 100));
        const int pieces = uniform(1, 4);
        const milliseconds pause(uniform(0, 20));
        threads.emplace_back([=, &turn] {
          std::this_thread::sleep_for(start);
          const int fd = OpenList(list, kind == 1);
          if (kind == 1) {
            RewriteWithEntry(fd, Entry(name, 77), delay);
          } else {
            AppendEntry(fd, Entry(name, 77), delay, pieces, pause, &turn);
          }
        });
      }
      if (other >= 0) {
        std::this_thread::sleep_for(milliseconds(uniform(0, 5)));
        const std::string target = kind == 2 ? list + ".BAK" : list + "G";
        const std::string bytes = kind == 2 ? Entries("JUNK", 40) : "The sysop's notes\r\n";
        if (other == 0) {
          const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          if (fd >= 0) {
            WriteAll(fd, bytes);
            ::close(fd);
          }
        } else {
          const std::string made = target + ".OTHER";
          const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          if (fd >= 0) {
            WriteAll(fd, bytes);
            ::close(fd);
            ::rename(made.c_str(), target.c_str());
          }
        }
      }
      for (std::thread& thread : threads) thread.join();
    });
    EXPECT_TRUE(outcome.status == 0 || (kind == 3 && outcome.status == 3))
        << outcome.status << " " << outcome.err;
    const std::string after = board_.Read("FILES/LISTA");
    const std::string backup = board_.Read("FILES/LISTA.BAK");
    for (const std::string& name : entries) {
      ++writers;
      const int in_list = Occurrences(after, name + " ");
      const int in_backup = Occurrences(backup, name + " ");
      if (in_list == 0 && in_backup == 0) ++lost;
      if (in_list > 1 || (in_list == 0 && in_backup > 1)) ++doubled;
      EXPECT_TRUE(in_list == 1 || (in_list == 0 && in_backup == 1))
          << name << ": " << in_list << " in the list, " << in_backup << " in its backup";
    }
    const std::string broken_line = BrokenLine(after);
    if (!broken_line.empty()) ++broken;
    EXPECT_EQ(broken_line, "");
    EXPECT_EQ(Occurrences(after, "JUNK"), 0);
    EXPECT_EQ(Occurrences(after, "A" + std::to_string(size - 1) + ".ZIP "), 1);
    ExpectNoTemporaryFile();
    if (HasFailure()) {
      ++run;
      break;
    }
  }
  std::cout << "[   SOAK   ] " << run << " trials, " << writers << " entries written, " << lost
            << " lost, " << doubled << " twice, " << broken << " lists with broken lines\n";
}

}  // namespace
}  // namespace zorvi
