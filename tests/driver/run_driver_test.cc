// The whole run on an in-memory board: which lists are regenerated, in which
// order, and how the run ends.
#include "driver/run_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "driver/fatal_stop.h"
#include "testing/appending_file_system.h"
#include "testing/board_bytes.h"
#include "testing/captured_streams.h"
#include "testing/faulty_file_system.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

class RunDriverTest : public ::testing::Test {
 protected:
  RunDriverTest() {
    fs_.AddDirectory("/board");
    fs_.SetCurrentDirectory("/board");
  }

  void Board(const std::string& flags, const std::vector<AreaLines>& areas) {
    fs_.AddFile("/board/ZORVI.CFG",
                "; test board\r\nTest Board\r\nunused\r\nAREAS.DAT\r\nSCAN:" + flags + "\r\n");
    fs_.AddFile("/board/AREAS.DAT", AreaFile(areas));
  }

  int RunZorvi(std::string config = "ZORVI.CFG") {
    run_ = std::make_unique<zorvi::Run>(Host{fs_, clock_, streams_, &interrupt_},
                                        DriveMap{{'C', "/board"}}, config);
    return RunDriver(*run_);
  }

  std::vector<std::string> Lines(const std::string& path) { return CrLfLines(fs_.Contents(path)); }

  MemoryFileSystem fs_;
  FixedClock clock_;
  CapturedStreams streams_;
  volatile std::sig_atomic_t interrupt_ = 0;
  std::unique_ptr<zorvi::Run> run_;
};

TEST_F(RunDriverTest, RegeneratesTheListsOfSelectedAreasThenTheirUploads) {
  Board("X.X", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"},
                {"Games", "GAMES\\UPLOADS", "GAMES\\DIR.IDX"},
                {"Comm", "COMM\\UPLOADS", "COMM\\DIR.IDX"}});
  fs_.AddFile("/board/UTILS/DIR.IDX",
              IndexRecord("UTILS\\DOS", "DOS Tools") + IndexRecord("UTILS\\MISSING", "Gone"));
  fs_.AddFile("/board/UTILS/DOS", Entry("A.ZIP", 1000));
  fs_.AddFile("/board/UTILS/UPLOADS", Entry("NEW.ZIP", 2000));
  fs_.AddFile("/board/GAMES/DIR.IDX", IndexRecord("GAMES\\GAMES", "Games"));
  fs_.AddFile("/board/GAMES/GAMES", Entry("G.ZIP", 3000));
  fs_.AddFile("/board/COMM/DIR.IDX", IndexRecord("COMM\\TERM", "Terminals"));
  fs_.AddFile("/board/COMM/TERM", Entry("T.ZIP", 4000));

  EXPECT_EQ(RunZorvi(), kExitNormal) << streams_.ErrText();
  for (const char* list : {"UTILS/DOS", "UTILS/UPLOADS", "COMM/TERM"}) {
    const std::string path = std::string("/board/") + list;
    EXPECT_TRUE(fs_.Exists(path + ".BAK")) << list;
    EXPECT_TRUE(fs_.Exists(path + "G")) << list;
    EXPECT_EQ(Lines(path).size(), 15u) << list;  // 14 header lines and the entry
  }
  EXPECT_FALSE(fs_.Exists("/board/UTILS/MISSING"));
  EXPECT_FALSE(fs_.Exists("/board/GAMES/GAMES.BAK"));
  EXPECT_EQ(fs_.Contents("/board/GAMES/GAMES"), Entry("G.ZIP", 3000));
  // The last selected area's pairs stay in the work file.
  EXPECT_EQ(fs_.Contents("/board/DIR.TEM"),
            Pad("COMM\\TERM", 30) + "\r\n" + Pad("Terminals", 34) + "\r\n");
  EXPECT_EQ(Lines("/board/UTILS/UPLOADS")[3].find("Utilities Recent Uploads") != std::string::npos,
            true);
  // The normal end clears the text area in light grey on black.
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(run_->console.RowText(row), std::string(80, ' ')) << row;
  }
  EXPECT_EQ(run_->console.At(20, 1).attribute, 0x07);
  EXPECT_EQ(streams_.out(), "");
  EXPECT_EQ(fs_.OpenHandles(), 0);
}

TEST_F(RunDriverTest, EachHeaderShowsOnlyItsOwnListsTotals) {
  Board("X", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}});
  fs_.AddFile("/board/UTILS/DIR.IDX", IndexRecord("UTILS\\ONE", "One") +
                                          IndexRecord("UTILS\\NONE", "Missing") +
                                          IndexRecord("UTILS\\TWO", "Two"));
  fs_.AddFile("/board/UTILS/ONE", Entry("A.ZIP", 1000) + Entry("B.ZIP", 2000));
  fs_.AddFile("/board/UTILS/TWO", Entry("C.ZIP", 5000));
  ASSERT_EQ(RunZorvi(), kExitNormal) << streams_.ErrText();
  EXPECT_NE(Lines("/board/UTILS/ONE")[8].find("Total Files:           2 "), std::string::npos)
      << Lines("/board/UTILS/ONE")[8];
  EXPECT_NE(Lines("/board/UTILS/TWO")[8].find("Total Files:           1 "), std::string::npos)
      << Lines("/board/UTILS/TWO")[8];
  EXPECT_NE(Lines("/board/UTILS/TWO")[9].find("        5000 "), std::string::npos)
      << Lines("/board/UTILS/TWO")[9];
}

TEST_F(RunDriverTest, AnAreaWithoutListJobsStillGetsItsUploadsAndTheRunGoesOn) {
  Board("XX", {{"Empty  ", "EMPTY\\UPLOADS", "EMPTY\\DIR.IDX"},
               {"Next", "NEXT\\UPLOADS", "NEXT\\DIR.IDX"}});
  fs_.AddDirectory("/board/EMPTY");  // its index is missing
  fs_.AddFile("/board/EMPTY/UPLOADS", Entry("U.ZIP", 10));
  fs_.AddFile("/board/NEXT/DIR.IDX", "");
  fs_.AddFile("/board/NEXT/UPLOADS", Entry("N.ZIP", 20));
  // The missing index is named, and its area's lists count as not done.
  ASSERT_EQ(RunZorvi(), kExitListsUntouched) << streams_.ErrText();
  EXPECT_EQ(streams_.err(),
            std::vector<std::string>{
                "zorvi: directory index 'C:\\EMPTY\\DIR.IDX' (/board/EMPTY/DIR.IDX) did not "
                "exist; created empty; area 1 has no lists beside its uploads list; read as the "
                "directory index of area 1 (Empty, line 31 of its record in AREAS.DAT)"});
  EXPECT_EQ(fs_.Contents("/board/EMPTY/DIR.IDX"), "");
  // The description is the area name as read, trailing blanks included.
  EXPECT_NE(Lines("/board/EMPTY/UPLOADS")[3].find("Empty   Recent Uploads"), std::string::npos);
  EXPECT_TRUE(fs_.Exists("/board/NEXT/UPLOADSG"));
  EXPECT_EQ(fs_.Contents("/board/DIR.TEM"), "");
}

TEST_F(RunDriverTest, AListWhoseBackupFailsIsLeftUntouched) {
  Board("X", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}});
  // FILES.TXT + ".BAK" is not a DOS name, so the backup cannot be made.
  fs_.AddFile("/board/UTILS/DIR.IDX",
              IndexRecord("UTILS\\FILES.TXT", "Text") + IndexRecord("UTILS\\GOOD", "Good"));
  fs_.AddFile("/board/UTILS/FILES.TXT", Entry("A.ZIP", 1000));
  fs_.AddFile("/board/UTILS/GOOD", Entry("B.ZIP", 1000));
  EXPECT_EQ(RunZorvi(), kExitListsUntouched);
  EXPECT_EQ(fs_.Contents("/board/UTILS/FILES.TXT"), Entry("A.ZIP", 1000));
  EXPECT_FALSE(fs_.Exists("/board/UTILS/FILES.TXTG"));
  EXPECT_TRUE(fs_.Exists("/board/UTILS/GOODG"));
  ASSERT_EQ(streams_.err().size(), 1u) << streams_.ErrText();
  EXPECT_NE(streams_.err()[0].find("UTILS\\FILES.TXT"), std::string::npos) << streams_.err()[0];
}

// A run ended between the two moves of a replacement (on a host that moves
// an open list aside first) left the list set aside and no file at its
// name: the next run puts it back first, says so, and regenerates it from
// its old content; what the other lists' folder holds set aside goes.
TEST_F(RunDriverTest, AListThatAnEndedRunLeftSetAsideIsPutBackFirst) {
  Board("X", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}});
  fs_.AddFile("/board/UTILS/DIR.IDX",
              IndexRecord("UTILS\\DOS", "DOS Tools") + IndexRecord("UTILS\\GOOD", "Good"));
  fs_.AddFile("/board/UTILS/.DOS.1a2b3c4d.zorvi-new.old", Entry("A.ZIP", 1000));
  fs_.AddFile("/board/UTILS/.DOS.1a2b3c4d.zorvi-new", "half a new list");
  fs_.AddFile("/board/UTILS/GOOD", Entry("B.ZIP", 1000));
  fs_.AddFile("/board/UTILS/GOOD.BAK", "a backup");
  fs_.AddFile("/board/UTILS/.GOOD.BAK.00000001.zorvi-new.old", "an older backup");
  EXPECT_EQ(RunZorvi(), kExitNormal) << streams_.ErrText();
  ASSERT_EQ(streams_.err().size(), 1u) << streams_.ErrText();
  EXPECT_EQ(streams_.err()[0],
            "zorvi: put back /board/UTILS/DOS from .DOS.1a2b3c4d.zorvi-new.old, where a run that "
            "was ended while it replaced the file left it");
  EXPECT_EQ(fs_.Contents("/board/UTILS/DOS.BAK"), Entry("A.ZIP", 1000));
  EXPECT_EQ(Lines("/board/UTILS/DOS").size(), 15u);
  for (const std::string& file : fs_.Files()) {
    EXPECT_EQ(file.find("zorvi-new"), std::string::npos) << file;
  }
}

TEST_F(RunDriverTest, FileNotFoundLandsOnRowTwenty) {
  // The second area's index is on a drive that is not mapped: the run stops
  // there, before its end, to look at the screen.
  Board("XX",
        {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}, {"Second", "UPLOADS", "D:\\DIR.IDX"}});
  fs_.AddFile("/board/UTILS/DIR.IDX", IndexRecord("UTILS\\FILES.TXT", "Text"));
  fs_.AddFile("/board/UTILS/FILES.TXT", Entry("A.ZIP", 1000));
  run_ = std::make_unique<zorvi::Run>(Host{fs_, clock_, streams_, &interrupt_},
                                      DriveMap{{'C', "/board"}}, "ZORVI.CFG");
  EXPECT_EQ(RunDriver(*run_), kExitFatal);
  EXPECT_EQ(run_->console.RowText(20).substr(0, 14), "File Not found");
  EXPECT_EQ(run_->console.At(20, 1).attribute, 0x17);
}

TEST_F(RunDriverTest, AFatalStopWritesItsLineAndKeepsEveryList) {
  Board("XX", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"},
               {"Broken", "BROKEN\\UPLOADS", "NOWHERE\\DIR.IDX"}});
  fs_.AddFile("/board/UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS Tools"));
  fs_.AddFile("/board/UTILS/DOS", Entry("A.ZIP", 1000));
  EXPECT_EQ(RunZorvi(), kExitFatal);
  // Standard output is not a terminal: the line ends in LF, as in a log.
  EXPECT_EQ(streams_.out().substr(0, 48), "\nPath not found in module ZORVI21  at address 01");
  EXPECT_EQ(streams_.out().size(), 1 + 14 + 31 + 9 + 1u) << streams_.out();
  ASSERT_FALSE(streams_.err().empty());
  EXPECT_NE(streams_.err()[0].find("directory index"), std::string::npos) << streams_.ErrText();
  // The first area was finished before the stop.
  EXPECT_TRUE(fs_.Exists("/board/UTILS/DOSG"));
  EXPECT_EQ(streams_.key_waits(), 0);
}

// A stop that meets a list once its backup list was read leaves the list as
// it was, and the report records it so, with what was read of it.
TEST_F(RunDriverTest, AListThatTheStopMeetsIsRecordedUntouchedWithWhatWasRead) {
  Board("X", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}});
  fs_.AddFile("/board/UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS Tools"));
  const std::string list = Entry("A.ZIP", 1000) + Entry("B.ZIP", 2000) + Entry("C.ZIP", 3000);
  fs_.AddFile("/board/UTILS/DOS", list);
  FaultyFileSystem faulty(fs_);
  faulty.FailTemporaryOf(FaultyFileSystem::Op::kWrite, "/board/UTILS/DOS",
                         make_error_code(std::errc::no_space_on_device));
  run_ = std::make_unique<zorvi::Run>(Host{faulty, clock_, streams_, &interrupt_},
                                      DriveMap{{'C', "/board"}}, "ZORVI.CFG");
  run_->report = std::make_unique<RunReport>();
  ASSERT_EQ(RunDriver(*run_), kExitFatal) << streams_.ErrText();
  EXPECT_EQ(fs_.Contents("/board/UTILS/DOS"), list);
  std::vector<ListReport> lists;
  ASSERT_FALSE(run_->report->lists.ForEach({1}, [&](std::size_t, const ListReport& recorded) {
    lists.push_back(recorded);
    return std::error_code();
  }));
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].dos_path, "C:\\UTILS\\DOS");
  EXPECT_EQ(lists[0].outcome, ListOutcome::kUntouched);
  EXPECT_EQ(lists[0].reason, "the run stopped here");
  EXPECT_EQ(lists[0].lines_read, 3);
  EXPECT_FALSE(run_->report->open_list);
}

TEST_F(RunDriverTest, TheKeyPromptWaitsOnlyOnATerminal) {
  CapturedStreams terminal(true);
  run_ = std::make_unique<zorvi::Run>(Host{fs_, clock_, terminal, &interrupt_},
                                      DriveMap{{'C', "/board"}}, "MISSING.CFG");
  EXPECT_EQ(RunDriver(*run_), kExitFatal);
  EXPECT_EQ(terminal.key_waits(), 1);
  EXPECT_NE(terminal.out().find("\r\nHit any key to return to system"), std::string::npos);
}

TEST_F(RunDriverTest, AnInterruptEndsTheRunAndChangesNothing) {
  Board("X", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}});
  fs_.AddFile("/board/UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS Tools"));
  fs_.AddFile("/board/UTILS/DOS", Entry("A.ZIP", 1000));
  interrupt_ = 1;
  EXPECT_EQ(RunZorvi(), kExitInterrupted);
  EXPECT_EQ(streams_.out(), "*Break*\n");
  EXPECT_EQ(fs_.Contents("/board/UTILS/DOS"), Entry("A.ZIP", 1000));
  EXPECT_FALSE(fs_.Exists("/board/DIR.TEM"));
}

// Every path that cannot be opened says where it was read, the host path that
// was tried and, when it is not found, where its drive is. The second area's
// index lies in a directory that does not exist, so every run stops there;
// its name holds an ESC sequence, which the line for standard error defuses.
TEST_F(RunDriverTest, APathThatCannotBeOpenedSaysWhereItWasRead) {
  struct Case {
    std::string name;
    std::function<void(MemoryFileSystem&, FaultyFileSystem&)> fault;
    std::string err;
  };
  auto Unreadable = [](std::string path) {
    return [path](MemoryFileSystem&, FaultyFileSystem& faulty) {
      faulty.FailFile(FaultyFileSystem::Op::kOpenForReading, path,
                      make_error_code(std::errc::permission_denied));
    };
  };
  const Case cases[] = {
      {"area file", [](MemoryFileSystem& fs, FaultyFileSystem&) { fs.Remove("/board/AREAS.DAT"); },
       "zorvi: cannot open area file 'C:\\AREAS.DAT' (/board/AREAS.DAT): no such file; read as "
       "the area file path, counted item 3 of ZORVI.CFG; C: is /board"},
      {"directory index", [](MemoryFileSystem&, FaultyFileSystem&) {},
       "zorvi: cannot open directory index 'C:\\NOWHERE\\DIR.IDX' (/board/NOWHERE/DIR.IDX): no "
       "such directory 'C:\\NOWHERE'; read as the directory index of area 2 (Bro\\x1B[2Jken, line "
       "31 "
       "of its record in AREAS.DAT); C: is /board"},
      // Read first to find every list of the run, before anything changes.
      {"unreadable area file", Unreadable("/board/AREAS.DAT"),
       "zorvi: cannot open area file 'C:\\AREAS.DAT' (/board/AREAS.DAT): permission denied; read "
       "as the area file path, counted item 3 of ZORVI.CFG\n"},
      {"unreadable directory index", Unreadable("/board/UTILS/DIR.IDX"),
       "zorvi: cannot open directory index 'C:\\UTILS\\DIR.IDX' (/board/UTILS/DIR.IDX): "
       "permission denied; read as the directory index of area 1 (Utilities, line 31 of its "
       "record in AREAS.DAT)\n"},
      {"unreadable list", Unreadable("/board/UTILS/DOS"),
       "zorvi: list 'UTILS\\DOS' left untouched: cannot open 'C:\\UTILS\\DOS' (/board/UTILS/DOS): "
       "permission denied; read as list 1 of the directory index UTILS\\DIR.IDX"},
      {"colour list",
       [](MemoryFileSystem&, FaultyFileSystem& faulty) {
         faulty.FailPath(FaultyFileSystem::Op::kCreateNew, "UPLOADSG",
                         make_error_code(std::errc::permission_denied));
       },
       // The temporary name carries the run's token.
       "zorvi-new: permission denied; read as the uploads list of area 1 (Utilities, line 15 of "
       "its record in AREAS.DAT)\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.AddDirectory("/board");
    fs.SetCurrentDirectory("/board");
    SmallBoard()
        .Site("Test Board", "unused")
        .Scan("XX")
        .Area("Utilities  ", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
        .List("UTILS\\DOS", "DOS Tools", Entry("A.ZIP", 1000))
        .Uploads(Entry("B.ZIP", 1000))
        .Area("Bro\x1b[2Jken", "BROKEN\\UPLOADS", "NOWHERE\\DIR.IDX")
        .WriteTo(fs);
    FaultyFileSystem faulty(fs);
    c.fault(fs, faulty);
    CapturedStreams streams;
    zorvi::Run run(Host{faulty, clock_, streams, &interrupt_}, DriveMap{{'C', "/board"}},
                   "ZORVI.CFG");
    EXPECT_EQ(RunDriver(run), kExitFatal) << c.name << "\n" << streams.ErrText();
    EXPECT_NE(streams.ErrText().find(c.err), std::string::npos) << c.name << "\n"
                                                                << streams.ErrText();
  }
}

// Only an upper-case X selects; a run that selects nothing says so and names
// the item that holds the flags.
TEST_F(RunDriverTest, AConfigurationThatSelectsNoAreaIsNamedOnStandardError) {
  struct Case {
    std::string config;
    std::string warning;  // empty: none
  } cases[] = {
      {"Owl\r\nunused\r\nAREAS.DAT\r\nSCAN:.X\r\n", ""},  // selects Games
      {"Owl\r\nunused\r\nAREAS.DAT\r\nSCAN:x.xx.\r\n",
       "zorvi: no area is selected: the area selection flags are characters 6 to 44 of counted "
       "item 4 of 'ZORVI.CFG', 'SCAN:x.xx.', and only an upper-case X there selects an area"},
      {"Owl\r\nunused\r\nAREAS.DAT\r\nSCAN\r\n",
       "zorvi: no area is selected: the area selection flags are characters 6 to 44 of counted "
       "item 4 of 'ZORVI.CFG', 'SCAN', and only an upper-case X there selects an area"},
      {"Owl\r\nunused\r\nAREAS.DAT\r\n",
       "zorvi: no area is selected: 'ZORVI.CFG' holds no counted item 4, the area selection "
       "flags"},
  };
  for (const Case& c : cases) {
    Board("", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"},
               {"Games", "GAMES\\UPLOADS", "GAMES\\DIR.IDX"}});
    fs_.AddFile("/board/ZORVI.CFG", c.config);
    fs_.AddFile("/board/GAMES/DIR.IDX", "");
    CapturedStreams streams;
    run_ = std::make_unique<zorvi::Run>(Host{fs_, clock_, streams, &interrupt_},
                                        DriveMap{{'C', "/board"}}, "ZORVI.CFG");
    EXPECT_EQ(RunDriver(*run_), kExitNormal) << c.config << streams.ErrText();
    const std::vector<std::string> expected =
        c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning};
    EXPECT_EQ(streams.err(), expected) << c.config;
  }
}

TEST_F(RunDriverTest, ASecondRunRefusesWhileTheFirstHoldsTheBoard) {
  Board("X", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}});
  fs_.AddFile("/board/UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS Tools"));
  fs_.AddFile("/board/UTILS/DOS", Entry("A.ZIP", 1000));
  std::unique_ptr<FileLock> first;
  ASSERT_FALSE(fs_.Lock("/board/ZORVI.LCK", LockMode::kCreate, &first));
  EXPECT_EQ(RunZorvi(), kExitBoardBusy);
  EXPECT_EQ(fs_.Contents("/board/UTILS/DOS"), Entry("A.ZIP", 1000));
  EXPECT_FALSE(fs_.Exists("/board/DIR.TEM"));
  ASSERT_EQ(streams_.err().size(), 1u);
  EXPECT_NE(streams_.err()[0].find("another run holds the board"), std::string::npos);
  first.reset();
  EXPECT_EQ(RunZorvi(), kExitNormal) << streams_.ErrText();
}

TEST_F(RunDriverTest, AListTheBoardChangesIsRegeneratedAgainAndAtLastLeftAlone) {
  struct Case {
    int changes;
    int status;
    bool regenerated;
  };
  for (const Case c : {Case{1, kExitNormal, true}, Case{2, kExitNormal, true},
                       Case{3, kExitListsUntouched, false}, Case{9, kExitListsUntouched, false}}) {
    SCOPED_TRACE(c.changes);
    MemoryFileSystem fs;
    fs.AddDirectory("/board");
    fs.SetCurrentDirectory("/board");
    SmallBoard()
        .Site("Test Board", "unused")
        .Area("Utilities", "", "UTILS\\DIR.IDX")
        .List("UTILS\\DOS", "DOS Tools", Entry("A.ZIP", 1000))
        .WriteTo(fs);
    AppendingFileSystem board(fs, "/board/UTILS/DOS", c.changes);
    CapturedStreams streams;
    zorvi::Run run(Host{board, clock_, streams, &interrupt_}, DriveMap{{'C', "/board"}},
                   "ZORVI.CFG");
    EXPECT_EQ(RunDriver(run), c.status) << streams.ErrText();
    const std::string list = fs.Contents("/board/UTILS/DOS");
    const int appended = std::min(c.changes, 3);
    EXPECT_EQ(board.appended(), appended);
    for (int i = 1; i <= appended; ++i) {
      EXPECT_NE(list.find("UP" + std::to_string(i) + ".ZIP"), std::string::npos) << i;
    }
    if (c.regenerated) {
      // The last attempt saw every entry: they are in the list and counted.
      EXPECT_NE(list.find("Total Files:           " + std::to_string(1 + appended)),
                std::string::npos)
          << list;
      EXPECT_TRUE(fs.Exists("/board/UTILS/DOSG"));
    } else {
      EXPECT_TRUE(list.starts_with(Entry("A.ZIP", 1000))) << "the list was replaced";
      EXPECT_FALSE(fs.Exists("/board/UTILS/DOSG"));
      ASSERT_EQ(streams.err().size(), 1u);
      EXPECT_NE(streams.err()[0].find("changed while it was regenerated, 3 times"),
                std::string::npos)
          << streams.err()[0];
    }
    for (const std::string& file : fs.Files()) {
      EXPECT_FALSE(file.ends_with(".zorvi-new")) << file;
    }
  }
}

}  // namespace
}  // namespace zorvi
