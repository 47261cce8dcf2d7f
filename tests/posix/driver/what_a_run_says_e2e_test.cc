// What a run says of what it leaves out, on a small board run as a process:
// the lines a list loses above its first entry line, a directory index that
// is not there, index records that name no list, an area file that ends
// inside a record, and the lists a stop came after. Each is said on
// standard error, in the report and in the check's printout, and the files
// are as the rules make them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"

namespace zorvi {
namespace {

using nlohmann::json;

// Entries("D", 3) is D0.ZIP, D1.ZIP and D2.ZIP with 1000, 1001 and 1002. The same call gives the
// same bytes again, so a test writes a list with one call and compares it with another. A count of
// 0 gives an empty list.
std::string Entries(const std::string& prefix, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += Entry(prefix + std::to_string(i) + ".ZIP", 1000 + i);
  return list;
}

// Only the first three bytes are looked at; a test that also cares for the entries must compare
// them itself.
bool IsRegenerated(const std::string& list) { return list.starts_with("\xC9\xCD\xCD"); }

// Every file of the board with its bytes.
std::map<std::string, std::string> Contents(const BoardDir& board) {
  // Two of these maps are equal only if the same files are there with the same bytes, so one
  // comparison catches a file made, removed or changed.
  std::map<std::string, std::string> files;
  for (const std::string& file : board.Files()) files[file] = board.Read(file);
  return files;
}

// GoogleTest builds a new fixture for each test, so no test sees the files of another.
class WhatARunSaysTest : public ::testing::Test {
 protected:
  // The configuration selecting `flags`, and the area file.
  void WriteAreas(const std::string& flags, const std::vector<AreaLines>& areas) {
    // The tests give `flags` one X for each area. AREAS.DAT stands on the third line, which is
    // what a message means by item 3 of ZORVI.CFG.
    board_.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:" + flags + "\r\n");
    board_.Write("AREAS.DAT", AreaFile(areas));
  }
  std::string Host(const std::string& relative) const {
    return (board_.root() / relative).string();
  }
  json Report(const std::string& name = "report.json") const {
    // The file is read anew on each call, so a later run's report is seen. Text that is not JSON
    // makes json::parse throw, which fails the test.
    return json::parse(board_.Read(name));
  }

  BoardDir board_;
};

// The checks must come before the first run, because that run replaces DOS and leaves nothing more
// to warn about. One text, `said`, is compared with both reports and with standard error, so the
// wording cannot differ between them.
TEST_F(WhatARunSaysTest, LinesAboveTheFirstEntryAreNamedWhileTheBackupKeepsThem) {
  WriteAreas("X", {{"Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}});
  board_.Write("UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS Tools"));
  // The blank third line counts as well, hence 3 lines, and the message quotes the first without
  // its two leading blanks.
  const std::string intro =
      "  Welcome to the DOS area!\r\n"
      "Every file is checked for viruses.\r\n"
      "\r\n";
  board_.Write("UTILS/DOS", intro + Entries("D", 3));
  board_.Write("UTILS/UPLOADS", Entries("U", 2));
  const std::string said =
      "list 'C:\\UTILS\\DOS': 3 lines above its first entry line are not in the new lists, the "
      "first 'Welcome to the DOS area!'; they are kept in C:\\UTILS\\DOS.BAK until the next run";

  // The check carries it with the list, and says it nowhere else.
  const ProcessResult text = board_.Run({"--check", "ZORVI.CFG"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  // The printout breaks long text: this line ends after "not" at exactly 80 characters, so the
  // search can hold only the first part of `said`. A list's warning is set in by four blanks, an
  // area's by two.
  EXPECT_NE(text.out.find("    warning      list 'C:\\UTILS\\DOS': 3 lines above its first entry "
                          "line are not\n"),
            std::string::npos)
      << text.out;
  const ProcessResult checked = board_.Run({"--check", "--report", "-", "ZORVI.CFG"});
  // With "-" the report goes to standard output, and parsing the whole of it also shows that
  // nothing else was printed there.
  const json check = json::parse(checked.out);
  EXPECT_EQ(check["areas"][0]["lists"][0]["warnings"], json::array({said}));

  const ProcessResult ran = board_.Run({"--report", "report.json", "ZORVI.CFG"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "zorvi: " + said + "\n");
  const json report = Report();
  EXPECT_EQ(report["areas"][0]["lists"][0]["warnings"], json::array({said}));
  EXPECT_EQ(report["areas"][0]["lists"][1]["warnings"], json::array());
  EXPECT_EQ(report["counts"]["warnings"], 1);
  // The backup has to be looked at before the next run, since the message promises it only until
  // then.
  EXPECT_EQ(board_.Read("UTILS/DOS.BAK"), intro + Entries("D", 3));
  EXPECT_TRUE(board_.Read("UTILS/DOS").ends_with(Entries("D", 3)));

  // The next run drops only the header of its own, and says nothing.
  const ProcessResult next = board_.Run({"ZORVI.CFG"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.err, "");
}

// DIR1.IDX lies beside the path that the area names, which lets the message suggest a lost
// extension. Both checks must come before the run: the run creates DIR1, and after that the index
// is no longer missing.
TEST_F(WhatARunSaysTest, AMissingIndexIsCreatedEmptyNamedAndGivesStatusThree) {
  // Line 31 lacks the index's extension.
  WriteAreas("X", {{"Games", "FILES\\GAMES\\UPLOADS", "C:\\FILES\\GAMES\\DIR1"}});
  board_.Write("FILES/GAMES/DIR1.IDX", IndexRecord("FILES\\GAMES\\ARCADE", "Arcade"));
  board_.Write("FILES/GAMES/ARCADE", Entries("A", 2));
  board_.Write("FILES/GAMES/UPLOADS", Entries("U", 2));
  const std::string said =
      "directory index 'C:\\FILES\\GAMES\\DIR1' (" + Host("FILES/GAMES/DIR1") +
      ") did not exist; created empty; area 1 has no lists beside its uploads list; "
      "'C:\\FILES\\GAMES\\DIR1.IDX' is there: line 31 may lack its extension; read as the "
      "directory index of area 1 (Games, line 31 of its record in AREAS.DAT)";

  const ProcessResult checked = board_.Run({"--check", "--report", "check.json", "ZORVI.CFG"});
  EXPECT_EQ(checked.status, 3) << checked.err;
  EXPECT_EQ(Report("check.json")["areas"][0]["warnings"], json::array({said}));
  // The check words its warning as the run does, "created empty" included, but it must not make
  // the file.
  EXPECT_FALSE(board_.Exists("FILES/GAMES/DIR1"));
  const ProcessResult text = board_.Run({"--check", "ZORVI.CFG"});
  EXPECT_EQ(text.status, 3);
  EXPECT_NE(text.out.find("  warning      directory index 'C:\\FILES\\GAMES\\DIR1'"),
            std::string::npos)
      << text.out;

  const ProcessResult ran = board_.Run({"--report", "report.json", "ZORVI.CFG"});
  EXPECT_EQ(ran.status, 3) << ran.err;
  EXPECT_EQ(ran.err, "zorvi: " + said + "\n");
  EXPECT_EQ(Report()["areas"][0]["warnings"], json::array({said}));
  EXPECT_EQ(Report()["exit_status"], 3);
  // The run goes on with the empty index: the uploads list is still regenerated, and ARCADE, named
  // only in DIR1.IDX, keeps its bytes.
  EXPECT_EQ(board_.Read("FILES/GAMES/DIR1"), "");
  EXPECT_TRUE(IsRegenerated(board_.Read("FILES/GAMES/UPLOADS")));
  EXPECT_EQ(board_.Read("FILES/GAMES/ARCADE"), Entries("A", 2));
}

// Record 1 names a list, records 2 and 3 do not. A bad record is named and passed over: record 3
// is still read after record 2, and the status stays 0.
TEST_F(WhatARunSaysTest, IndexRecordsThatNameNoListAreNamed) {
  WriteAreas("X", {{"Prog", "PROG\\UPLOADS", "PROG\\DIR.IDX"}});
  // A path of all 30 columns, and one padded with NUL bytes.
  const std::string full = "C:\\FILES\\PROG\\TURBOPAS\\PASCAL7";
  ASSERT_EQ(full.size(), 30u);
  // The path columns are overwritten with 7 + 23 = 30 bytes, so the record keeps its length and
  // the description its place. The NULs come from the count constructor, because a string built
  // from a literal would end at the first one.
  std::string nul_padded = IndexRecord("", "Borland");
  nul_padded.replace(0, 30, std::string("PROG\\TP") + std::string(23, '\0'));
  board_.Write("PROG/DIR.IDX",
               IndexRecord("PROG\\TOOLS", "Tools") + IndexRecord(full, "Pascal") + nul_padded);
  board_.Write("PROG/TOOLS", Entries("T", 2));
  board_.Write("PROG/TP", Entries("P", 2));
  const std::string of =
      " of the directory index 'C:\\PROG\\DIR.IDX' names no list: its list path '";
  const std::string read_as =
      "; read as the directory index of area 1 (Prog, line 31 of its record in AREAS.DAT)";
  const std::vector<std::string> said = {
      "record 2" + of + full +
          "' fills all 30 columns, and a list path of the index ends in a blank (29 characters "
          "at most)" +
          read_as,
      "record 3" + of + "PROG\\TP' is padded with NUL bytes instead of blanks" + read_as};

  const ProcessResult checked = board_.Run({"--check", "--report", "-", "ZORVI.CFG"});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(json::parse(checked.out)["areas"][0]["warnings"], json(said));
  const ProcessResult text = board_.Run({"--check", "ZORVI.CFG"});
  EXPECT_NE(text.out.find("  warning      record 2 of the directory index 'C:\\PROG\\DIR.IDX'"),
            std::string::npos)
      << text.out;

  const ProcessResult ran = board_.Run({"ZORVI.CFG"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "zorvi: " + said[0] + "\nzorvi: " + said[1] + "\n");
  EXPECT_TRUE(IsRegenerated(board_.Read("PROG/TOOLS")));
  // TP exists as a file, yet stays as it was, because the record that points to it names no list.
  EXPECT_EQ(board_.Read("PROG/TP"), Entries("P", 2));
}

// Another board's area file (records of 30 lines), one cut short, or an
// empty one: the first pass finds where the records part from the file,
// and the run stops there, before any file is made or changed.
TEST_F(WhatARunSaysTest, AnAreaFileThatEndsInsideARecordStopsBeforeAnyFileIsMade) {
  // Builds `count` records, each cut after its first `lines` lines: `end` steps past one CR LF at
  // a time. `lines` must not exceed the 33 lines of a record, because find() would then return
  // npos, and npos + 2 wraps round to 1.
  const auto records_of = [](int lines, int count) {
    std::string file;
    for (int record = 0; record < count; ++record) {
      const std::string name = record == 0 ? "Utils" : "Communications";
      const std::string text = AreaRecordBytes(name, "UTILS\\UPLOADS", "UTILS\\DIR.IDX");
      std::size_t end = 0;
      for (int line = 0; line < lines; ++line) end = text.find("\r\n", end) + 2;
      file += text.substr(0, end);
    }
    return file;
  };
  const std::string common =
      "zorvi: cannot read area file 'C:\\AREAS.DAT' (" + Host("AREAS.DAT") + "): it holds ";
  const std::string tail =
      "; nothing was changed; read as the area file path, counted item 3 "
      "of ZORVI.CFG\n";
  const std::string other_length =
      " (the area file of a board whose records are of another length reads so)";
  // Four records of 30 lines make 120. Read by 33, that is 3 whole records (99 lines, the last
  // from 67 to 99) with 21 lines left over. A file of 31 lines does not fill even one record, and
  // an empty file gets no hint at another record length.
  struct Case {
    const char* name;
    std::string area_file;
    std::string said;
  } cases[] = {
      {"records of 30 lines", records_of(30, 4),
       common +
           "120 lines, and each area is a record of 33 lines: the last whole record is area 3 "
           "(lines 67 to 99), and the 21 lines after it end inside a record" +
           other_length + tail},
      {"one short record", records_of(31, 1),
       common + "31 lines, and each area is a record of 33 lines: the first record ends too soon" +
           other_length + tail},
      {"an empty area file", "", common + "no line, and each area is a record of 33 lines" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board_.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:XXXX\r\n");
    board_.Write("AREAS.DAT", c.area_file);
    // The index and its lists are good, so a run that went on past the area file would change them
    // and differ from the snapshot.
    board_.Write("UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS Tools"));
    board_.Write("UTILS/DOS", Entries("D", 2));
    board_.Write("UTILS/UPLOADS", Entries("U", 2));
    // The report is removed before the snapshot and again after the run, as it is the one file the
    // run may add. remove() does not mind that there is none yet.
    std::filesystem::remove(board_.root() / "report.json");
    const std::map<std::string, std::string> before = Contents(board_);
    const ProcessResult ran = board_.Run({"--report", "report.json", "ZORVI.CFG"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "\nInput past end of file in module ZORVI21  at address 0106:0005\n");
    EXPECT_EQ(ran.err, c.said);
    const json report = Report();
    EXPECT_EQ(report["areas"], json::array());
    // Drops the 7 characters of "zorvi: " in front and the newline at the end, 8 in all.
    EXPECT_EQ(report["stop"]["detail"], c.said.substr(7, c.said.size() - 8));
    std::filesystem::remove(board_.root() / "report.json");
    EXPECT_EQ(Contents(board_), before);
  }
}

// Utils has DOS and UPLOADS regenerated (2), Games only UPLOADS, because GONE is never written (1,
// and 1 missing), and the third area stops the run at its index on D:. The stop still counts what
// was done before it, 2 + 1 = 3.
TEST_F(WhatARunSaysTest, AStopNamesTheListsRegeneratedBeforeIt) {
  WriteAreas("XXX", {{"Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"},
                     {"Games", "GAMES\\UPLOADS", "GAMES\\DIR.IDX"},
                     {"Far away", "UPLOADS", "D:\\DIR.IDX"}});
  board_.Write("UTILS/DIR.IDX", IndexRecord("UTILS\\DOS", "DOS Tools"));
  board_.Write("UTILS/DOS", Entries("D", 2));
  board_.Write("UTILS/UPLOADS", Entries("U", 2));
  board_.Write("GAMES/DIR.IDX", IndexRecord("GAMES\\GONE", "Missing"));
  board_.Write("GAMES/UPLOADS", Entries("G", 2));
  const ProcessResult ran = board_.Run({"--report", "report.json", "ZORVI.CFG"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_TRUE(ran.out.starts_with("\nDevice unavailable in module ZORVI21")) << ran.out;
  EXPECT_TRUE(ran.err.ends_with(
      "\nzorvi: before the stop, 3 lists were regenerated: 2 in area 1 (Utils), 1 in area 2 "
      "(Games); every other list is as it was\n"))
      << ran.err;
  const json stop = Report()["stop"];
  EXPECT_EQ(stop["regenerated_before"], json::parse(R"([{"area": 1, "name": "Utils", "lists": 2},
                                                        {"area": 2, "name": "Games", "lists": 1}])"));
  EXPECT_EQ(Report()["counts"], json::parse(R"({"regenerated": 3, "untouched": 0,
                                               "unreachable": 0, "missing": 1, "warnings": 0})"));
}

}  // namespace
}  // namespace zorvi
