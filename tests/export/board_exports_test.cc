// A run that keeps exports, on boards in memory: the sample board's export
// byte for byte, what an importer reads back from it, a check's export, what
// happens to the export of a list that is not regenerated, an export that
// cannot be written, and names from the board that would lead elsewhere.
#include "export/board_exports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "env/dry_file_system.h"
#include "env/error.h"
#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/captured_streams.h"
#include "testing/faulty_file_system.h"
#include "testing/files_bbs.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"
#include "testing/sample_board.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

using Json = nlohmann::json;

const char* const kExportFiles[] = {"FILES.BBS", "DESCRIPT.ION", "files.json"};

// The entries of files.json that FILES.BBS holds by default.
std::vector<ReadEntry> OnlineEntries(const Json& files) { return JsonEntries(files, "online"); }

class BoardExportsTest : public ::testing::Test {
 protected:
  BoardExportsTest() {
    fs_.AddDirectory("/board");
    fs_.AddDirectory("/exp");
    fs_.SetCurrentDirectory("/board");
  }

  // One area, "Utilities", whose index names the lists.
  void AddBoard(const std::vector<std::pair<std::string, std::string>>& lists,
                const std::string& uploads = "") {
    SmallBoard board;
    board.Site("Owl BBS", "unused").Area("Utilities", "FILES\\UPLOADS", "FILES\\DIR.IDX").Index("");
    for (const auto& [name, bytes] : lists) board.List("FILES\\" + name, name + " files", bytes);
    if (!uploads.empty()) board.Uploads(uploads);
    board.WriteTo(fs_);
  }

  // A run that exports into directory; with out_fs, the exports are
  // written there and the run's own file system is only read, as in a check.
  int RunZorvi(FileSystem& fs, ExportOptions options = {}, FileSystem* out_fs = nullptr,
               const std::string& directory = "/exp") {
    zorvi::Run run(Host{fs, clock_, streams_, nullptr}, DriveMap{{'C', "/board"}}, "ZORVI.CFG");
    run.report = std::make_unique<RunReport>();
    DosPaths out_paths(out_fs != nullptr ? *out_fs : fs, DriveMap{{'C', "/board"}});
    BoardExports exports(run.paths, out_fs != nullptr ? out_paths : run.paths, directory, options);
    run.exports = &exports;
    const int status = RunDriver(run);
    report_ = std::move(run.report);
    return status;
  }

  Json FilesJson(const std::string& folder) {
    return Json::parse(fs_.Contents("/exp/" + folder + "/files.json"));
  }

  // Every file below /exp with its bytes.
  std::map<std::string, std::string> Exports() {
    std::map<std::string, std::string> files;
    for (const std::string& file : fs_.Files()) {
      if (file.starts_with("/exp/")) files[file] = fs_.Contents(file);
    }
    return files;
  }

  MemoryFileSystem fs_;
  FixedClock clock_;
  CapturedStreams streams_;
  std::unique_ptr<RunReport> report_;
};

TEST_F(BoardExportsTest, TheSampleBoardsExportByteForByte) {
  LoadSampleBoard(fs_);
  ASSERT_EQ(RunZorvi(fs_), 0) << streams_.ErrText();
  const std::filesystem::path golden =
      std::filesystem::path(ZORVI_SOURCE_DIR) / "tests/export/fixtures/1-UTILS";
  for (const char* name : kExportFiles) {
    EXPECT_EQ(fs_.Contents(std::string("/exp/1-UTILS/") + name), ReadFileBytes(golden / name))
        << name;
  }
  // A folder for each list regenerated, none for the missing one.
  std::set<std::string> folders;
  for (const auto& [file, bytes] : Exports()) {
    folders.insert(file.substr(5, file.find('/', 5) - 5));
  }
  EXPECT_EQ(folders,
            (std::set<std::string>{"1-DISKTOOL", "1-UPLOADS", "1-UTILS", "3-BBSSOFT", "3-TERMINAL",
                                   "3-UPLOADS", "4-ARTWORK", "4-UPLOADS", "4-VIEWERS"}));
}

// Every export of the sample board as an importer reads it: FILES.BBS gives
// the name and whole description of every online entry, and files.json
// agrees with the totals of the list's header.
TEST_F(BoardExportsTest, ImportersReadEveryOnlineEntryAndTheTotalsBack) {
  LoadSampleBoard(fs_);
  ASSERT_EQ(RunZorvi(fs_), 0) << streams_.ErrText();
  int lists = 0;
  report_->lists.ForEach(report_->AreaNumbers(), [&](std::size_t area_index,
                                                     const ListReport& list) {
    const AreaReport& area = report_->areas[area_index];
    if (list.outcome != ListOutcome::kRegenerated) return std::error_code();
    ++lists;
    // Each list of the sample board is in the directory of its area's index.
    const std::string folder = BoardExports::FolderName(
        area.number, list.dos_path, list.dos_path.substr(0, list.dos_path.rfind('\\')));
    SCOPED_TRACE(folder);
    const Json files = FilesJson(folder);
    EXPECT_EQ(files["format"], 1);
    EXPECT_EQ(files["area"]["number"], area.number);
    EXPECT_EQ(files["list"]["dos_path"], list.dos_path);
    const std::vector<ReadEntry> online = OnlineEntries(files);
    EXPECT_FALSE(online.empty());
    EXPECT_EQ(ReadFilesBbs(fs_.Contents("/exp/" + folder + "/FILES.BBS"), "\r\n", false), online);
    EXPECT_EQ(CrLfLines(fs_.Contents("/exp/" + folder + "/DESCRIPT.ION")).size(), online.size());

    std::map<std::string, std::pair<std::int64_t, std::int64_t>> sums;
    for (const Json& entry : files["entries"]) {
      auto& [count, bytes] = sums[entry["status"]];
      ++count;
      bytes += entry["size"].get<std::int64_t>();
    }
    const Json& totals = files["totals"];
    EXPECT_EQ(totals["online"]["files"], std::llround(list.totals.online_files));
    EXPECT_EQ(totals["online"]["bytes"], list.totals.online_bytes);
    EXPECT_EQ(totals["deleted"]["bytes"], list.totals.deleted_bytes);
    for (const char* status : {"online", "offline", "deleted"}) {
      EXPECT_EQ(sums[status].first, totals[status]["files"]) << status;
      EXPECT_EQ(sums[status].second, totals[status]["bytes"]) << status;
    }
    return std::error_code();
  });
  EXPECT_EQ(lists, 9);
}

TEST_F(BoardExportsTest, HardDescriptionsSurvive) {
  const std::string indent(31, ' ');
  AddBoard({{"HARD", Entry("PLAIN.ZIP", 100) +
                         "A.ZIP            1000  03-01-94  |Starts with a bar\r\n" + indent +
                         "|| and a bar below\r\n" +
                         "B.ZIP            2000  03-01-94  Blanks at the end   \r\n" + indent +
                         "| also below   \r\n" +
                         "C.ZIP            3000  03-01-94  J\x94rg M\x81ller \xC9\xCD\xBB\r\n" +
                         indent + "| \xB3 box \xB3\r\n"}});
  ASSERT_EQ(RunZorvi(fs_), 0) << streams_.ErrText();
  const std::vector<ReadEntry> expected = {
      {"PLAIN.ZIP", {"A file for the tests"}},
      {"A.ZIP", {"|Starts with a bar", "| and a bar below"}},
      {"B.ZIP", {"Blanks at the end   ", "also below   "}},
      {"C.ZIP",
       {"J\xC3\xB6rg M\xC3\xBCller \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97",
        "\xE2\x94\x82 box \xE2\x94\x82"}},
  };
  EXPECT_EQ(ReadFilesBbs(fs_.Contents("/exp/1-HARD/FILES.BBS"), "\r\n", false), expected);
  EXPECT_EQ(OnlineEntries(FilesJson("1-HARD")), expected);
  // Code page 437 bytes as the board has them, and the lines joined.
  EXPECT_EQ(CrLfLines(fs_.Contents("/exp/1-HARD/DESCRIPT.ION")),
            (std::vector<std::string>{"PLAIN.ZIP A file for the tests",
                                      "A.ZIP |Starts with a bar | and a bar below",
                                      "B.ZIP Blanks at the end also below",
                                      "C.ZIP J\x94rg M\x81ller \xC9\xCD\xBB \xB3 box \xB3"}));
}

TEST_F(BoardExportsTest, EntriesNotOnlineAreMarkedOrKeptWithTheirStatus) {
  AddBoard({{"MIXED", Entry("ON.ZIP", 1) + Entry("GONE.ZIP", 2, "DELETED") +
                          Entry("AWAY.ZIP", 4, "OFF-LINE") + Entry("NODATE.ZIP", 8, "        ")}});
  ASSERT_EQ(RunZorvi(fs_), 0) << streams_.ErrText();
  EXPECT_EQ(fs_.Contents("/exp/1-MIXED/FILES.BBS"), "ON.ZIP A file for the tests\r\n");
  std::vector<std::string> statuses;
  const Json files = FilesJson("1-MIXED");
  for (const Json& entry : files["entries"]) statuses.push_back(entry["status"]);
  EXPECT_EQ(statuses, (std::vector<std::string>{"online", "deleted", "offline", "uncounted"}));

  ASSERT_EQ(RunZorvi(fs_, ExportOptions{true, true}), 0) << streams_.ErrText();
  EXPECT_EQ(fs_.Contents("/exp/1-MIXED/DESCRIPT.ION"),
            "ON.ZIP A file for the tests\n"
            "GONE.ZIP [DELETED] A file for the tests\n"
            "AWAY.ZIP [OFF-LINE] A file for the tests\n"
            "NODATE.ZIP [NO DATE] A file for the tests\n");
}

// A check reads the new lists that exist only on its own file system, and
// writes the same exports as the run then does, on the host's; the board
// stays as it was.
TEST_F(BoardExportsTest, ACheckExportsWhatTheRunWouldWrite) {
  LoadSampleBoard(fs_);
  std::map<std::string, std::string> board;
  for (const std::string& file : fs_.Files()) board[file] = fs_.Contents(file);
  {
    DryFileSystem dry(fs_);
    ASSERT_EQ(RunZorvi(dry, {}, &fs_), 0) << streams_.ErrText();
  }
  const std::map<std::string, std::string> checked = Exports();
  EXPECT_EQ(checked.size(), 27u);
  for (const std::string& file : fs_.Files()) {
    if (file.starts_with("/exp/")) continue;
    EXPECT_EQ(board.count(file), 1u) << file;
    EXPECT_EQ(fs_.Contents(file), board[file]) << file;
  }
  ASSERT_EQ(RunZorvi(fs_), 0) << streams_.ErrText();
  EXPECT_EQ(Exports(), checked);
}

TEST_F(BoardExportsTest, AListNotRegeneratedKeepsItsExport) {
  AddBoard({{"DOS", Entry("A.ZIP", 1)}, {"KEPT", "Only free text\r\n"}});
  const std::string kept = "/exp/1-KEPT/FILES.BBS";
  const std::string missing = "/exp/1-UPLOADS/FILES.BBS";
  fs_.AddFile(kept, "OLD.ZIP of an earlier run\r\n");
  fs_.AddFile(missing, "NEW.ZIP of an earlier run\r\n");
  EXPECT_EQ(RunZorvi(fs_), 3) << streams_.ErrText();
  EXPECT_EQ(fs_.Contents(kept), "OLD.ZIP of an earlier run\r\n");
  EXPECT_FALSE(fs_.Exists("/exp/1-KEPT/files.json"));
  EXPECT_EQ(fs_.Contents(missing), "NEW.ZIP of an earlier run\r\n");
  EXPECT_EQ(fs_.Contents("/exp/1-DOS/FILES.BBS"), "A.ZIP A file for the tests\r\n");
}

TEST_F(BoardExportsTest, AnExportThatCannotBeWrittenIsNamedAndTheEarlierOneStays) {
  AddBoard({{"DOS", Entry("A.ZIP", 1)}, {"GAMES", Entry("B.ZIP", 2)}});
  fs_.AddFile("/exp/1-DOS/FILES.BBS", "earlier\r\n");
  fs_.AddFile("/exp/1-DOS/files.json", "{}");
  FaultyFileSystem faulty(fs_);
  faulty.FailPath(FaultyFileSystem::Op::kWrite, "DESCRIPT.ION",
                  std::make_error_code(std::errc::no_space_on_device));
  EXPECT_EQ(RunZorvi(faulty), 3);
  ASSERT_EQ(streams_.err().size(), 2u) << streams_.ErrText();
  EXPECT_EQ(streams_.err()[0],
            "zorvi: cannot write the export /exp/1-DOS/DESCRIPT.ION of list 'FILES\\DOS': no "
            "space left on the disk");
  // None of the three is replaced, and the list itself is regenerated.
  EXPECT_EQ(fs_.Contents("/exp/1-DOS/FILES.BBS"), "earlier\r\n");
  EXPECT_EQ(fs_.Contents("/exp/1-DOS/files.json"), "{}");
  EXPECT_FALSE(fs_.Exists("/exp/1-DOS/DESCRIPT.ION"));
  EXPECT_TRUE(fs_.Exists("/board/FILES/DOS.BAK"));
  for (const std::string& file : fs_.Files()) EXPECT_EQ(file.find("zorvi-new"), file.npos) << file;
}

// An interrupt while a long list is read leaves the earlier export whole
// and no temporary file behind.
TEST_F(BoardExportsTest, AnInterruptLeavesTheEarlierExport) {
  std::string list;
  for (int i = 0; i < 5000; ++i) list += Entry("F" + std::to_string(i) + ".ZIP", i);
  fs_.AddFile("/board/LIST", list);
  fs_.AddFile("/exp/1-LIST/FILES.BBS", "earlier\r\n");
  struct Interrupted : Checkpoint {
    void Check() override { throw BreakRequest(); }
  } interrupted;
  DosPaths paths(fs_, DriveMap{{'C', "/board"}});
  BoardExports exports(paths, paths, "/exp", {});
  exports.StartArea(1, "Area", "DIR.IDX");
  EXPECT_THROW(exports.Regenerated({"List", "LIST", "C:\\LIST", "/board/LIST", false}, {},
                                   interrupted),
               BreakRequest);
  EXPECT_EQ(Exports(),
            (std::map<std::string, std::string>{{"/exp/1-LIST/FILES.BBS", "earlier\r\n"}}));
}

// The export never replaces one of the board's files, nor anything but a
// regular file in a folder of its own.
TEST_F(BoardExportsTest, NoExportIsWrittenOverTheBoardsFilesOrAFolderThatIsNone) {
  // The exports' directory is the board's root, where the export of DOS
  // would replace the area's index, that of GAMES would take a file for its
  // folder, and that of TOOLS would make its folder at the name of a list
  // that is not there yet.
  fs_.AddFile("/board/ZORVI.CFG", "Owl BBS\r\nunused\r\nAREAS.DAT\r\nSCAN:X\r\n");
  fs_.AddFile("/board/AREAS.DAT", AreaFile({{"Utilities", "UPLOADS", "1-DOS\\FILES.BBS"}}));
  const std::string index = IndexRecord("1-DOS\\DOS", "DOS") +
                            IndexRecord("1-DOS\\GAMES", "Games") +
                            IndexRecord("1-DOS\\TOOLS", "Tools") + IndexRecord("1-TOOLS", "New");
  fs_.AddFile("/board/1-DOS/FILES.BBS", index);
  fs_.AddFile("/board/1-DOS/DOS", Entry("A.ZIP", 1));
  fs_.AddFile("/board/1-DOS/GAMES", Entry("G.ZIP", 1));
  fs_.AddFile("/board/1-DOS/TOOLS", Entry("T.ZIP", 1));
  fs_.AddFile("/board/1-GAMES", "a file where a folder would be\r\n");
  EXPECT_EQ(RunZorvi(fs_, {}, nullptr, "/board"), 3);
  EXPECT_EQ(streams_.ErrText(),
            "zorvi: cannot write the export /board/1-DOS/FILES.BBS of list '1-DOS\\DOS': it is the "
            "directory index 'C:\\1-DOS\\FILES.BBS'; it is kept\n"
            "zorvi: cannot write the export /board/1-GAMES of list '1-DOS\\GAMES': it is a regular "
            "file, not a directory; it is kept\n"
            "zorvi: cannot write the export /board/1-TOOLS of list '1-DOS\\TOOLS': it is the "
            "list 'C:\\1-TOOLS'; it is kept\n");
  EXPECT_FALSE(fs_.Exists("/board/1-TOOLS"));
  EXPECT_EQ(fs_.Contents("/board/1-DOS/FILES.BBS"), index);
  EXPECT_EQ(fs_.Contents("/board/1-GAMES"), "a file where a folder would be\r\n");
  // The lists themselves are regenerated.
  EXPECT_TRUE(fs_.Exists("/board/1-DOS/DOS.BAK"));
  EXPECT_TRUE(fs_.Exists("/board/1-DOS/GAMES.BAK"));
}

// Names in the area file and the index that would climb out of the
// directory, name a device or hold what a file name cannot: every export
// lands in a folder of one path part directly below the directory.
TEST_F(BoardExportsTest, NamesFromTheBoardNeverLeaveTheDirectory) {
  fs_.AddFile("/board/ZORVI.CFG", "Owl BBS\r\nunused\r\nAREAS.DAT\r\nSCAN:XX\r\n");
  fs_.AddFile("/board/AREAS.DAT",
              AreaFile({{"..\\..\\ETC", "..\\..\\..\\UPLOADS", "FILES\\DIR.IDX"},
                        {"/etc/x", "\\CON", "DEV\\DIR.IDX"}}));
  fs_.AddFile("/board/FILES/DIR.IDX", IndexRecord("FILES\\..\\..\\AUX", "..") +
                                          IndexRecord("FILES\\NUL", "/") +
                                          IndexRecord("FILES\\A\x80~B", "\\"));
  fs_.AddFile("/board/DEV/DIR.IDX", IndexRecord("DEV\\.", "dot"));
  for (const char* list :
       {"/board/UPLOADS", "/board/AUX", "/board/FILES/NUL", "/board/FILES/A\x80~B", "/board/CON"}) {
    fs_.AddFile(list, Entry("A.ZIP", 1));
  }
  RunZorvi(fs_);
  std::set<std::string> folders;
  for (const auto& [file, bytes] : Exports()) {
    const std::string relative = file.substr(5);
    const std::size_t slash = relative.find('/');
    ASSERT_NE(slash, std::string::npos) << file;
    EXPECT_EQ(relative.find('/', slash + 1), std::string::npos) << file;
    const std::string name = relative.substr(slash + 1);
    EXPECT_TRUE(name == "FILES.BBS" || name == "DESCRIPT.ION" || name == "files.json") << file;
    folders.insert(relative.substr(0, slash));
  }
  // Lists outside the index's directory, or of names a file name cannot
  // hold, are told apart by a hash of their whole DOS name.
  EXPECT_EQ(folders, (std::set<std::string>{"1-AUX-BEC0CFFA", "1-A__B-E419F094", "1-NUL",
                                            "1-UPLOADS-7762A2DA", "2-CON-A3E41088"}))
      << streams_.ErrText();
  // Everything else the run wrote is on the board.
  for (const std::string& file : fs_.Files()) {
    EXPECT_TRUE(file.starts_with("/board/") || file.starts_with("/exp/")) << file;
  }
}

}  // namespace
}  // namespace zorvi
