// The run beside a board that writes its lists, on an in-memory board whose
// file system does what another program would at a chosen moment: hold the
// list open for writing, write through a handle opened just before the new
// list took the name, change the backup list or the colour list's name.
// Every entry the board writes ends up in the list once, and nothing another
// program put in place is replaced unjudged.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dosfs/output_file.h"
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

namespace zorvi {
namespace {

using Op = FaultyFileSystem::Op;

constexpr char kList[] = "/board/UTILS/DOS";

class LateWritesTest : public ::testing::Test {
 protected:
  LateWritesTest() {
    fs_.AddDirectory("/board");
    fs_.SetCurrentDirectory("/board");
    SmallBoard()
        .Site("Test Board", "unused")
        .Area("Utilities", "", "UTILS\\DIR.IDX")
        .List("UTILS\\DOS", "DOS Tools", Entries("A", 40))
        .WriteTo(fs_);
  }

  int RunZorvi() {
    zorvi::Run run(Host{faulty_, clock_, streams_, &interrupt_}, DriveMap{{'C', "/board"}},
                   "ZORVI.CFG");
    return RunDriver(run);
  }

  // Runs action before the nth call of op on path, or on a temporary file
  // of path's when temporary is set.
  void At(Op op, const std::string& path, int nth, std::function<void()> action,
          bool temporary = false) {
    faulty_.OnCall(op, [=, seen = 0](const std::string& called) mutable {
      const std::size_t slash = path.rfind('/') + 1;
      const bool hit = temporary
                           ? called.compare(0, slash, path, 0, slash) == 0 &&
                                 OutputFile::IsTemporaryFor(std::string_view(called).substr(slash),
                                                            std::string_view(path).substr(slash))
                           : called == path;
      if (hit && ++seen == nth) action();
    });
  }
  // Runs action before the board's nth look (a lease) at the old list once
  // the new list has taken its name: the run then watches the old file.
  void AfterTheReplacement(int look, std::function<void()> action) {
    At(
        Op::kRemove, kList, 1, [this] { replaced_ = true; }, true);
    faulty_.OnCall(Op::kLease, [=, this, seen = 0](const std::string& called) mutable {
      if (replaced_ && called == kList && ++seen == look) action();
    });
  }

  // A handle of the board's on a file, as it opens one for an upload.
  std::unique_ptr<WritableFile> OpenForAppending(const std::string& path) {
    std::unique_ptr<WritableFile> file;
    EXPECT_FALSE(fs_.OpenForAppending(path, &file));
    return file;
  }

  std::string Err() const { return streams_.ErrText(); }
  std::string List() const { return fs_.Contents(kList); }
  int OnlineFiles() const { return zorvi::OnlineFiles(List()); }
  void ExpectNoTemporaryFile() const {
    for (const std::string& file : fs_.Files()) {
      EXPECT_FALSE(file.ends_with(".zorvi-new")) << "left " << file;
    }
  }

  MemoryFileSystem fs_;
  FaultyFileSystem faulty_{fs_};
  FixedClock clock_;
  CapturedStreams streams_;
  volatile std::sig_atomic_t interrupt_ = 0;
  bool replaced_ = false;
};

// The board holds the list open for writing while the run would replace it
// (a caller typing a description), and writes its entry a while later.
TEST_F(LateWritesTest, AListHeldOpenForWritingIsReplacedOnlyOnceItIsClosed) {
  std::unique_ptr<WritableFile> board = OpenForAppending(kList);
  At(Op::kLease, kList, 3, [&] {
    ASSERT_FALSE(board->Write(Entry("LATE.ZIP", 7)));
    ASSERT_FALSE(board->Close());
  });
  EXPECT_EQ(RunZorvi(), kExitNormal) << Err();
  EXPECT_EQ(Occurrences(List(), "LATE.ZIP "), 1);
  EXPECT_EQ(OnlineFiles(), 41);
  EXPECT_GT(clock_.MonotonicMilliseconds(), 0) << "the run did not wait";
  ExpectNoTemporaryFile();
  EXPECT_EQ(fs_.OpenHandles(), 0);
}

TEST_F(LateWritesTest, AListHeldOpenForWritingPastEveryWaitIsLeftUntouched) {
  std::unique_ptr<WritableFile> board = OpenForAppending(kList);
  EXPECT_EQ(RunZorvi(), kExitListsUntouched) << Err();
  EXPECT_EQ(List(), Entries("A", 40));
  EXPECT_FALSE(fs_.Exists("/board/UTILS/DOSG"));
  ASSERT_EQ(streams_.err().size(), 1u) << Err();
  EXPECT_NE(streams_.err()[0].find("another program held it open for writing, 3 times"),
            std::string::npos)
      << Err();
  // Three waits of five seconds each, on the test's clock.
  EXPECT_GE(clock_.MonotonicMilliseconds(), 15000);
  ExpectNoTemporaryFile();
  ASSERT_FALSE(board->Close());
}

// A handle that reached the old list as the new one took its name: whatever
// the board then writes through it, in one write, in pieces or as a whole
// new list, is in the list once, and counted.
TEST_F(LateWritesTest, WritesThatReachTheOldListAsItIsReplacedAreRegeneratedIntoIt) {
  struct Case {
    const char* name;
    bool rewrite;  // the board writes the whole list again, one entry more
    int pieces;
  };
  const Case cases[] = {
      {"an append in one write", false, 1},
      {"an append in four pieces", false, 4},
      {"a rewrite in place", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs_.AddFile(kList, Entries("A", 40));
    faulty_.Reset();
    replaced_ = false;
    std::unique_ptr<WritableFile> board;
    // Just before the new list takes the name, the board opens the list.
    At(Op::kRename, kList, 1, [&] {
      if (c.rewrite) {
        ASSERT_FALSE(fs_.OpenForWriting(kList, true, &board));
      } else {
        board = OpenForAppending(kList);
      }
    });
    // It writes while the run watches the old file, after one look.
    AfterTheReplacement(2, [&] {
      const std::string entry = Entry("LATE.ZIP", 7);
      if (c.rewrite) {
        ASSERT_FALSE(board->Write(Entries("A", 40)));
      }
      for (int piece = 0; piece < c.pieces; ++piece) {
        const std::size_t size = entry.size() / c.pieces + 1;
        ASSERT_FALSE(board->Write(entry.substr(piece * size, size)));
      }
      ASSERT_FALSE(board->Close());
    });
    EXPECT_EQ(RunZorvi(), kExitNormal) << Err();
    const std::string list = List();
    EXPECT_EQ(Occurrences(list, "LATE.ZIP "), 1) << list;
    EXPECT_EQ(Occurrences(list, "A39.ZIP "), 1) << list;
    EXPECT_EQ(Occurrences(list, "\r\n"), 14 + 41) << "whole lines only";
    EXPECT_EQ(OnlineFiles(), 41);
    ExpectNoTemporaryFile();
    EXPECT_EQ(fs_.OpenHandles(), 0);
  }
}

// A late write to the old list and an upload added to the new one meanwhile:
// both are kept, once each.
TEST_F(LateWritesTest, ALateWriteAndAnEntryAddedToTheNewListAreBothKept) {
  std::unique_ptr<WritableFile> late;
  At(Op::kRename, kList, 1, [&] { late = OpenForAppending(kList); });
  AfterTheReplacement(2, [&] {
    std::unique_ptr<WritableFile> upload = OpenForAppending(kList);
    ASSERT_FALSE(upload->Write(Entry("NEW.ZIP", 8)));
    ASSERT_FALSE(upload->Close());
    ASSERT_FALSE(late->Write(Entry("LATE.ZIP", 7)));
    ASSERT_FALSE(late->Close());
  });
  EXPECT_EQ(RunZorvi(), kExitNormal) << Err();
  EXPECT_EQ(Occurrences(List(), "LATE.ZIP "), 1);
  EXPECT_EQ(Occurrences(List(), "NEW.ZIP "), 1);
  EXPECT_EQ(OnlineFiles(), 42);
}

// Where no lease can be had, a write that is there when the run looks right
// after the replacement is regenerated into the list just the same.
TEST_F(LateWritesTest, WithoutLeasesAWriteMadeBeforeTheRunLooksIsKept) {
  fs_.SetLeases(false);
  std::unique_ptr<WritableFile> board;
  At(Op::kRename, kList, 1, [&] { board = OpenForAppending(kList); });
  // The replaced file's temporary name goes just before the run looks.
  At(
      Op::kRemove, kList, 1,
      [&] {
        ASSERT_FALSE(board->Write(Entry("LATE.ZIP", 7)));
        ASSERT_FALSE(board->Close());
      },
      true);
  EXPECT_EQ(RunZorvi(), kExitNormal) << Err();
  EXPECT_EQ(Occurrences(List(), "LATE.ZIP "), 1);
  EXPECT_EQ(OnlineFiles(), 41);
}

// Another program rewrites the backup list, or puts another file at its
// name, while the run reads it: the list is regenerated again from a new
// backup, with every entry, and the operator hears of it.
TEST_F(LateWritesTest, ABackupChangedWhileItIsReadRegeneratesTheListAgain) {
  struct Case {
    const char* name;
    std::function<void(MemoryFileSystem&)> change;
  };
  const Case cases[] = {
      {"rewritten in place",
       [](MemoryFileSystem& fs) {
         std::unique_ptr<WritableFile> file;
         ASSERT_FALSE(fs.OpenForWriting("/board/UTILS/DOS.BAK", true, &file));
         ASSERT_FALSE(file->Write(std::string(40000, 'X')));
         ASSERT_FALSE(file->Close());
       }},
      {"rewritten with other entries",
       [](MemoryFileSystem& fs) {
         std::unique_ptr<WritableFile> file;
         ASSERT_FALSE(fs.OpenForWriting("/board/UTILS/DOS.BAK", true, &file));
         ASSERT_FALSE(file->Write(Entries("OTHER", 5)));
         ASSERT_FALSE(file->Close());
       }},
      {"renamed over",
       [](MemoryFileSystem& fs) {
         fs.AddFile("/board/UTILS/OTHER", Entries("OTHER", 5));
         ASSERT_FALSE(
             fs.Rename("/board/UTILS/OTHER", "/board/UTILS/DOS.BAK", RenameMode::kReplace));
       }},
  };
  struct Moment {
    const char* name;
    Op op;
    int nth;
  };
  const Moment moments[] = {
      {"as it takes its name, before the run opens it", Op::kOpenForReading, 1},
      {"while it is counted", Op::kRead, 1},
      {"while it is rewritten", Op::kRead, 2},
  };
  for (const Case& c : cases) {
    for (const Moment& moment : moments) {
      SCOPED_TRACE(std::string(c.name) + ", " + moment.name);
      fs_.AddFile(kList, Entries("A", 40));
      faulty_.Reset();
      streams_ = CapturedStreams();
      At(moment.op, "/board/UTILS/DOS.BAK", moment.nth, [&] { c.change(fs_); });
      EXPECT_EQ(RunZorvi(), kExitNormal) << Err();
      EXPECT_EQ(OnlineFiles(), 40);
      EXPECT_EQ(Occurrences(List(), "OTHER"), 0);
      EXPECT_EQ(Occurrences(List(), "A39.ZIP "), 1);
      EXPECT_EQ(fs_.Contents("/board/UTILS/DOS.BAK"), Entries("A", 40));
      ASSERT_EQ(streams_.err().size(), 1u) << Err();
      EXPECT_NE(streams_.err()[0].find("'C:\\UTILS\\DOS.BAK' (/board/UTILS/DOS.BAK) was changed "
                                       "by another program"),
                std::string::npos)
          << Err();
      ExpectNoTemporaryFile();
    }
  }
}

// A file that another program puts at the colour list's name while the list
// is regenerated, or one it holds open for writing there, is kept: the list
// is regenerated, its colour list is not, and the operator hears of it.
TEST_F(LateWritesTest, TheColourListsNameIsJudgedWhenTheNewColourListTakesIt) {
  struct Case {
    const char* name;
    bool hold;  // the program holds the old colour list open; else it writes its own file
    std::string reason;
  };
  const Case cases[] = {
      {"a file written there", false, "holds some other file, which is kept"},
      {"a colour list held open for writing", true, "is open for writing in another program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs_.AddFile(kList, Entries("A", 40));
    const std::string old_colour = std::string(ColourListStart()) + "an earlier colour list\r\n";
    fs_.AddFile("/board/UTILS/DOSG", old_colour);
    faulty_.Reset();
    streams_ = CapturedStreams();
    std::unique_ptr<WritableFile> other;
    At(
        Op::kWrite, "/board/UTILS/DOSG", 1,
        [&] {
          if (c.hold) {
            other = OpenForAppending("/board/UTILS/DOSG");
          } else {
            fs_.AddFile("/board/UTILS/DOSG", "The sysop's notes\r\n");
          }
        },
        true);
    EXPECT_EQ(RunZorvi(), kExitListsUntouched) << Err();
    EXPECT_EQ(fs_.Contents("/board/UTILS/DOSG"), c.hold ? old_colour : "The sysop's notes\r\n");
    EXPECT_EQ(OnlineFiles(), 40) << "the list itself is regenerated";
    ASSERT_EQ(streams_.err().size(), 1u) << Err();
    EXPECT_NE(streams_.err()[0].find("list 'UTILS\\DOS' was regenerated, but its colour list "
                                     "'C:\\UTILS\\DOSG' (/board/UTILS/DOSG) " +
                                     c.reason),
              std::string::npos)
        << Err();
    ExpectNoTemporaryFile();
    if (other) {
      ASSERT_FALSE(other->Close());
    }
  }
}

}  // namespace
}  // namespace zorvi
