// The findings across the lists on an in-memory board: every list the run
// takes gives its names once, whatever becomes of the list, a check finds
// what the run finds, and an area's directory is compared with its lists
// without a byte written.
#include "driver/board_audit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/exit_status.h"
#include "driver/run.h"
#include "driver/run_driver.h"
#include "env/dry_file_system.h"
#include "testing/appending_file_system.h"
#include "testing/board_bytes.h"
#include "testing/captured_streams.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

// "NAME: list list ..." for each duplicate, "(uploads)" after a file moving in.
std::vector<std::string> Summary(const std::vector<DuplicateReport>& duplicates) {
  std::vector<std::string> rows;
  for (const DuplicateReport& duplicate : duplicates) {
    std::string row = duplicate.name + (duplicate.also_in_uploads_list ? " (uploads):" : ":");
    for (const DuplicatePlace& place : duplicate.places) row += " " + place.list;
    rows.push_back(row);
  }
  return rows;
}

// "kind name" for each entry of the drift.
std::vector<std::string> Summary(const DriftReport& drift) {
  std::vector<std::string> rows;
  for (const DriftEntry& entry : drift.entries) {
    rows.push_back(std::string(DriftKindName(entry.kind)) + " " + entry.name);
  }
  return rows;
}

class BoardAuditTest : public ::testing::Test {
 protected:
  BoardAuditTest() {
    fs_.AddDirectory("/board");
    fs_.SetCurrentDirectory("/board");
  }

  void Board(const std::string& flags, const std::vector<AreaLines>& areas) {
    fs_.AddFile("/board/ZORVI.CFG", "Test Board\r\nunused\r\nAREAS.DAT\r\nSCAN:" + flags + "\r\n");
    fs_.AddFile("/board/AREAS.DAT", AreaFile(areas));
  }

  // A run, or a check, with its report and audit, on fs (the board's own by
  // default); gives the exit status. The run has ended, and let go of its
  // locks, when it returns.
  int RunIt(bool check, FileDirectories directories = {}, FileSystem* fs = nullptr) {
    FileSystem& board = fs != nullptr ? *fs : fs_;
    DryFileSystem dry(board);
    streams_ = CapturedStreams();
    zorvi::Run run(Host{check ? dry : board, clock_, streams_}, DriveMap{{'C', "/board"}},
                   "ZORVI.CFG");
    if (check) run.check = &dry;
    run.report = std::make_unique<RunReport>();
    run.audit = std::make_unique<BoardAudit>(std::move(directories));
    const int status = RunDriver(run);
    report_ = std::move(run.report);
    return status;
  }
  const RunReport& Report() const { return *report_; }

  MemoryFileSystem fs_;
  FixedClock clock_;
  CapturedStreams streams_;
  std::unique_ptr<RunReport> report_;
};

// Two areas that share an uploads list; one list is left untouched before
// it is counted (its colour list's name holds some other file), and still
// names its files.
TEST_F(BoardAuditTest, EveryListTakenGivesItsNamesOnceAndTheCheckFindsWhatTheRunFinds) {
  Board("XX", {{"Utilities", "UP\\UPLOADS", "UTILS\\DIR.IDX"},
               {"Games", "UP\\UPLOADS", "GAMES\\DIR.IDX"}});
  fs_.AddFile("/board/UTILS/DIR.IDX",
              IndexRecord("UTILS\\DOS", "DOS") + IndexRecord("UTILS\\KEPT", "Kept"));
  fs_.AddFile("/board/UTILS/DOS", Entry("A.ZIP", 10) + Entry("NEW.ZIP", 20) +
                                      Entry("GONE.ZIP", 5, "DELETED") + Entry("UNIQUE.ZIP", 1));
  fs_.AddFile("/board/UTILS/KEPT", Entry("a.zip", 11) + Entry("GONE.ZIP", 5));
  fs_.AddFile("/board/UTILS/KEPTG", "notes of the sysop\r\n");
  fs_.AddFile("/board/UP/UPLOADS", Entry("NEW.ZIP", 20));
  fs_.AddFile("/board/GAMES/DIR.IDX", IndexRecord("GAMES\\GAMES", "Games"));
  fs_.AddFile("/board/GAMES/GAMES", Entry("TWICE.ZIP", 7) + Entry("TWICE.ZIP", 7));
  const std::vector<std::string> expected = {
      "A.ZIP: C:\\UTILS\\DOS C:\\UTILS\\KEPT",
      "NEW.ZIP (uploads): C:\\UTILS\\DOS C:\\UP\\UPLOADS",
      "TWICE.ZIP: C:\\GAMES\\GAMES C:\\GAMES\\GAMES",
  };

  EXPECT_EQ(RunIt(true), kExitListsUntouched) << streams_.ErrText();
  EXPECT_EQ(Summary(Report().duplicates), expected);
  EXPECT_TRUE(Report().duplicates[0].sizes_differ);
  EXPECT_EQ(RunIt(false), kExitListsUntouched) << streams_.ErrText();
  EXPECT_EQ(Summary(Report().duplicates), expected);
  // The shared uploads list was taken twice, and regenerated twice.
  std::vector<ListOutcome> outcomes;
  Report().lists.ForEach(Report().AreaNumbers(), [&](std::size_t, const ListReport& list) {
    outcomes.push_back(list.outcome);
    return std::error_code();
  });
  EXPECT_EQ(outcomes.back(), ListOutcome::kRegenerated);
  // Checked after the run, from the new lists: the same.
  EXPECT_EQ(RunIt(true), kExitListsUntouched) << streams_.ErrText();
  EXPECT_EQ(Summary(Report().duplicates), expected);
}

// The board adds an entry to the list while it is regenerated, so the list
// is read again from its start: what the first reading found is not found
// twice.
TEST_F(BoardAuditTest, AListReadAgainIsCountedOnce) {
  struct Case {
    int changes;
    // The entries that the last reading saw, each once; the board adds
    // UP1, UP2, UP3 in turn, after each reading.
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {1, {"missing UP1.ZIP"}},
      {3, {"missing UP1.ZIP", "missing UP2.ZIP"}},  // left untouched after three
  };
  Board("X", {{"Utilities", "UTILS\\UP", "UTILS\\DIR.IDX"}});
  fs_.AddFile("/board/UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS Tools"));
  fs_.AddFile("/board/FILES/A.ZIP", std::string(1000, 'a'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changes);
    fs_.AddFile("/board/UTILS/DOS", Entry("A.ZIP", 1000));
    AppendingFileSystem board(fs_, "/board/UTILS/DOS", c.changes);
    RunIt(false, {{1, "/board/FILES"}}, &board);
    EXPECT_EQ(Summary(Report().duplicates), std::vector<std::string>{});
    ASSERT_EQ(Report().drift.size(), 1u);
    EXPECT_EQ(Summary(Report().drift[0]), c.missing);
  }
}

// Area 1's files lie beside its lists, index and side files; its lists
// give them in any letter case.
void WriteAreaWithItsFiles(MemoryFileSystem& fs) {
  fs.AddFile("/board/UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS"));
  fs.AddFile("/board/UTILS/DOS", Entry("here.zip", 3) + Entry("GONE.ZIP", 4) +
                                     Entry("BIGGER.ZIP", 5) + Entry("TAPE.ZIP", 6, "OFF-LINE"));
  fs.AddFile("/board/UTILS/UPLOADS", Entry("NEW.ZIP", 2));
  fs.AddFile("/board/UTILS/DOS.BAK", "an old backup\r\n");
  fs.AddFile("/board/UTILS/HERE.ZIP", "abc");
  fs.AddFile("/board/UTILS/bigger.zip", "abcdef");
  fs.AddFile("/board/UTILS/New.Zip", "ab");
  fs.AddFile("/board/UTILS/STRAY.ARJ", "abcd");
  fs.AddFile("/board/UTILS/file_id.diz", "about it");
  fs.AddFile("/board/UTILS/.hidden", "");
  fs.AddDirectory("/board/UTILS/OLD");
}

TEST_F(BoardAuditTest, AnAreasDirectoryIsComparedWithItsListsAndNothingIsWritten) {
  Board("X", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}});
  WriteAreaWithItsFiles(fs_);
  const std::vector<std::string> before = fs_.Files();
  const std::vector<std::string> expected = {
      "missing GONE.ZIP",
      "size-differs BIGGER.ZIP",
      "not-listed STRAY.ARJ",
  };
  // As a DOS path through the drives, in any letter case, and as a host path.
  for (const char* directory : {"c:\\utils", "/board/UTILS", "utils"}) {
    SCOPED_TRACE(directory);
    EXPECT_EQ(RunIt(true, {{1, directory}}), kExitNormal) << streams_.ErrText();
    ASSERT_EQ(Report().drift.size(), 1u);
    const DriftReport& drift = Report().drift[0];
    EXPECT_EQ(drift.error, "");
    EXPECT_EQ(drift.host_path, "/board/UTILS");
    EXPECT_EQ(Summary(drift), expected);
    EXPECT_EQ(drift.files, 4);  // HERE.ZIP, bigger.zip, New.Zip, STRAY.ARJ
    // DOS, DOS.BAK, UPLOADS, DIR.IDX, file_id.diz and .hidden, and the
    // DOSG, UPLOADS.BAK and UPLOADSG that the check holds as a run writes them.
    EXPECT_EQ(drift.passed_over, 9);
    EXPECT_EQ(fs_.Files(), before);
  }
  // The run finds the same, after its lists are in place.
  EXPECT_EQ(RunIt(false, {{1, "C:\\UTILS"}}), kExitNormal) << streams_.ErrText();
  EXPECT_EQ(Summary(Report().drift[0]), expected);
  EXPECT_EQ(Report().drift[0].passed_over, 9);
  EXPECT_EQ(Report().drift[0].entries[1].file, "bigger.zip");
  EXPECT_EQ(Report().drift[0].entries[1].file_size, 6);
}

TEST_F(BoardAuditTest, ADirectoryThatCannotBeReadIsNamedAndTheStatusIsThree) {
  Board("X.", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}, {"Other", "", ""}});
  WriteAreaWithItsFiles(fs_);
  struct Case {
    FileDirectories directories;
    std::string error;
  };
  const Case cases[] = {
      {{{1, "/board/NONE"}}, "no such directory"},
      {{{1, "C:\\UTILS\\DOS"}}, "it is not a directory"},
      {{{1, "D:\\FILES"}}, "drive D: is not mapped"},
      {{{2, "/board/UTILS"}}, "the run takes no area 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    for (const bool check : {true, false}) {
      const std::vector<std::string> before = fs_.Files();
      EXPECT_EQ(RunIt(check, c.directories), kExitListsUntouched);
      ASSERT_EQ(Report().drift.size(), 1u);
      EXPECT_NE(Report().drift[0].error.find(c.error), std::string::npos)
          << Report().drift[0].error;
      EXPECT_TRUE(Report().drift[0].entries.empty());
      if (check) {
        EXPECT_EQ(streams_.err(), std::vector<std::string>{});  // the printout names it
        EXPECT_EQ(fs_.Files(), before);
      } else {
        ASSERT_EQ(streams_.err().size(), 1u);
        EXPECT_NE(streams_.err()[0].find(
                      "cannot compare area " + std::to_string(c.directories.begin()->first) +
                      " with the directory '" + c.directories.begin()->second + "': " + c.error),
                  std::string::npos)
            << streams_.err()[0];
      }
    }
  }
}

// A run that stops on the way compares no directory, and says so; its
// exit status is the stop's.
TEST_F(BoardAuditTest, ARunThatStopsComparesNoDirectoryAndSaysSo) {
  Board("XX", {{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}});
  // The area file ends inside the second record, after area 1 was taken.
  fs_.AddFile("/board/AREAS.DAT", fs_.Contents("/board/AREAS.DAT") + "Games\r\n");
  WriteAreaWithItsFiles(fs_);
  for (const bool check : {true, false}) {
    EXPECT_EQ(RunIt(check, {{1, "/board/UTILS"}}), kExitFatal);
    ASSERT_EQ(Report().drift.size(), 1u);
    EXPECT_EQ(Report().drift[0].error, "the run stopped before its end");
    EXPECT_TRUE(Report().drift[0].entries.empty());
  }
}

}  // namespace
}  // namespace zorvi
