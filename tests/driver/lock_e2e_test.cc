// A second run on a board that a first run holds, through flock(1).
#include <gtest/gtest.h>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"

namespace zorvi {
namespace {

TEST(LockEndToEndTest, ASecondRunOnTheBoardExitsWithSeventyFive) {
  BoardDir board;
  board.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n");
  board.Write("AREAS.DAT", AreaFile({{"Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}}));
  board.Write("UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS Tools"));
  board.Write("UTILS/DOS", Entry("A.ZIP", 1000));
  // flock(1) holds the lock file while it runs zorvi, as a first run would.
  ProcessResult second = board.Run({"ZORVI.CFG"}, ".", "flock ZORVI.LCK");
  EXPECT_EQ(second.status, 75) << second.err;
  EXPECT_NE(second.err.find("another run holds the board"), std::string::npos) << second.err;
  EXPECT_EQ(board.Read("UTILS/DOS"), Entry("A.ZIP", 1000));
  EXPECT_FALSE(board.Exists("DIR.TEM"));
  EXPECT_EQ(board.Run({"ZORVI.CFG"}).status, 0);
}

}  // namespace
}  // namespace zorvi
