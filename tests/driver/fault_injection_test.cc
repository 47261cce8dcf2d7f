// Faults at every step of a whole run: a test board of two areas and four
// lists is run once cleanly through the fault-injecting file system, which
// records every read and write; then a fault is walked over each of them (a
// failing write, a disk that fills up inside a write, a failing read). Each
// faulted run must end as the error table says, name the file on standard
// error, leave every list and colour list with its old bytes or its complete
// new bytes, leave the backups as far as the run got, and leave no temporary
// file; a later clean run must then finish the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "driver/fatal_stop.h"
#include "driver/run.h"
#include "driver/run_driver.h"
#include "lists/header.h"
#include "testing/board_bytes.h"
#include "testing/captured_streams.h"
#include "testing/faulty_file_system.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"
#include "testing/small_board.h"
#include "web/site_pages.h"
#include "web/whats_new.h"

namespace zorvi {
namespace {

using Op = FaultyFileSystem::Op;
using Snapshot = std::map<std::string, std::string>;

const std::vector<std::string> kLists = {"/board/UTILS/DOS", "/board/UTILS/UPLOADS",
                                         "/board/GAMES/ARCADE", "/board/GAMES/UPLOADS"};

// The work file after the first area.
const std::string kFirstWorkFile = Pad("UTILS\\DOS", 30) + "\r\n" + Pad("DOS Tools", 34) + "\r\n";

// Two areas, four lists. The first list is large enough to be read and
// written in several blocks, and has an old colour list and an old backup.
void BuildBoard(MemoryFileSystem& fs) {
  fs.AddDirectory("/board");
  fs.SetCurrentDirectory("/board");
  SmallBoard()
      .Comment("; test board")
      .Site("Test Board", "unused")
      .Scan("XX")
      .Area("Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
      .Listed("UTILS\\DOS", "DOS Tools")
      .Uploads(Entry("NEW.ZIP", 2000))
      .Area("Games", "GAMES\\UPLOADS", "GAMES\\DIR.IDX")
      .List("GAMES\\ARCADE", "Arcade games",
            Entry("PAC.ZIP", 3000) + Entry("GONE.ZIP", 10, "DELETED") +
                Entry("TAPE.ZIP", 20, "OFFLINE"))
      .Uploads(Entry("G.ZIP", 4000))
      // An earlier colour list begins as every colour list does.
      .File("UTILS/DOSG", std::string(ColourListStart()) + "old colour list\r\n")
      .File("UTILS/DOS.BAK", "old backup\r\n")
      .WriteTo(fs);
  std::string big = "Old header line\r\n";
  for (int i = 0; i < 2500; ++i) {
    big += Entry("F" + std::to_string(i) + ".ZIP", 1000 + i);
    if (i % 7 == 0) big += "                        a continuation line\r\n";
  }
  fs.AddFile("/board/UTILS/DOS", big, {600000000, 0});
}

Snapshot Take(const MemoryFileSystem& fs) {
  Snapshot files;
  for (const std::string& path : fs.Files()) files[path] = fs.Contents(path);
  return files;
}

struct Outcome {
  int status = -1;
  std::string out;
  std::vector<std::string> err;
  Snapshot files;
  int open_handles = 0;
};

Outcome RunOn(MemoryFileSystem& fs, FileSystem& through) {
  FixedClock clock;
  CapturedStreams streams;
  volatile std::sig_atomic_t interrupt = 0;
  Outcome outcome;
  {
    Run run(Host{through, clock, streams, &interrupt}, DriveMap{{'C', "/board"}}, "ZORVI.CFG");
    outcome.status = RunDriver(run);
  }
  outcome.out = streams.out();
  outcome.err = streams.err();
  outcome.files = Take(fs);
  outcome.open_handles = fs.OpenHandles();
  return outcome;
}

bool EndsWith(std::string_view text, std::string_view end) { return text.ends_with(end); }

// The file a detail line names for a call: a temporary file
// (".NAME.TOKEN.zorvi-new") stands for its target.
std::string Named(const std::string& path) {
  constexpr std::string_view kSuffix = ".zorvi-new";
  if (!EndsWith(path, kSuffix)) return path;
  const std::size_t slash = path.rfind('/');
  std::string name = path.substr(slash + 2, path.size() - slash - 2 - kSuffix.size());
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return path.substr(0, slash + 1) + name;
}

// No temporary file of a run is left among the files.
void ExpectNoTemporaryFile(const Snapshot& files, const std::string& when) {
  for (const auto& [path, bytes] : files) {
    EXPECT_FALSE(EndsWith(path, ".zorvi-new")) << when << ": left " << path;
  }
}

bool HasTemporaryOf(const Snapshot& files, const std::string& target) {
  for (const auto& [path, bytes] : files) {
    if (EndsWith(path, ".zorvi-new") && Named(path) == target) return true;
  }
  return false;
}

std::string DosName(const std::string& list) {
  std::string name = list.substr(std::string("/board/").size());
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

// One fault to walk: the failing call (by its place in the clean run's log),
// how it is made, and what the error says.
struct Fault {
  std::string name;
  std::size_t failing_call;  // index into the clean log
  Op op;
  int nth = 0;
  std::uint64_t space_limit = 0;  // when nth is 0
  std::error_code error;
  std::string message;  // the fatal-stop message
  std::string reason;   // the host's words in the detail line
};

class FaultInjectionTest : public ::testing::Test {
 protected:
  FaultInjectionTest() {
    BuildBoard(clean_fs_);
    before_ = Take(clean_fs_);
    FaultyFileSystem counting(clean_fs_);
    const Outcome clean = RunOn(clean_fs_, counting);
    EXPECT_EQ(clean.status, kExitNormal);
    clean_ = clean.files;
    log_ = counting.Log();
  }

  std::vector<Fault> Faults() const {
    std::vector<Fault> faults;
    std::uint64_t written = 0;
    for (std::size_t i = 0; i < log_.size(); ++i) {
      const FaultyFileSystem::Call& call = log_[i];
      const std::string where = " #" + std::to_string(call.number) + " on " + call.path;
      if (call.op == Op::kWrite) {
        faults.push_back({"write" + where, i, Op::kWrite, call.number, 0,
                          make_error_code(std::errc::no_space_on_device), "Disk full",
                          "no space left on the disk"});
        faults.push_back({"write (I/O error)" + where, i, Op::kWrite, call.number, 0,
                          make_error_code(std::errc::io_error), "Device I/O error",
                          "input/output error"});
        // A disk that fills up inside a backup copy stays full, so the run
        // stops at its next write; FailNth covers the copy's own failure.
        const bool backup = EndsWith(Named(call.path), ".BAK");
        for (std::uint64_t inside : {std::uint64_t{0}, call.size / 2, call.size - 1}) {
          if (backup) break;
          faults.push_back({"space " + std::to_string(written + inside) + where,
                            i,
                            Op::kWrite,
                            0,
                            written + inside,
                            {},
                            "Disk full",
                            "no space left on the disk"});
        }
        written += call.size;
      } else if (call.op == Op::kRead) {
        faults.push_back({"read" + where, i, Op::kRead, call.number, 0,
                          make_error_code(std::errc::io_error), "Device I/O error",
                          "input/output error"});
      }
    }
    return faults;
  }

  // The list whose backup copy the call belongs to, or empty.
  static std::string BackupCopyOf(const FaultyFileSystem::Call& call) {
    if (call.op == Op::kWrite && EndsWith(Named(call.path), ".BAK")) {
      const std::string backup = Named(call.path);
      return backup.substr(0, backup.size() - 4);
    }
    for (const std::string& list : kLists) {
      if (call.op == Op::kRead && call.path == list) return list;
    }
    return "";
  }

  bool CleanDidBefore(Op op, const std::string& path, std::size_t index) const {
    for (std::size_t i = 0; i < index; ++i) {
      if (log_[i].op == op && log_[i].path == path) return true;
    }
    return false;
  }

  // A file's bytes before the run; nullopt when it was absent.
  std::optional<std::string> Old(const std::string& path) const {
    auto it = before_.find(path);
    if (it == before_.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> New(const std::string& path) const { return clean_.at(path); }

  static void ExpectFile(const Outcome& got, const std::string& path,
                         const std::optional<std::string>& want, const std::string& name) {
    auto it = got.files.find(path);
    if (!want) {
      EXPECT_EQ(it, got.files.end()) << name << ": " << path << " should be absent";
      return;
    }
    ASSERT_NE(it, got.files.end()) << name << ": " << path << " is missing";
    EXPECT_TRUE(it->second == *want) << name << ": " << path << " holds " << it->second.size()
                                     << " bytes, expected " << want->size();
  }

  // The lines of standard error that name a fault: those that say which
  // lines a regenerated list dropped above its first entry line, and which
  // lists a stop came after, are about what went well.
  static std::vector<std::string> FaultLines(const std::vector<std::string>& err) {
    std::vector<std::string> lines;
    for (const std::string& line : err) {
      if (line.find(" above its first entry line ") == std::string::npos &&
          !line.starts_with("zorvi: before the stop, ")) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  void Check(const Fault& fault, const Outcome& unfiltered) const {
    Outcome got = unfiltered;
    got.err = FaultLines(unfiltered.err);
    const FaultyFileSystem::Call& failing = log_[fault.failing_call];
    const std::string& name = fault.name;
    const std::string copy_of = BackupCopyOf(failing);
    EXPECT_EQ(got.open_handles, 0) << name;
    for (const auto& [path, bytes] : got.files) {
      EXPECT_FALSE(EndsWith(path, ".zorvi-new")) << name << ": left " << path;
      EXPECT_TRUE(before_.count(path) || clean_.count(path)) << name << ": made " << path;
    }
    std::string err;
    for (const std::string& line : got.err) err += line + "\n";

    if (!copy_of.empty()) {
      // The backup copy failed: that list is left untouched, the run goes on.
      EXPECT_EQ(got.status, kExitListsUntouched) << name << "\n" << got.out << err;
      EXPECT_EQ(got.out, "") << name;
      ASSERT_EQ(got.err.size(), 1u) << name << "\n" << err;
      EXPECT_NE(got.err[0].find("list '" + DosName(copy_of) + "' left untouched"),
                std::string::npos)
          << name << ": " << got.err[0];
      EXPECT_NE(got.err[0].find(fault.reason), std::string::npos) << name << ": " << got.err[0];
      for (const std::string& list : kLists) {
        const bool failed = list == copy_of;
        ExpectFile(got, list, failed ? Old(list) : New(list), name);
        ExpectFile(got, list + "G", failed ? Old(list + "G") : New(list + "G"), name);
        if (!failed) ExpectFile(got, list + ".BAK", New(list + ".BAK"), name);
      }
      // The copy replaces the old backup only when complete.
      ExpectFile(got, copy_of + ".BAK", Old(copy_of + ".BAK"), name);
      ExpectFile(got, "/board/DIR.TEM", New("/board/DIR.TEM"), name);
      return;
    }

    EXPECT_EQ(got.status, kExitFatal) << name << "\n" << err;
    const std::string line = "\n" + fault.message + " in module ZORVI21  at address ";
    EXPECT_EQ(got.out.substr(0, line.size()), line) << name << ": " << got.out;
    ASSERT_EQ(got.err.size(), 1u) << name << "\n" << err;
    EXPECT_NE(got.err[0].find("(" + Named(failing.path) + ")"), std::string::npos)
        << name << ": " << got.err[0];
    EXPECT_NE(got.err[0].find(fault.reason), std::string::npos) << name << ": " << got.err[0];
    // Whatever the clean run had replaced before this step is new, the rest old.
    for (const std::string& list : kLists) {
      for (const std::string& target : {list, list + "G"}) {
        const bool replaced = CleanDidBefore(Op::kRename, target, fault.failing_call);
        ExpectFile(got, target, replaced ? New(target) : Old(target), name);
      }
      const std::string backup = list + ".BAK";
      const bool copied = CleanDidBefore(Op::kRename, backup, fault.failing_call);
      ExpectFile(got, backup, copied ? New(backup) : Old(backup), name);
    }
    auto work = got.files.find("/board/DIR.TEM");
    if (work != got.files.end()) {
      EXPECT_TRUE(work->second == kFirstWorkFile || work->second == clean_.at("/board/DIR.TEM"))
          << name << ": the work file holds " << work->second;
    }
  }

  void CheckLaterRunFinishes(MemoryFileSystem& fs, const std::string& name) const {
    FaultyFileSystem plain(fs);
    const Outcome again = RunOn(fs, plain);
    EXPECT_EQ(again.status, kExitNormal) << name;
    for (const std::string& list : kLists) {
      EXPECT_TRUE(again.files.at(list) == clean_.at(list)) << name << ": later run, " << list;
      EXPECT_TRUE(again.files.at(list + "G") == clean_.at(list + "G"))
          << name << ": later run, " << list << "G";
    }
    ExpectNoTemporaryFile(again.files, name + ", the later run");
  }

  MemoryFileSystem clean_fs_;
  Snapshot before_;
  Snapshot clean_;
  std::vector<FaultyFileSystem::Call> log_;
};

TEST_F(FaultInjectionTest, TheCleanRunReadsAndWritesInSeveralBlocks) {
  int writes = 0;
  int reads = 0;
  std::set<std::string> written;
  for (const FaultyFileSystem::Call& call : log_) {
    writes += call.op == Op::kWrite;
    reads += call.op == Op::kRead;
    if (call.op == Op::kWrite) written.insert(Named(call.path));
  }
  // Every list, colour list and backup, and the work file.
  EXPECT_EQ(written.size(), 13u);
  EXPECT_GT(writes, 14);
  EXPECT_GT(reads, 20);
  for (const std::string& list : kLists) {
    EXPECT_TRUE(clean_.at(list + ".BAK") == *Old(list)) << list;
    EXPECT_TRUE(clean_.at(list) != *Old(list)) << list;
  }
}

TEST_F(FaultInjectionTest, EveryFaultLeavesEachListOldOrWhollyNew) {
  const std::vector<Fault> faults = Faults();
  ASSERT_GT(faults.size(), 50u);
  for (const Fault& fault : faults) {
    MemoryFileSystem fs;
    BuildBoard(fs);
    FaultyFileSystem faulty(fs);
    if (fault.nth > 0) {
      faulty.FailNth(fault.op, fault.nth, fault.error);
    } else {
      faulty.SetSpaceLimit(fault.space_limit);
    }
    const Outcome got = RunOn(fs, faulty);
    EXPECT_EQ(faulty.Fired(), 1) << fault.name;
    Check(fault, got);
    CheckLaterRunFinishes(fs, fault.name);
    if (HasFailure()) break;  // one fault's story is enough to read
  }
}

// Files and directories that cannot be read or written, and single host
// operations that fail. The in-memory file system keeps the permission bits
// even for root, and the wrapper fails the rest, so these hold for every user.
TEST_F(FaultInjectionTest, PermissionsAndFailingOperationsNeverLoseAList) {
  const std::error_code denied = make_error_code(std::errc::permission_denied);
  struct Case {
    std::string name;
    std::function<void(MemoryFileSystem&, FaultyFileSystem&)> make;
    int status;
    std::string message;  // the fatal-stop message; empty for exit 3
    std::string named;    // the host path the standard-error line names
    std::string reason;
    // Per list in run order: N new, O old, P plain list new but colour list old.
    std::string lists;
  };
  const Case cases[] = {
      {"read-only list",
       [](MemoryFileSystem& fs, FaultyFileSystem&) { fs.SetReadOnly("/board/GAMES/ARCADE"); },
       kExitFatal, "Path/File access error", "/board/GAMES/ARCADE", "it is read-only (mode 0444)",
       "NNOO"},
      {"read-only colour list",
       [](MemoryFileSystem& fs, FaultyFileSystem&) { fs.SetReadOnly("/board/UTILS/DOSG"); },
       kExitFatal, "Path/File access error", "/board/UTILS/DOSG", "it is read-only (mode 0444)",
       "OOOO"},
      {"list directory that cannot be written",
       [](MemoryFileSystem& fs, FaultyFileSystem&) { fs.SetReadOnly("/board/GAMES"); },
       kExitListsUntouched, "", "/board/GAMES/ARCADE.BAK", "permission denied", "NNOO"},
      {"read-only old backup",
       [](MemoryFileSystem& fs, FaultyFileSystem&) { fs.SetReadOnly("/board/UTILS/DOS.BAK"); },
       kExitListsUntouched, "", "/board/UTILS/DOS.BAK", "it is read-only (mode 0444)", "ONNN"},
      {"unreadable configuration",
       [&](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailFile(Op::kOpenForReading, "/board/ZORVI.CFG", denied);
       },
       kExitFatal, "Path/File access error", "/board/ZORVI.CFG", "permission denied", "OOOO"},
      {"unreadable area file",
       [&](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailFile(Op::kOpenForReading, "/board/AREAS.DAT", denied);
       },
       kExitFatal, "Path/File access error", "/board/AREAS.DAT", "permission denied", "OOOO"},
      {"unreadable index of the second area",
       [&](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailFile(Op::kOpenForReading, "/board/GAMES/DIR.IDX", denied);
       },
       // Found in the first pass over the indexes, before any list changes.
       kExitFatal, "Path/File access error", "/board/GAMES/DIR.IDX", "permission denied", "OOOO"},
      {"unreadable list",
       [&](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailFile(Op::kOpenForReading, "/board/GAMES/ARCADE", denied);
       },
       kExitListsUntouched, "", "/board/GAMES/ARCADE", "permission denied", "NNON"},
      {"unreadable backup",
       [&](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailFile(Op::kOpenForReading, "/board/UTILS/UPLOADS.BAK", denied);
       },
       kExitFatal, "Path/File access error", "/board/UTILS/UPLOADS.BAK", "permission denied",
       "NOOO"},
      {"temporary file cannot be made",
       [&](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailTemporaryOf(Op::kCreateNew, "/board/GAMES/ARCADEG", denied);
       },
       kExitFatal, "Path/File access error", "/board/GAMES/ARCADEG", "permission denied", "NNOO"},
      {"colour list cannot be replaced",
       [&](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailFile(Op::kRename, "/board/UTILS/UPLOADSG", denied);
       },
       kExitFatal, "Path/File access error", "/board/UTILS/UPLOADSG", "permission denied", "NPOO"},
      {"permissions cannot be copied",
       [&](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailTemporaryOf(Op::kCopyPermissions, "/board/UTILS/DOS",
                                make_error_code(std::errc::operation_not_permitted));
       },
       kExitFatal, "Path/File access error", "/board/UTILS/DOS", "operation not permitted", "OOOO"},
      {"closing the last colour list fails",
       [&](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailTemporaryOf(Op::kClose, "/board/GAMES/UPLOADSG",
                                make_error_code(std::errc::io_error));
       },
       // Both new lists are complete before either replaces its file.
       kExitFatal, "Device I/O error", "/board/GAMES/UPLOADSG", "input/output error", "NNNO"},
      {"backup time cannot be set",
       [&](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailTemporaryOf(Op::kSetModified, "/board/GAMES/ARCADE.BAK",
                                make_error_code(std::errc::operation_not_permitted));
       },
       kExitListsUntouched, "", "/board/GAMES/ARCADE.BAK", "operation not permitted", "NNON"},
      {"old backup cannot be removed",
       [&](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailFile(Op::kRemove, "/board/UTILS/DOS.BAK", denied);
       },
       kExitNormal, "", "", "", "NNNN"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    BuildBoard(fs);
    FaultyFileSystem faulty(fs);
    c.make(fs, faulty);
    const Outcome got = RunOn(fs, faulty);
    std::string err;
    for (const std::string& line : got.err) err += line + "\n";
    EXPECT_EQ(got.status, c.status) << c.name << "\n" << got.out << err;
    if (c.message.empty()) {
      EXPECT_EQ(got.out, "") << c.name;
    } else {
      const std::string line = "\n" + c.message + " in module ZORVI21  at address ";
      EXPECT_EQ(got.out.substr(0, line.size()), line) << c.name << ": " << got.out;
    }
    if (!c.named.empty()) {
      EXPECT_NE(err.find("(" + c.named + ")"), std::string::npos) << c.name << ": " << err;
      EXPECT_NE(err.find(c.reason), std::string::npos) << c.name << ": " << err;
    }
    if (c.status == kExitListsUntouched) {
      EXPECT_NE(err.find("left untouched"), std::string::npos) << c.name << ": " << err;
    }
    EXPECT_EQ(got.open_handles, 0) << c.name;
    for (std::size_t i = 0; i < kLists.size(); ++i) {
      const std::string& list = kLists[i];
      const char state = c.lists[i];
      ExpectFile(got, list, state == 'O' ? Old(list) : New(list), c.name);
      ExpectFile(got, list + "G", state == 'N' ? New(list + "G") : Old(list + "G"), c.name);
      // A list that was replaced was backed up first; the backup holds the old list.
      if (state != 'O') ExpectFile(got, list + ".BAK", New(list + ".BAK"), c.name);
    }
    ExpectNoTemporaryFile(got.files, c.name);
  }
}

// A temporary file that a stopped run could not remove is taken away by the
// next run that replaces the same list, and by nothing else.
TEST_F(FaultInjectionTest, ALeftoverTemporaryFileGoesWithTheNextRun) {
  MemoryFileSystem fs;
  BuildBoard(fs);
  fs.AddFile("/board/UTILS/.OTHER.zorvi-new", "not ours to remove");
  {
    FaultyFileSystem faulty(fs);
    faulty.FailPath(Op::kRemove, ".zorvi-new", make_error_code(std::errc::permission_denied));
    faulty.FailFile(Op::kRename, "/board/GAMES/ARCADEG", make_error_code(std::errc::io_error));
    const Outcome got = RunOn(fs, faulty);
    EXPECT_EQ(got.status, kExitFatal);
    EXPECT_TRUE(HasTemporaryOf(got.files, "/board/GAMES/ARCADEG"));
    ExpectFile(got, "/board/GAMES/ARCADEG", Old("/board/GAMES/ARCADEG"), "stopped run");
  }
  FaultyFileSystem plain(fs);
  const Outcome again = RunOn(fs, plain);
  EXPECT_EQ(again.status, kExitNormal);
  EXPECT_FALSE(HasTemporaryOf(again.files, "/board/GAMES/ARCADEG"));
  EXPECT_EQ(again.files.at("/board/UTILS/.OTHER.zorvi-new"), "not ours to remove");
  ExpectFile(again, "/board/GAMES/ARCADEG", New("/board/GAMES/ARCADEG"), "later run");
}

// The same walk over what a run keeps of what is new: a board with web pages
// and a ledger of first sightings from an earlier run gets one new entry;
// then every call of the next run on the ledger, the new-files page, the
// feed, the list of new files and their scratch file fails in turn, is met
// by an interrupt, or is the moment the run is killed. The ledger and each
// of those files must then hold their old bytes or their complete new
// bytes, and a later run must finish the job.
class WhatsNewFaultTest : public ::testing::Test {
 protected:
  static constexpr LocalTime kEarlier = {1991, 3, 6, 21, 0, 0, 0};
  static constexpr LocalTime kNow = {1991, 3, 7, 21, 4, 55, 0};
  static inline const std::vector<std::string> kKept = {
      "/web/.zorvi-seen", "/web/new.html", "/web/new.atom", "/board/NEWFILES", "/board/NEWFILES.G"};

  WhatsNewFaultTest() {
    BuildBoard(fs_);
    fs_.AddDirectory("/web");
    FaultyFileSystem plain(fs_);
    EXPECT_EQ(RunWithPages(fs_, plain, kEarlier).status, kExitNormal);
    fs_.AddFile("/board/UTILS/DOS", fs_.Contents("/board/UTILS/DOS") + Entry("FRESH.ZIP", 77));
    before_ = Take(fs_);
    MemoryFileSystem clean = Copy(before_);
    FaultyFileSystem counting(clean);
    EXPECT_EQ(RunWithPages(clean, counting, kNow).status, kExitNormal);
    clean_ = Take(clean);
    log_ = counting.Log();
  }

  // A board as a snapshot holds it, as a killed run leaves it: no lock is
  // held any more.
  static MemoryFileSystem Copy(const Snapshot& files) {
    MemoryFileSystem fs;
    BuildBoard(fs);
    fs.AddDirectory("/web");
    for (const std::string& path : fs.Files()) {
      if (!files.contains(path)) fs.Remove(path);
    }
    for (const auto& [path, bytes] : files) fs.AddFile(path, bytes);
    return fs;
  }

  static Outcome RunWithPages(MemoryFileSystem& fs, FaultyFileSystem& through, LocalTime now,
                              volatile std::sig_atomic_t* interrupt = nullptr) {
    FixedClock clock(now);
    CapturedStreams streams;
    volatile std::sig_atomic_t none = 0;
    Outcome outcome;
    {
      zorvi::Run run(Host{through, clock, streams, interrupt != nullptr ? interrupt : &none},
                     DriveMap{{'C', "/board"}}, "ZORVI.CFG");
      SitePages pages(run.paths, "/web");
      run.pages = &pages;
      WhatsNew whats_new(pages, run.paths, {14, "", "C:\\NEWFILES"});
      run.whats_new = &whats_new;
      outcome.status = RunDriver(run);
    }
    outcome.out = streams.out();
    outcome.err = streams.err();
    outcome.files = Take(fs);
    outcome.open_handles = fs.OpenHandles();
    return outcome;
  }

  // Whether the call at this place of the clean run's log is one on the
  // files of what is new, or reads a list back once it is in place.
  bool OnWhatIsNew(std::size_t index) const {
    const FaultyFileSystem::Call& call = log_[index];
    const std::string named = Named(call.path);
    if (named.starts_with("/web/.zorvi-") || named == "/web/new.html" || named == "/web/new.atom" ||
        named.starts_with("/board/NEWFILES")) {
      return true;
    }
    const bool list = std::find(kLists.begin(), kLists.end(), call.path) != kLists.end();
    return list && (call.op == Op::kOpenForReading || call.op == Op::kRead) &&
           std::any_of(log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(index),
                       [&](const FaultyFileSystem::Call& earlier) {
                         return earlier.op == Op::kRename && earlier.path == call.path;
                       });
  }

  // Every kept file and every list holds its old or its complete new bytes.
  void ExpectOldOrNew(const Snapshot& files, const std::string& what) const {
    std::vector<std::string> paths = kKept;
    for (const std::string& list : kLists) {
      paths.push_back(list);
      paths.push_back(list + "G");
    }
    for (const std::string& path : paths) {
      const auto got = files.find(path);
      const auto old = before_.find(path);
      const auto complete = clean_.find(path);
      const bool is_old = old == before_.end() ? got == files.end()
                                               : got != files.end() && got->second == old->second;
      const bool is_new = got != files.end() && got->second == complete->second;
      EXPECT_TRUE(is_old || is_new) << what << ": " << path << " is neither old nor new";
    }
  }

  void ExpectALaterRunFinishes(MemoryFileSystem& fs, const std::string& what) const {
    FaultyFileSystem plain(fs);
    const Outcome again = RunWithPages(fs, plain, kNow);
    EXPECT_EQ(again.status, kExitNormal) << what;
    ExpectNoTemporaryFile(again.files, what + ", the later run");
    for (const std::string& path : kKept) {
      EXPECT_TRUE(again.files.at(path) == clean_.at(path)) << what << ": later run, " << path;
    }
  }

  MemoryFileSystem fs_;
  Snapshot before_;
  Snapshot clean_;
  std::vector<FaultyFileSystem::Call> log_;
};

TEST_F(WhatsNewFaultTest, TheCleanRunReplacesTheLedgerInSeveralBlocks) {
  int ledger_writes = 0;
  for (const FaultyFileSystem::Call& call : log_) {
    ledger_writes += call.op == Op::kWrite && Named(call.path) == "/web/.zorvi-seen";
  }
  EXPECT_GT(ledger_writes, 1);
  EXPECT_NE(clean_.at("/web/.zorvi-seen"), before_.at("/web/.zorvi-seen"));
  const std::string& ledger = clean_.at("/web/.zorvi-seen");
  const std::size_t fresh = ledger.find("new\t1991-03-07T21:04:55+00:00\tFRESH.ZIP\t77\n");
  ASSERT_NE(fresh, std::string::npos) << ledger;
  // In the section of its list.
  const std::size_t list = ledger.rfind("list\t", fresh);
  EXPECT_EQ(ledger.substr(list, ledger.find('\n', list) - list),
            "list\t1991-03-06T21:00:00+00:00\t1\tC:\\UTILS\\DOS");
  EXPECT_NE(clean_.at("/web/new.html").find("FRESH.ZIP"), std::string::npos);
  EXPECT_NE(clean_.at("/board/NEWFILES").find("FRESH.ZIP"), std::string::npos);
}

TEST_F(WhatsNewFaultTest, EveryFaultLeavesTheLedgerAndWhatIsMadeOfItOldOrNew) {
  int walked = 0;
  for (std::size_t i = 0; i < log_.size(); ++i) {
    const FaultyFileSystem::Call& call = log_[i];
    if (!OnWhatIsNew(i)) continue;
    ++walked;
    const std::string what = "call " + std::to_string(i) + " #" + std::to_string(call.number) +
                             " of op " + std::to_string(static_cast<int>(call.op)) + " on " +
                             call.path;
    MemoryFileSystem fs = Copy(before_);
    FaultyFileSystem faulty(fs);
    faulty.FailNth(call.op, call.number, make_error_code(std::errc::io_error));
    const Outcome got = RunWithPages(fs, faulty, kNow);
    EXPECT_EQ(faulty.Fired(), 1) << what;
    EXPECT_EQ(got.open_handles, 0) << what;
    // A failing list for callers stops the run as a failing list does; any
    // other is named and the run goes on.
    if (got.status != kExitNormal) {
      EXPECT_TRUE(got.status == kExitFatal || got.status == kExitListsUntouched)
          << what << ": " << got.status;
      EXPECT_FALSE(got.err.empty()) << what;
    }
    ExpectOldOrNew(got.files, what);
    // A temporary file that cannot be removed stays for the next run.
    for (const auto& [path, bytes] : got.files) {
      EXPECT_TRUE(call.op == Op::kRemove || !EndsWith(path, ".zorvi-new"))
          << what << ": left " << path;
    }
    ExpectALaterRunFinishes(fs, what);
    if (HasFailure()) return;
  }
  EXPECT_GT(walked, 20);
}

TEST_F(WhatsNewFaultTest, AnInterruptOrAKillAtAnyStepLeavesTheLedgerOldOrNew) {
  for (std::size_t i = 0; i < log_.size(); ++i) {
    if (!OnWhatIsNew(i)) continue;
    const std::string what = "call " + std::to_string(i) + " on " + log_[i].path;
    {
      MemoryFileSystem fs = Copy(before_);
      FaultyFileSystem faulty(fs);
      volatile std::sig_atomic_t interrupt = 0;
      faulty.AtCall(i, [&interrupt] { interrupt = 1; });
      const Outcome got = RunWithPages(fs, faulty, kNow, &interrupt);
      // Met at the run's next check, unless none comes after the call.
      EXPECT_TRUE(got.status == kExitInterrupted || got.status == kExitNormal)
          << "interrupt at " << what << ": " << got.status;
      ExpectOldOrNew(got.files, "interrupt at " + what);
      ExpectNoTemporaryFile(got.files, "interrupt at " + what);
      ExpectALaterRunFinishes(fs, "interrupt at " + what);
    }
    {
      MemoryFileSystem fs = Copy(before_);
      FaultyFileSystem faulty(fs);
      Snapshot killed;
      faulty.AtCall(i, [&] { killed = Take(fs); });
      RunWithPages(fs, faulty, kNow);
      ASSERT_FALSE(killed.empty()) << what;
      ExpectOldOrNew(killed, "kill at " + what);
      MemoryFileSystem after = Copy(killed);
      ExpectALaterRunFinishes(after, "kill at " + what);
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace zorvi
