// The builder of small boards writes exactly the bytes a test would write by
// hand, at the host paths its DOS paths name.
#include "testing/small_board.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

TEST(SmallBoardTest, WritesTheConfigurationAreaFileIndexesAndListsByteForByte) {
  const SmallBoard board = SmallBoard()
                               .Comment("; test board")
                               .Site("Test Board", "unused")
                               .Scan("X.X")
                               .Area("Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
                               .List("UTILS\\DOS", "DOS Tools", "dos\r\n")
                               .Listed("UTILS\\GONE", "Gone")
                               .Uploads("up\r\n")
                               .Area("Empty", "", "EMPTY\\DIR.IDX")
                               .Index("")
                               .Area("No index", "NONE\\UPLOADS", "NONE\\DIR.IDX")
                               .File("UTILS/A.ZIP", "zip");
  const Files expected = {
      {"ZORVI.CFG", "; test board\r\nTest Board\r\nunused\r\nAREAS.DAT\r\nSCAN:X.X\r\n"},
      {"AREAS.DAT", AreaFile({{"Utilities", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"},
                              {"Empty", "", "EMPTY\\DIR.IDX"},
                              {"No index", "NONE\\UPLOADS", "NONE\\DIR.IDX"}})},
      {"UTILS/DIR.IDX",
       IndexRecord("UTILS\\DOS", "DOS Tools") + IndexRecord("UTILS\\GONE", "Gone")},
      {"UTILS/DOS", "dos\r\n"},
      {"UTILS/UPLOADS", "up\r\n"},
      {"EMPTY/DIR.IDX", ""},
      {"UTILS/A.ZIP", "zip"},
  };
  EXPECT_EQ(board.Files(), expected);

  // The in-memory file system and a real directory get the same files.
  MemoryFileSystem fs;
  board.WriteTo(fs, "/b");
  BoardDir dir;
  board.WriteTo(dir, "sub");
  for (const auto& [path, bytes] : expected) {
    EXPECT_EQ(fs.Contents("/b/" + path), bytes) << path;
    EXPECT_EQ(dir.Read("sub/" + path), bytes) << path;
  }
  EXPECT_EQ(dir.Files().size(), expected.size());
}

TEST(SmallBoardTest, DefaultsAndAConfigurationGivenWhole) {
  EXPECT_EQ(SmallBoard().Files(),
            (Files{{"ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n"}}));
  EXPECT_EQ(SmallBoard().Config("raw").AreaFileAt("CONFIG\\AREAS.DAT").Files(),
            (Files{{"ZORVI.CFG", "raw"}}));
  EXPECT_EQ(
      SmallBoard().AreaFileAt("\\CONFIG\\AREAS.DAT").Area("A", "", "").Files().back(),
      (std::pair<std::string, std::string>{"CONFIG/AREAS.DAT", AreaRecordBytes("A", "", "")}));
}

TEST(SmallBoardTest, HostPathOfADosPath) {
  struct Case {
    const char* dos;
    bool spelt;  // UTILS spelt "utils" on the host
    bool lower;
    const char* host;
  } cases[] = {
      {"UTILS\\DOS", false, false, "UTILS/DOS"},
      {"C:\\UTILS\\DOS", false, false, "UTILS/DOS"},
      {"\\UTILS\\DOS", false, false, "UTILS/DOS"},
      {"C:LIST", false, false, "LIST"},
      {"UTILS\\DOS", true, false, "utils/DOS"},
      {"UTILSX\\DOS", true, false, "UTILSX/DOS"},
      {"UTILS", true, false, "UTILS"},
      {"FILES\\L00001", false, true, "files/l00001"},
      {"UTILS\\DOS", true, true, "utils/dos"},
  };
  for (const Case& c : cases) {
    SmallBoard board;
    if (c.spelt) board.HostFolder("UTILS", "utils");
    if (c.lower) board.LowerCaseHostNames();
    EXPECT_EQ(board.HostPath(c.dos), c.host)
        << c.dos << " spelt " << c.spelt << " lower " << c.lower;
  }
}

}  // namespace
}  // namespace zorvi
