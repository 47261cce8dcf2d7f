// The real binary on boards in temporary directories: the files it leaves,
// byte for byte, its standard output and error, and its exit status.
#include <gtest/gtest.h>

#include <filesystem>

#include "lists/cp437_text.h"
#include "testing/board_bytes.h"
#include "testing/board_dir.h"

namespace zorvi {
namespace {

// Runs the built program on boards in temporary directories and compares the files, the two output
// streams and the exit status with what is expected. Each test makes its own BoardDir, writes the
// input files, calls Run and then reads the results back. Lists pass through WithoutDateLine
// before they are compared, since that line depends on when the run took place. Between them the
// tests cover the exact bytes of one small board, repeated runs on the sample board, the exit
// statuses, names in any letter case and a board that is already locked.
TEST(EndToEndTest, RegeneratesASmallBoardByteForByte) {
  BoardDir board;
  board.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n");
  board.Write("AREAS.DAT", AreaFile({{"Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}}));
  // The index spells the list "Utils\Dos" while the file is utils/dos, and the area file spells
  // the index in capitals, so the run has to match names without regard to case.
  board.Write("utils/dir.idx", IndexRecord("Utils\\Dos", "DOS Tools"));
  const std::string old_list =
      "Free text above the entries\r\n"
      "A.ZIP           12345  03-01-94  First file\r\n"
      "                                | more about it\r\n"
      "short\r\n"
      "B.ZIP            1024  DELETED   Gone file\r\n";
  board.Write("utils/dos", old_list);
  // Taken before the run, because the run replaces the list and its old time is later expected on
  // the backup.
  const auto list_time = std::filesystem::last_write_time(board.root() / "utils/dos");

  ProcessResult result = board.Run({"ZORVI.CFG"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");

  // The totals follow from old_list: A.ZIP is the one file online with 12345 bytes, and B.ZIP is
  // the one deleted with 1024. The free text above the entries is gone, the continuation line is
  // kept, and "short" is moved in by 23 spaces.
  const std::string expected = Cp437(
      "╔═════════════════════════════════════════════════════════════════════════════╗\n"
      "║                                  Owl BBS                                    ║\n"
      "╟─────────────────────────────────────────────────────────────────────────────╢\n"
      "╟──────────────────────────────────DOS Tools──────────────────────────────────╢\n"
      "╟─────────────────────────────────────────────────────────────────────────────╢\n"
      "╟─────────────────────────────────────────────────────────────────────────────╢\n"
      "║                   ONLINE             OFF-LINE              DELETED          ║\n"
      "║ Total Files:           1                    0                    1          ║\n"
      "║ Total Bytes:       12345                    0                 1024          ║\n"
      "╠═══════════╦════════╦═════════╦══════════════════════════════════════════════╣\n"
      "║    FILE   ║ LENGTH ║  DATE   ║   DESCRIPTION                  ZORVI v:2.1   ║\n"
      "╚═══════════╩════════╩═════════╩══════════════════════════════════════════════╝\n"
      " \n"
      "A.ZIP           12345  03-01-94  First file\n"
      "                                | more about it\n"
      "                       short\n"
      "B.ZIP            1024  DELETED   Gone file\n");
  EXPECT_EQ(WithoutDateLine(board.Read("utils/dos")), expected);
  EXPECT_EQ(board.Read("utils/DOS.BAK"), old_list);
  // The backup keeps the old list's own time, not the time of the run.
  EXPECT_EQ(std::filesystem::last_write_time(board.root() / "utils/DOS.BAK"), list_time);
  const std::vector<std::string> colour = CrLfLines(board.Read("utils/DOSG"));
  // The plain text above has 17 lines without its date line, and the colour list still has that
  // line, which makes 18. The heading therefore fills indexes 0 to 12, the blank line is 13, A.ZIP
  // is 14 and "short" is 16.
  ASSERT_EQ(colour.size(), 18u);
  EXPECT_EQ(colour[14],
            "\x1b[33;40mA.ZIP        \x1b[31;40m   12345 \x1b[35;40m 03-01-94"
            "\x1b[36;40m  First file");
  EXPECT_EQ(colour[16], std::string(23, ' ') + "\x1b[31;40;1mshort\x1b[0m");
  // The path is stored as the index spells it, padded to 30 characters, and the title is padded to
  // 34, each on a line of its own.
  EXPECT_EQ(board.Read("DIR.TEM"), Pad("Utils\\Dos", 30) + "\r\n" + Pad("DOS Tools", 34) + "\r\n");
  // The uploads list does not exist, so nothing was written for it.
  EXPECT_FALSE(board.Exists("utils/UPLOADSG"));
}

TEST(EndToEndTest, SampleBoardSettlesAfterOneMoreRun) {
  BoardDir board;
  // The run works on a copy, so the sample board in the source tree stays as it is. The build has
  // to define ZORVI_SOURCE_DIR.
  std::filesystem::copy(std::filesystem::path(ZORVI_SOURCE_DIR) / "examples" / "board",
                        board.root(), std::filesystem::copy_options::recursive);
  std::vector<std::string> lists;
  for (const std::string& file : board.Files()) {
    if (file.ends_with(".BAK")) lists.push_back(file.substr(0, file.size() - 4));
  }
  ASSERT_EQ(board.Run({"ZORVI.CFG"}).status, 0);
  // A rewritten list leaves a backup beside it, so dropping the four characters of ".BAK" gives
  // the list's name: UTILS/DOS.BAK stands for UTILS/DOS.
  for (const std::string& file : board.Files()) {
    if (file.ends_with(".BAK")) lists.push_back(file.substr(0, file.size() - 4));
  }
  // Without this floor the comparisons below would also pass on empty snapshots, having compared
  // nothing.
  ASSERT_GE(lists.size(), 7u);
  auto snapshot = [&](std::string_view suffix) {
    std::map<std::string, std::string> files;
    for (const std::string& list : lists) {
      std::string name = list + std::string(suffix);
      // A name that already has eight letters has no room for the added G, which then becomes the
      // extension: a list UPLOADED would have its colour list in UPLOADED.G.
      if (suffix == "G" && !board.Exists(name)) name = list + ".G";  // 8.3 cut
      files[list] = WithoutDateLine(board.Read(name));
    }
    return files;
  };
  const auto plain_first = snapshot("");
  ASSERT_EQ(board.Run({"ZORVI.CFG"}).status, 0);
  const auto plain_second = snapshot("");
  // Plain lists must hold still from the first run on, but colour lists are compared only from the
  // second to the third.
  const auto colour_second = snapshot("G");
  ASSERT_EQ(board.Run({"ZORVI.CFG"}).status, 0);
  EXPECT_EQ(plain_second, plain_first);
  EXPECT_EQ(snapshot(""), plain_first);
  EXPECT_EQ(snapshot("G"), colour_second);
}

TEST(EndToEndTest, CommandLineAndItsExitStatuses) {
  BoardDir board;
  ProcessResult help = board.Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(
      help.out.starts_with("usage: zorvi [--check] [--report FILE] [--drive L:=DIR]... CONFIG\n"))
      << help.out;
  EXPECT_EQ(board.Run({"--version"}).status, 0);

  ProcessResult unknown = board.Run({"--frobnicate", "ZORVI.CFG"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("usage: zorvi"), std::string::npos) << unknown.err;

  // The cause is split between the streams: standard output has the fixed fatal line, and standard
  // error names the file and the reason.
  ProcessResult missing = board.Run({"missing.cfg"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "\r\nFile not found in module ZORVI21  at address 0101:0001\r\n");
  EXPECT_NE(missing.err.find("cannot open configuration file 'missing.cfg'"), std::string::npos)
      << missing.err;
  EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;

  ProcessResult empty = board.Run({});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out, "\r\nBad file name or number in module ZORVI21  at address 0101:0001\r\n");
  EXPECT_NE(empty.err.find("usage: zorvi"), std::string::npos) << empty.err;
  // A run that cannot read its configuration changes nothing, not even a
  // lock file.
  EXPECT_EQ(board.Files(), std::vector<std::string>{});
}

TEST(EndToEndTest, ConfigurationNameIsFoundInAnyLetterCase) {
  BoardDir board;
  // Two lookups are tested: the name on the command line, and AREAS.DAT as the configuration
  // spells it. Neither the index nor the uploads list exists, and the status is still 0.
  board.Write("zorvi.cfg", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:.\r\n");
  board.Write("Areas.Dat", AreaFile({{"Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}}));
  ProcessResult result = board.Run({"ZORVI.CFG"});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

TEST(EndToEndTest, ASecondRunOnTheBoardExitsWithSeventyFive) {
  BoardDir board;
  board.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n");
  board.Write("AREAS.DAT", AreaFile({{"Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}}));
  board.Write("UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS Tools"));
  board.Write("UTILS/DOS", Entry("A.ZIP", 1000));
  // flock(1) holds the lock file while it runs zorvi, as a first run would.
  ProcessResult second = board.Run({"ZORVI.CFG"}, ".", "flock ZORVI.LCK");
  EXPECT_EQ(second.status, 75) << second.err;
  EXPECT_NE(second.err.find("another run holds the board"), std::string::npos) << second.err;
  // The list is unchanged and DIR.TEM was not made, so the second run gives up before it writes
  // either.
  EXPECT_EQ(board.Read("UTILS/DOS"), Entry("A.ZIP", 1000));
  EXPECT_FALSE(board.Exists("DIR.TEM"));
  // flock leaves ZORVI.LCK behind when it ends, so it is the lock held on the file, not the file's
  // presence, that turns a run away.
  EXPECT_EQ(board.Run({"ZORVI.CFG"}).status, 0);
}

}  // namespace
}  // namespace zorvi
