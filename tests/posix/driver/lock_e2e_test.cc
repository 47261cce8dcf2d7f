// The board lock end to end: a second run on a board that a first run holds
// (through flock(1)), and a lock that cannot be made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/small_board.h"
#include "testing/windows_lock_holder.h"

namespace zorvi {
namespace {

// One area whose index names one list, UTILS\DOS.
void WriteOneListBoard(const BoardDir& board) {
  SmallBoard()
      .Area("Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
      .List("UTILS\\DOS", "DOS Tools", Entry("A.ZIP", 1000))
      .WriteTo(board);
}

TEST(LockEndToEndTest, ASecondRunOnTheBoardExitsWithSeventyFive) {
  BoardDir board;
  WriteOneListBoard(board);
  // flock(1) holds the lock file while it runs zorvi, as a first run would.
  ProcessResult second = board.Run({"ZORVI.CFG"}, ".", "flock ZORVI.LCK");
  EXPECT_EQ(second.status, 75) << second.err;
  EXPECT_NE(second.err.find("another run holds the board"), std::string::npos) << second.err;
  EXPECT_EQ(board.Read("UTILS/DOS"), Entry("A.ZIP", 1000));
  EXPECT_FALSE(board.Exists("DIR.TEM"));
  EXPECT_EQ(board.Run({"ZORVI.CFG"}).status, 0);
}

// A run of the Windows build holds the board (under Wine, or over Samba):
// the Linux run refuses as it refuses a Linux run, and leaves the lock
// file to its holder.
TEST(LockEndToEndTest, ARunOfTheWindowsBuildHoldsTheBoardToo) {
  BoardDir board;
  WriteOneListBoard(board);
  WindowsLockHolder windows((board.root() / "ZORVI.LCK").string());
  ASSERT_TRUE(windows.held());
  ProcessResult second = board.Run({"ZORVI.CFG"});
  EXPECT_EQ(second.status, 75) << second.err;
  EXPECT_EQ(board.Read("UTILS/DOS"), Entry("A.ZIP", 1000));
  EXPECT_TRUE(board.Exists("ZORVI.LCK"));
  EXPECT_EQ(board.Run({"--check", "ZORVI.CFG"}).status, 75);
}

// In a board directory the run may not write in, the lock file cannot be
// made for want of permission, and that is the reason given (it read "no such
// file"); the run stops before anything changes. Run without root's rights,
// which would make the file anyway.
TEST(LockEndToEndTest, ALockFileThatCannotBeMadeGivesTheRealReason) {
  BoardDir board;
  SmallBoard().Area("Utils", "UPLOADS", "DIR.IDX").Listed("DOS", "DOS Tools").WriteTo(board);
  std::filesystem::permissions(board.root(),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  const std::string unprivileged =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  const ProcessResult result = board.Run({"ZORVI.CFG"}, ".", unprivileged);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("zorvi: cannot take the lock file " + board.root().string() +
                            "/ZORVI.LCK: permission denied; nothing was changed\n"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(board.Exists("ZORVI.LCK"));
}

}  // namespace
}  // namespace zorvi
