// The real binary on boards in temporary directories: the files it leaves,
// byte for byte, its standard output and error, and its exit status.
#include <gtest/gtest.h>

#include <filesystem>

#include "lists/cp437_text.h"
#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/sample_board.h"

namespace zorvi {
namespace {

TEST(EndToEndTest, RegeneratesASmallBoardByteForByte) {
  BoardDir board;
  board.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n");
  board.Write("AREAS.DAT", AreaFile({{"Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}}));
  board.Write("utils/dir.idx", IndexRecord("Utils\\Dos", "DOS Tools"));
  const std::string old_list =
      "Free text above the entries\r\n"
      "A.ZIP           12345  03-01-94  First file\r\n"
      "                                | more about it\r\n"
      "short\r\n"
      "B.ZIP            1024  DELETED   Gone file\r\n";
  board.Write("utils/dos", old_list);
  const auto list_time = std::filesystem::last_write_time(board.root() / "utils/dos");

  ProcessResult result = board.Run({"ZORVI.CFG"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  // The free text is not in the new lists: the backup keeps it, for now.
  EXPECT_EQ(result.err,
            board.AsStandardError(
                "zorvi: list 'C:\\UTILS\\DOS': 1 line above its first entry line is not in the "
                "new lists, the first 'Free text above the entries'; it is kept in "
                "C:\\UTILS\\DOS.BAK until the next run\n"));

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
  EXPECT_EQ(std::filesystem::last_write_time(board.root() / "utils/DOS.BAK"), list_time);
  const std::vector<std::string> colour = CrLfLines(board.Read("utils/DOSG"));
  ASSERT_EQ(colour.size(), 18u);
  EXPECT_EQ(colour[14],
            "\x1b[33;40mA.ZIP        \x1b[31;40m   12345 \x1b[35;40m 03-01-94"
            "\x1b[36;40m  First file");
  EXPECT_EQ(colour[16], std::string(23, ' ') + "\x1b[31;40;1mshort\x1b[0m");
  EXPECT_EQ(board.Read("DIR.TEM"), Pad("Utils\\Dos", 30) + "\r\n" + Pad("DOS Tools", 34) + "\r\n");
  // The uploads list does not exist, so nothing was written for it.
  EXPECT_FALSE(board.Exists("utils/UPLOADSG"));
}

// The sample board's lists as the first run leaves them, held as sizes and
// 64-bit FNV-1a digests of their bytes with the header's date and time masked
// ("Last Updated on: " is followed by 22 X): any changed byte shows. Each
// backup list is the list as the sample board ships it.
TEST(EndToEndTest, RegeneratesTheSampleBoardByteForByte) {
  struct Digest {
    std::string file;
    std::size_t size;
    std::uint64_t fnv1a;
  };
  const Digest expected[] = {
      {"DIR.TEM", 136, 0x14d08a8445a2d620ULL},
      {"Files/Comm/BBSSOFT", 8119, 0x70e74bbca4c3392cULL},
      {"Files/Comm/BBSSOFTG", 12164, 0xe63d54d43f737701ULL},
      {"Files/Comm/Dir.Idx", 288, 0xd45bc71dfad30d1aULL},
      {"Files/Comm/TERMINAL", 10691, 0x862e24a21ae0867dULL},
      {"Files/Comm/TERMINAL.G", 16188, 0x6909034da72d49bcULL},
      {"Files/Comm/UPLOADS", 3598, 0x257319ed851616a3ULL},
      {"Files/Comm/UPLOADSG", 5227, 0xdf31328250c0147bULL},
      {"Files/Games/Dir.Idx", 96, 0xccd8336531974e79ULL},
      {"Files/Games/GAMES", 2671, 0x49f064b1f683feecULL},
      {"Files/Games/UPLOADS", 632, 0xcaf5ac0639245efeULL},
      {"Files/Gfx/ARTWORK", 6695, 0x39af129eebe15aaeULL},
      {"Files/Gfx/ARTWORKG", 9976, 0x41eecf320b9caa30ULL},
      {"Files/Gfx/Dir.Idx", 192, 0xdd8c2f25bce710d8ULL},
      {"Files/Gfx/UPLOADS", 2499, 0x9c7c49f8b275ae4eULL},
      {"Files/Gfx/UPLOADSG", 3482, 0xd4b36feabacafbb2ULL},
      {"Files/Gfx/VIEWERS", 9610, 0xc36ac60e79731f2dULL},
      {"Files/Gfx/VIEWERSG", 14499, 0xd14305e46984c94aULL},
      {"Files/Utils/DISKTOOL", 13298, 0xcb760d8b551d6b01ULL},
      {"Files/Utils/DISKTOOL.G", 20153, 0x64f91f37a8f2548eULL},
      {"Files/Utils/Dir.Idx", 288, 0xbae104993a68ad51ULL},
      {"Files/Utils/UPLOADS", 4193, 0xb8467e8cb8145b62ULL},
      {"Files/Utils/UPLOADSG", 6064, 0x1596df956661014bULL},
      {"Files/Utils/UTILS", 23657, 0x94e8e850349a1fa4ULL},
      {"Files/Utils/UTILSG", 36182, 0x2c9ce609cfddb183ULL},
  };  // the lock file goes with the run that took it
  const std::filesystem::path sample =
      std::filesystem::path(ZORVI_SOURCE_DIR) / "examples" / "board";
  BoardDir board;
  std::filesystem::copy(sample, board.root(), std::filesystem::copy_options::recursive);
  const ProcessResult result = board.Run({"ZORVI.CFG"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, board.AsStandardError(SampleBoardFirstRunWarnings()));

  auto masked_digest = [](std::string bytes) {
    constexpr std::string_view kDateKey = "Last Updated on: ";
    for (std::size_t at = bytes.find(kDateKey); at != std::string::npos;
         at = bytes.find(kDateKey, at + 1)) {
      bytes.replace(at + kDateKey.size(), 22, 22, 'X');
    }
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : bytes) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ULL;
    }
    return hash;
  };
  std::vector<std::string> outputs;
  for (const std::string& file : board.Files()) {
    if (file.ends_with(".BAK")) {
      const std::string list = file.substr(0, file.size() - 4);
      EXPECT_TRUE(board.Read(file) == ReadFileBytes(sample / list)) << file;
    } else if (!std::filesystem::exists(sample / file) || file.starts_with("Files/")) {
      outputs.push_back(file);
    }
  }
  std::vector<std::string> expected_files;
  for (const Digest& digest : expected) expected_files.push_back(digest.file);
  ASSERT_EQ(outputs, expected_files);
  for (const Digest& digest : expected) {
    const std::string bytes = board.Read(digest.file);
    EXPECT_EQ(bytes.size(), digest.size) << digest.file;
    EXPECT_EQ(masked_digest(bytes), digest.fnv1a) << digest.file;
  }
}

TEST(EndToEndTest, SampleBoardSettlesAfterOneMoreRun) {
  BoardDir board;
  CopySampleBoard(board);
  std::vector<std::string> lists;
  for (const std::string& file : board.Files()) {
    if (file.ends_with(".BAK")) lists.push_back(file.substr(0, file.size() - 4));
  }
  ASSERT_EQ(board.Run({"ZORVI.CFG"}).status, 0);
  for (const std::string& file : board.Files()) {
    if (file.ends_with(".BAK")) lists.push_back(file.substr(0, file.size() - 4));
  }
  ASSERT_GE(lists.size(), 7u);
  auto snapshot = [&](std::string_view suffix) {
    std::map<std::string, std::string> files;
    for (const std::string& list : lists) {
      std::string name = list + std::string(suffix);
      if (suffix == "G" && !board.Exists(name)) name = list + ".G";  // 8.3 cut
      files[list] = WithoutDateLine(board.Read(name));
    }
    return files;
  };
  const auto plain_first = snapshot("");
  ASSERT_EQ(board.Run({"ZORVI.CFG"}).status, 0);
  const auto plain_second = snapshot("");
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
  EXPECT_TRUE(help.out.starts_with(
      "usage: zorvi [--check] [--report FILE] [--drive L:=DIR]... [--html DIR] "
      "[--export DIR] [--no-screen] CONFIG" +
      HostLineEnd() + "   or: zorvi --html-of LISTG" + HostLineEnd()))
      << help.out;
  EXPECT_EQ(board.Run({"--version"}).status, 0);

  ProcessResult unknown = board.Run({"--frobnicate", "ZORVI.CFG"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("usage: zorvi"), std::string::npos) << unknown.err;

  ProcessResult missing = board.Run({"missing.cfg"});
  EXPECT_EQ(missing.status, 1);
  // Standard output is a file: the host's own line ends, as in a log.
  EXPECT_EQ(missing.out, HostLineEnd() + "File not found in module ZORVI21  at address 0101:0001" +
                             HostLineEnd());
  EXPECT_NE(missing.err.find("cannot open configuration file 'missing.cfg'"), std::string::npos)
      << missing.err;
  EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;

  // No CONFIG, or a drive letter given twice, is a command-line mistake:
  // status 2 before anything is drawn or written.
  ProcessResult empty = board.Run({});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.out, "");
  EXPECT_NE(empty.err.find("usage: zorvi"), std::string::npos) << empty.err;
  ProcessResult twice = board.Run({"--drive", "C:=.", "--drive", "C:=..", "ZORVI.CFG"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.out, "");
  EXPECT_NE(twice.err.find("drive C: is given more than once"), std::string::npos) << twice.err;
  // A run that cannot read its configuration changes nothing, not even a
  // lock file.
  EXPECT_EQ(board.Files(), std::vector<std::string>{});
}

TEST(EndToEndTest, ConfigurationNameIsFoundInAnyLetterCase) {
  BoardDir board;
  board.Write("zorvi.cfg", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:.\r\n");
  board.Write("Areas.Dat", AreaFile({{"Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}}));
  ProcessResult result = board.Run({"ZORVI.CFG"});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

}  // namespace
}  // namespace zorvi
