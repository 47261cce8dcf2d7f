// A file-size limit (ulimit -f) acts like a full disk: the real binary is not
// killed by SIGXFSZ, its write fails, and the run ends as a full disk says.
#include <gtest/gtest.h>

#include <string>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"

namespace zorvi {
namespace {

// One area whose index names one list of the given number of entries; its
// uploads list is missing.
void MakeBoard(const BoardDir& board, int entries) {
  board.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n");
  board.Write("AREAS.DAT", AreaRecordBytes("Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"));
  board.Write("utils/dir.idx", IndexRecord("UTILS\\DOS", "DOS Tools"));
  std::string list;
  for (int i = 0; i < entries; ++i) {
    const std::string size = std::to_string(1000 + i);
    list += Pad("F" + std::to_string(i) + ".ZIP", 13) + std::string(8 - size.size(), ' ') + size +
            "  03-01-94  A file of the tests\r\n";
  }
  board.Write("utils/dos", list);
}

constexpr int kEntries = 2000;

struct Sizes {
  std::size_t list = 0;
  std::size_t plain = 0;
  std::size_t colour = 0;
};

Sizes CleanSizes() {
  BoardDir board;
  MakeBoard(board, kEntries);
  Sizes sizes;
  sizes.list = board.Read("utils/dos").size();
  EXPECT_EQ(board.Run({"ZORVI.CFG"}).status, 0);
  sizes.plain = board.Read("utils/dos").size();
  sizes.colour = board.Read("utils/DOSG").size();
  return sizes;
}

std::string LimitPrefix(std::size_t kilobytes) {
  return "ulimit -f " + std::to_string(kilobytes) + " &&";
}

void ExpectNoTemporaryFile(const BoardDir& board) {
  for (const std::string& file : board.Files()) {
    EXPECT_EQ(file.find(".zorvi-new"), std::string::npos) << file;
  }
}

TEST(FileSizeLimitTest, AColourListBeyondTheLimitIsAFullDiskAndTheListKeepsItsContent) {
  const Sizes sizes = CleanSizes();
  // The colour list is written in 64 KiB blocks; the limit lets the backup and
  // the whole plain list through but stops a colour block before the plain
  // list is closed.
  const std::size_t limit_kb = (std::max(sizes.list, sizes.plain) + 1023) / 1024;
  ASSERT_GT(sizes.colour / 65536 * 65536, limit_kb * 1024) << "the board is too small";

  BoardDir board;
  MakeBoard(board, kEntries);
  const std::string old_list = board.Read("utils/dos");
  const ProcessResult result = board.Run({"ZORVI.CFG"}, ".", LimitPrefix(limit_kb));
  EXPECT_EQ(result.status, 1) << result.out << result.err;
  EXPECT_EQ(result.out.substr(0, 24), "\nDisk full in module ZOR") << result.out;
  EXPECT_NE(result.err.find("utils/DOSG"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("file too large"), std::string::npos) << result.err;
  EXPECT_TRUE(board.Read("utils/dos") == old_list);
  EXPECT_FALSE(board.Exists("utils/DOSG"));
  EXPECT_TRUE(board.Read("utils/DOS.BAK") == old_list);
  ExpectNoTemporaryFile(board);
}

TEST(FileSizeLimitTest, ALimitBelowTheListFailsTheBackupAndLeavesTheListUntouched) {
  BoardDir board;
  MakeBoard(board, kEntries);
  const std::string old_list = board.Read("utils/dos");
  const std::size_t limit_kb = old_list.size() / 1024 - 1;
  const ProcessResult result = board.Run({"ZORVI.CFG"}, ".", LimitPrefix(limit_kb));
  EXPECT_EQ(result.status, 3) << result.out << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("left untouched"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("file too large"), std::string::npos) << result.err;
  EXPECT_TRUE(board.Read("utils/dos") == old_list);
  EXPECT_FALSE(board.Exists("utils/DOSG"));
  ExpectNoTemporaryFile(board);
}

}  // namespace
}  // namespace zorvi
