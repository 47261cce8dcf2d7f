// The real binary on boards of ordinary layouts that the live-board rules
// must not misread: an uploads list that is also a list of its index, an
// index shared by two areas, an uploads list shared by two areas, a list
// named twice, and a run as root followed by the board user's own. The run
// replaces every list it regenerates, and the file system gives the freed
// inode numbers straight to the run's new backups, so a file the run made
// must never be taken for a list. Every list ends regenerated, or refused
// with a reason that is true.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

namespace fs = std::filesystem;

constexpr char kConfig[] = "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:XX\r\n";

bool IsRegenerated(const std::string& list, const std::string& entries) {
  return list.starts_with("\xC9\xCD\xCD") && list.ends_with(entries);
}

std::string Index(const std::vector<std::string>& lists) {
  std::string index;
  for (const std::string& list : lists) index += IndexRecord(list, "Files");
  return index;
}

// The configuration, one selected area and its index.
void WriteOneArea(const BoardDir& board, const std::string& uploads, const std::string& index,
                  const std::vector<std::string>& lists) {
  SmallBoard small;
  small.Area("Utils", uploads, index).Index("");
  for (const std::string& list : lists) small.Listed(list, "Files");
  small.WriteTo(board);
}

// Each layout is run twice, as a nightly cron run would; every list named
// must come out regenerated each time, with exit status 0.
struct Layout {
  const char* name;
  std::vector<AreaLines> areas;
  std::vector<std::pair<std::string, std::string>> indexes;  // path, list paths
  std::vector<std::string> lists;
};

TEST(OrdinaryLayoutTest, EveryListIsRegeneratedOnEveryRun) {
  const Layout layouts[] = {
      {"an uploads list that is also a list of its index",
       {{"Utils", "U\\UP", "U\\DIR.IDX"}},
       {{"U/DIR.IDX", Index({"U\\L1", "U\\UP", "U\\L2"})}},
       {"U/L1", "U/UP", "U/L2"}},
      {"two areas naming the same index",
       {{"Utils", "U\\UP1", "U\\DIR.IDX"}, {"More", "U\\UP2", "U\\DIR.IDX"}},
       {{"U/DIR.IDX", Index({"U\\L1", "U\\L2"})}},
       {"U/L1", "U/L2", "U/UP1", "U/UP2"}},
      {"one uploads list shared by two areas",
       {{"Utils", "U\\UPLOADS", "U\\DIR.IDX"}, {"Games", "U\\UPLOADS", "G\\DIR.IDX"}},
       {{"U/DIR.IDX", Index({"U\\DISKTOOL", "U\\LISTB"})}, {"G/DIR.IDX", Index({"G\\GAMES"})}},
       {"U/DISKTOOL", "U/LISTB", "U/UPLOADS", "G/GAMES"}},
      {"a list named twice in one index",
       {{"Utils", "U\\UP", "U\\DIR.IDX"}},
       {{"U/DIR.IDX", Index({"U\\L1", "U\\L2", "U\\L1", "U\\L3"})}},
       {"U/L1", "U/L2", "U/L3", "U/UP"}},
  };
  for (const Layout& layout : layouts) {
    BoardDir board;
    board.Write("ZORVI.CFG", kConfig);
    board.Write("AREAS.DAT", AreaFile(layout.areas));
    for (const auto& [path, records] : layout.indexes) board.Write(path, records);
    for (const std::string& list : layout.lists) board.Write(list, Entries(list.substr(2), 3));
    for (int run = 1; run <= 2; ++run) {
      const ProcessResult result = board.Run({"--html", ".", "ZORVI.CFG"});
      EXPECT_EQ(result.status, 0) << layout.name << ", run " << run << ": " << result.err;
      EXPECT_EQ(result.err, "") << layout.name << ", run " << run;
      for (const std::string& list : layout.lists) {
        EXPECT_TRUE(IsRegenerated(board.Read(list), Entries(list.substr(2), 3)))
            << layout.name << ", run " << run << ": " << list;
      }
    }
  }
}

// An uploads list path that names the area's own index, which does not exist
// yet: the index is created empty, and the list is then that index, which
// the run must not write over (its next run would read the header as index
// records).
TEST(OrdinaryLayoutTest, AListThatIsAFileTheRunReadsIsLeftUntouchedByName) {
  BoardDir board;
  board.Write("ZORVI.CFG", kConfig);
  board.Write("AREAS.DAT",
              AreaFile({{"Utils", "U\\DIR.IDX", "U\\DIR.IDX"}, {"Games", "G\\UP", "G\\DIR.IDX"}}));
  board.Write("G/DIR.IDX", Index({"DIR.TEM", "AREAS.DAT"}));
  board.Write("G/UP", Entries("G", 2));
  board.Write("DIR.TEM", "");
  fs::create_directories(board.root() / "U");
  for (int run = 1; run <= 2; ++run) {
    const ProcessResult result = board.Run({"ZORVI.CFG"});
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_NE(result.err.find("list 'U\\DIR.IDX' left untouched: it is the directory index "
                              "'C:\\U\\DIR.IDX'"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("list 'DIR.TEM' left untouched: it is the work file "
                              "'C:\\DIR.TEM'"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("list 'AREAS.DAT' left untouched: it is the area file "
                              "'C:\\AREAS.DAT'"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(board.Read("U/DIR.IDX"), "") << "run " << run;
    EXPECT_FALSE(board.Exists("U/DIR.IDXG"));
    EXPECT_TRUE(IsRegenerated(board.Read("G/UP"), Entries("G", 2)));
  }
}

// A list reached through a link to a file where a page is to be written: the
// page is refused, and the list is regenerated as any other list.
TEST(OrdinaryLayoutTest, APageIsNeverWrittenOverAList) {
  BoardDir board;
  WriteOneArea(board, "FILES\\UTILS\\UPLOADS", "FILES\\UTILS\\DIR.IDX",
               {"FILES\\UTILS\\UTILS", "ARCHIVE"});
  board.Write("FILES/UTILS/UTILS", Entries("U", 2));
  // ARCHIVE's file lies where UTILS's page is to go.
  board.Write("FILES/UTILS/1-UTILS.html", Entries("A", 4));
  fs::create_symlink("FILES/UTILS/1-UTILS.html", board.root() / "ARCHIVE");
  const ProcessResult result = board.Run({"--html", "FILES/UTILS", "ZORVI.CFG"});
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_NE(result.err.find("of list 'FILES\\UTILS\\UTILS': it is the list 'C:\\ARCHIVE'; it is "
                            "kept"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(IsRegenerated(board.Read("FILES/UTILS/1-UTILS.html"), Entries("A", 4)));
  EXPECT_EQ(result.err.find("'ARCHIVE' left untouched"), std::string::npos) << result.err;
}

// The README suggests the web server's directory for the pages; a page made
// there by hand is the sysop's, and is kept.
TEST(OrdinaryLayoutTest, AHandMadeFrontPageIsKept) {
  BoardDir board;
  WriteOneArea(board, "UPLOADS", "DIR.IDX", {"DOS"});
  board.Write("DOS", Entries("D", 2));
  board.Write("www/index.html", "<h1>Welcome to the Owl</h1>\n");
  const ProcessResult result = board.Run({"--html", "www", "ZORVI.CFG"});
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_NE(result.err.find("cannot write the index " + (board.root() / "www").string() +
                            "/index.html: a file is there that is no page of zorvi's; it is kept"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(board.Read("www/index.html"), "<h1>Welcome to the Owl</h1>\n");
  EXPECT_TRUE(IsRegenerated(board.Read("DOS"), Entries("D", 2)));
  EXPECT_TRUE(board.Exists("www/1-DOS.html"));
}

// While another run holds the board, a report path that names the lock file
// must leave the lock alone: a third run would otherwise run beside the
// first.
TEST(OrdinaryLayoutTest, AReportIsNeverWrittenOverTheLockFile) {
  BoardDir board;
  WriteOneArea(board, "UPLOADS", "DIR.IDX", {"DOS"});
  board.Write("DOS", Entries("D", 2));
  const ProcessResult result =
      board.Run({"--report", "ZORVI.LCK", "ZORVI.CFG"}, ".", "flock ZORVI.LCK");
  EXPECT_EQ(result.status, 75) << result.err;
  EXPECT_NE(result.err.find("cannot write the report 'ZORVI.LCK'"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("it is the lock file"), std::string::npos) << result.err;
  EXPECT_EQ(board.Read("DOS"), Entries("D", 2));
  EXPECT_EQ(board.Read("ZORVI.LCK"), "");
}

// Two lists of one name in one area: each page keeps its name when the other
// leaves the index, and the page of a list that is gone is removed.
TEST(OrdinaryLayoutTest, PageNamesStayPutAndPagesOfListsThatLeftAreRemoved) {
  BoardDir board;
  WriteOneArea(board, "A\\UPLOADS", "A\\DIR.IDX", {"A\\LIST", "B\\LIST"});
  board.Write("A/LIST", Entries("A", 2));
  board.Write("B/LIST", Entries("B", 2));
  ::chmod((board.root() / "B/LIST").c_str(), 0600);
  fs::create_directories(board.root() / "www");
  ProcessResult result = board.Run({"--html", "www", "ZORVI.CFG"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string b_page = "www/1-LIST-2E59889E.html";
  ASSERT_TRUE(board.Exists("www/1-LIST.html"));
  ASSERT_TRUE(board.Exists(b_page));
  struct stat page;
  ASSERT_EQ(::stat((board.root() / b_page).c_str(), &page), 0);
  EXPECT_EQ(page.st_mode & 07777, 0600u);
  EXPECT_NE(board.Read(b_page).find("B0.ZIP"), std::string::npos);

  board.Write("A/DIR.IDX", Index({"B\\LIST"}));
  result = board.Run({"--html", "www", "ZORVI.CFG"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(board.Exists("www/1-LIST.html"));
  EXPECT_NE(board.Read(b_page).find("B0.ZIP"), std::string::npos);
  EXPECT_EQ(board.Read("www/index.html").find("1-LIST.html"), std::string::npos);
}

// A trial run as root on a board that its user owns leaves nothing of
// root's: the user's own nightly run goes on as before.
TEST(OrdinaryLayoutTest, ARunAsRootLeavesTheBoardToItsUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give files away";
  BoardDir board;
  WriteOneArea(board, "UPLOADS", "DIR.IDX", {"DOS"});
  board.Write("DOS", Entries("D", 2));
  board.Write("UPLOADS", Entries("U", 1));
  fs::create_directories(board.root() / "www");
  constexpr uid_t kUser = 65534;
  ASSERT_EQ(::chown(board.root().c_str(), kUser, kUser), 0);
  for (const auto& entry : fs::recursive_directory_iterator(board.root())) {
    ASSERT_EQ(::lchown(entry.path().c_str(), kUser, kUser), 0) << entry.path();
  }
  ProcessResult result = board.Run({"--html", "www", "ZORVI.CFG"});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* made : {"DIR.TEM", "DOS.BAK", "DOSG", "UPLOADS.BAK", "UPLOADSG",
                           "www/1-DOS.html", "www/index.html"}) {
    struct stat info;
    ASSERT_EQ(::stat((board.root() / made).c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_uid, kUser) << made;
    EXPECT_EQ(info.st_gid, kUser) << made;
  }
  result = board.Run({"--html", "www", "ZORVI.CFG"}, ".",
                     "setpriv --reuid=65534 --regid=65534 --clear-groups");
  EXPECT_EQ(result.status, 0) << result.err;
}

// A list path from an index reaches standard error with its control bytes
// shown as \xNN, as every board byte in a message is.
TEST(OrdinaryLayoutTest, BoardBytesInMessagesCannotDriveTheTerminal) {
  BoardDir board;
  board.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n");
  board.Write("AREAS.DAT", AreaFile({{"Utils\x1B[2J", "UPLOADS", "DIR.IDX"}}));
  board.Write("DIR.IDX", Index({"X\x1B]0;OWNED\a\x1B[2J"}));
  board.Write("X\x1B]0;OWNED\a\x1B[2J", "");
  const ProcessResult result = board.Run({"ZORVI.CFG"});
  EXPECT_EQ(result.err.find('\x1B'), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\a'), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("X\\x1B]0;OWNED\\x07\\x1B[2J"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace zorvi
