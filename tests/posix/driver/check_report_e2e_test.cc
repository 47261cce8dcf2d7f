// The dry run and the report, on the real binary: a check changes no byte and
// no file time, says what the run then does list by list, and the report of
// every way a run ends is one whole JSON document.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "host/posix_file_system.h"
#include "lists/header.h"
#include "posix/testing/child_process.h"
#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/sample_board.h"
#include "testing/small_board.h"

namespace zorvi {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every entry below a directory with its kind, bytes, permission bits and
// modification time in nanoseconds (directories too: a file created and
// removed again still changes its directory's time).
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    std::string state = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                        std::to_string(st.st_mtim.tv_nsec);
    if (entry.is_regular_file()) state += " " + ReadFileBytes(entry.path());
    tree[fs::relative(entry.path(), root).string()] = state;
  }
  struct stat st {};
  ::lstat(root.c_str(), &st);
  tree["."] = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  return tree;
}

// The lines a reader finds: CR, CR LF and LF each end one, a Ctrl-Z ends the
// text.
std::size_t LinesOf(const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\x1A'));
  std::size_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++lines;
    }
  }
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++lines;
  return lines;
}

ListTotals TotalsOf(const json& totals) {
  ListTotals t;
  t.online_files = totals["online"]["files"].get<float>();
  t.online_bytes = totals["online"]["bytes"].get<std::int64_t>();
  t.offline_files = totals["offline"]["files"].get<float>();
  t.offline_bytes = totals["offline"]["bytes"].get<std::int64_t>();
  t.deleted_files = totals["deleted"]["files"].get<float>();
  t.deleted_bytes = totals["deleted"]["bytes"].get<std::int64_t>();
  return t;
}

// The host path of a list in the report, relative to the board.
fs::path OnDisk(const json& list) { return fs::path(list["host_path"].get<std::string>()); }

std::uintmax_t SizeOf(const fs::path& path) { return fs::file_size(path); }

// Compares a check's report with the run's, list by list, and the run's
// with the files it left; gives the number of lists regenerated.
int ExpectRunDidWhatTheCheckSaid(const json& check, const json& run) {
  if (check["areas"].size() != run["areas"].size()) {
    ADD_FAILURE() << "the check and the run took other areas";
    return 0;
  }
  int regenerated = 0;
  for (std::size_t a = 0; a < run["areas"].size(); ++a) {
    const json& check_lists = check["areas"][a]["lists"];
    const json& run_lists = run["areas"][a]["lists"];
    EXPECT_EQ(check["areas"][a]["number"], run["areas"][a]["number"]);
    if (check_lists.size() != run_lists.size()) {
      ADD_FAILURE() << "area " << a << " has other lists";
      continue;
    }
    for (std::size_t l = 0; l < run_lists.size(); ++l) {
      const json& c = check_lists[l];
      const json& r = run_lists[l];
      SCOPED_TRACE(r["dos_path"].get<std::string>());
      for (const char* field : {"dos_path", "host_path", "description", "outcome", "reason",
                                "totals", "bytes_before", "bytes_after", "colour_bytes_after",
                                "lines_read", "anomalies", "collisions", "warnings"}) {
        EXPECT_EQ(c[field], r[field]) << field;
      }
      if (r["outcome"] != "regenerated") continue;
      ++regenerated;
      // A list taken twice leaves the files of its second regeneration.
      if (!r["collisions"].empty()) continue;
      // The report against the files the run left.
      const fs::path list = OnDisk(r);
      EXPECT_EQ(r["bytes_after"], SizeOf(list));
      EXPECT_EQ(r["bytes_before"], SizeOf(list.string() + ".BAK"));
      const std::string colour =
          fs::exists(list.string() + "G") ? list.string() + "G" : list.string() + ".G";
      EXPECT_EQ(r["colour_bytes_after"], SizeOf(colour));
      const std::vector<std::string> lines = CrLfLines(ReadFileBytes(list));
      const HeaderBlock header = PlainHeaderLines({"", "", TotalsOf(r["totals"]), "", ""});
      if (lines.size() < 10) {
        ADD_FAILURE() << "no header";
        continue;
      }
      EXPECT_EQ(lines[8], header[8]);  // Total Files:
      EXPECT_EQ(lines[9], header[9]);  // Total Bytes:
      const std::string backup = ReadFileBytes(list.string() + ".BAK");
      EXPECT_EQ(r["lines_read"], LinesOf(backup));
    }
  }
  return regenerated;
}

class CheckReportTest : public ::testing::Test {
 protected:
  // The sample board in board/ below the temporary root, so that reports can
  // be written beside it.
  void CopySampleBoard() { zorvi::CopySampleBoard(board_, "board"); }
  fs::path Board() const { return board_.root() / "board"; }
  fs::path ReportPath() const { return board_.root() / "report.json"; }
  json Report() const { return json::parse(ReadFileBytes(ReportPath())); }

  BoardDir board_;
};

TEST_F(CheckReportTest, CheckChangesNothingAndTheRunThenDoesWhatItSaid) {
  CopySampleBoard();
  const auto before = Tree(Board());

  // The areas' files are compared with their lists too, and only read.
  const std::vector<std::string> files = {"--files", "1=Files/Utils", "--files",
                                          "3=C:\\FILES\\COMM"};
  const auto with_files = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), files.begin(), files.end());
    return arguments;
  };
  const ProcessResult text = board_.Run(with_files({"--check", "ZORVI.CFG"}), "board");
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  EXPECT_TRUE(text.out.starts_with("zorvi 2.1 check of ZORVI.CFG")) << text.out;
  const ProcessResult checked =
      board_.Run(with_files({"--check", "--report", "-", "ZORVI.CFG"}), "board");
  ASSERT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(Tree(Board()), before) << "a check changed the board";
  const json check = json::parse(checked.out);  // standard output holds the document alone

  const ProcessResult ran =
      board_.Run(with_files({"--report", ReportPath().string(), "ZORVI.CFG"}), "board");
  ASSERT_EQ(ran.status, 0) << ran.err;
  const json run = Report();
  EXPECT_EQ(check["duplicates"], run["duplicates"]);
  EXPECT_EQ(check["drift"], run["drift"]);
  EXPECT_EQ(run["drift"].size(), 2u);

  EXPECT_EQ(check["mode"], "check");
  EXPECT_EQ(run["mode"], "run");
  EXPECT_EQ(run["format"], 1);
  EXPECT_EQ(run["site_name"], "The Night Owl BBS");
  EXPECT_EQ(check["exit_status"], 0);
  EXPECT_EQ(run["exit_status"], 0);
  ASSERT_EQ(run["areas"].size(), 3u);
  EXPECT_EQ(ExpectRunDidWhatTheCheckSaid(check, run), 9);
  // The counts at the top, so that a script needs no walk: the sample
  // board's first run drops the old headers of three lists.
  EXPECT_EQ(run["counts"], json::parse(R"({"regenerated": 9, "untouched": 0, "unreachable": 0,
                                           "missing": 2, "warnings": 3})"));
  EXPECT_EQ(check["counts"], run["counts"]);
  EXPECT_EQ(ran.err, SampleBoardFirstRunWarnings());
  for (const json& area : run["areas"]) {
    for (const json& list : area["lists"]) {
      EXPECT_TRUE(list["outcome"] == "regenerated" || list["outcome"] == "missing") << list;
    }
  }

  // Checked again, every new header shows its totals already.
  const ProcessResult again = board_.Run({"--check", "--report", "-", "ZORVI.CFG"}, "board");
  const json checked_again = json::parse(again.out);
  for (const json& area : checked_again["areas"]) {
    for (const json& list : area["lists"]) {
      if (list["outcome"] != "regenerated") continue;
      EXPECT_EQ(list["anomalies"]["header"], "current") << list["dos_path"];
      EXPECT_EQ(list["anomalies"]["dropped_lines"]["count"], 0) << list["dos_path"];
    }
  }
}

TEST_F(CheckReportTest, CheckAgreesWithTheRunOnRealListings) {
  const fs::path corpus = CorpusDirectory();
  if (corpus.empty()) GTEST_SKIP() << "the corpus of real listings is not beside the clone";
  std::string index;
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
    if (!entry.path().filename().string().starts_with("listing-")) continue;
    const std::string name = "LIST" + std::to_string(++count);
    // As archived (LF), and as the board kept them (CR LF).
    std::string bytes = ReadFileBytes(entry.path());
    if (count % 2 == 0) {
      std::string crlf;
      for (char c : bytes) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      bytes = crlf;
    }
    board_.Write("board/lists/" + name, bytes);
    index += IndexRecord("LISTS\\" + name, entry.path().filename().string());
  }
  ASSERT_GT(count, 0);
  board_.Write("board/ZORVI.CFG", "Tool Shop\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n");
  board_.Write("board/AREAS.DAT", AreaFile({{"Tools", "LISTS\\LIST1", "LISTS\\DIR.IDX"}}));
  board_.Write("board/lists/DIR.IDX", index);
  const auto before = Tree(Board());
  const ProcessResult checked = board_.Run({"--check", "--report", "-", "ZORVI.CFG"}, "board");
  EXPECT_EQ(Tree(Board()), before) << "a check changed the board";
  const ProcessResult ran = board_.Run({"--report", ReportPath().string(), "ZORVI.CFG"}, "board");
  EXPECT_EQ(checked.status, ran.status) << ran.err;
  const json check = json::parse(checked.out);
  const json run = Report();
  // The uploads list is the first list again: the run takes it twice.
  EXPECT_EQ(ExpectRunDidWhatTheCheckSaid(check, run), count + 1);
  EXPECT_FALSE(run["areas"][0]["lists"].back()["collisions"].empty());
  // A sorted listing holds the files of the others: the check finds the
  // names they share in the lists as the run finds them in the backups.
  EXPECT_FALSE(run["duplicates"].empty());
  EXPECT_EQ(check["duplicates"], run["duplicates"]);
}

// A small board whose area file lies in the current directory, with one list
// of entries and one that a run must leave alone.
void WriteSmallBoard(const BoardDir& board) {
  SmallBoard()
      .HostFolder("UTILS", "utils")
      .Area("Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
      .List("UTILS\\DOS", "DOS Tools", "Free text\r\n" + Entry("A.ZIP", 1234) + "short\r\n")
      .List("UTILS\\NOTES", "Notes", "Notes that are no list of files at all.\r\n")
      .WriteTo(board);
}

TEST_F(CheckReportTest, UntouchedListIsStatusThreeWithTheRunsReasonInBoth) {
  WriteSmallBoard(board_);
  const auto before = Tree(board_.root());
  const ProcessResult checked = board_.Run({"--check", "--report", "-", "ZORVI.CFG"});
  EXPECT_EQ(checked.status, 3);
  EXPECT_EQ(checked.err, "");  // the report says it
  EXPECT_EQ(Tree(board_.root()), before);
  const ProcessResult ran = board_.Run({"--report", "run.json", "ZORVI.CFG"});
  EXPECT_EQ(ran.status, 3);
  EXPECT_NE(ran.err.find("left untouched"), std::string::npos) << ran.err;

  const json check = json::parse(checked.out);
  const json run = json::parse(board_.Read("run.json"));
  EXPECT_EQ(run["exit_status"], 3);
  const json& notes = run["areas"][0]["lists"][1];
  EXPECT_EQ(notes["outcome"], "untouched");
  EXPECT_NE(notes["reason"].get<std::string>().find("'C:\\UTILS\\NOTES.BAK' holds no entry line"),
            std::string::npos)
      << notes["reason"];
  EXPECT_EQ(check["areas"][0]["lists"][1]["reason"], notes["reason"]);
  EXPECT_EQ(run["areas"][0]["lists"][0]["outcome"], "regenerated");
  EXPECT_EQ(run["areas"][0]["lists"][2]["outcome"], "missing");  // the uploads list
  EXPECT_EQ(run["areas"][0]["lists"][2]["uploads_list"], true);

  const ProcessResult text = board_.Run({"--check", "ZORVI.CFG"});
  EXPECT_NE(text.out.find("a run would  leave it untouched: the backup list "
                          "'C:\\UTILS\\NOTES.BAK' holds\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("exit status  3\n"), std::string::npos) << text.out;
}

TEST_F(CheckReportTest, ListOnADriveThatIsNotMappedIsUnreachable) {
  SmallBoard()
      .HostFolder("UTILS", "utils")
      .Area("Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
      .Listed("D:\\CDROM\\LIST", "On the CD")
      .WriteTo(board_);
  const ProcessResult checked = board_.Run({"--check", "--report", "-", "ZORVI.CFG"});
  const ProcessResult ran = board_.Run({"--report", "run.json", "ZORVI.CFG"});
  EXPECT_EQ(checked.status, 3);
  EXPECT_EQ(ran.status, 3);
  for (const json& report : {json::parse(checked.out), json::parse(board_.Read("run.json"))}) {
    const json& list = report["areas"][0]["lists"][0];
    EXPECT_EQ(list["outcome"], "unreachable");
    EXPECT_NE(list["reason"].get<std::string>().find("D:"), std::string::npos) << list["reason"];
    EXPECT_TRUE(list["host_path"].is_null());
  }
}

// A folder reached through a link: the colour list a check keeps is known
// by the folder's real path, and its size is reported as the run's is.
TEST_F(CheckReportTest, ColourListSizeIsKnownThroughALinkedFolder) {
  board_.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n");
  board_.Write("AREAS.DAT", AreaFile({{"Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX"}}));
  board_.Write("real/DIR.IDX", IndexRecord("UTILS\\LIST1", "Tools"));
  board_.Write("real/LIST1", Entry("A.ZIP", 1000));
  fs::create_directory_symlink("real", board_.root() / "UTILS");
  const ProcessResult checked = board_.Run({"--check", "--report", "-", "ZORVI.CFG"});
  ASSERT_EQ(checked.status, 0) << checked.err;
  const ProcessResult ran = board_.Run({"--report", "run.json", "ZORVI.CFG"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const json check_list = json::parse(checked.out)["areas"][0]["lists"][0];
  const json run_list = json::parse(board_.Read("run.json"))["areas"][0]["lists"][0];
  ASSERT_TRUE(check_list["colour_bytes_after"].is_number()) << check_list;
  EXPECT_EQ(check_list["colour_bytes_after"], run_list["colour_bytes_after"]);
}

TEST_F(CheckReportTest, CheckNamesListsThatMeetEachOther) {
  // Two areas share one uploads list; DOS's colour list is the list DOSG.
  SmallBoard()
      .Scan("XX")
      .HostFolder("UTILS", "utils")
      .HostFolder("MORE", "more")
      .Area("Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
      .List("UTILS\\DOS", "DOS Tools", Entry("A.ZIP", 1234))
      .List("UTILS\\DOSG", "More DOS", Entry("A.ZIP", 1234))
      .Uploads(Entry("A.ZIP", 1234))
      .Area("More", "UTILS\\UPLOADS", "MORE\\DIR.IDX")
      .Listed("UTILS\\GONE", "Gone")
      .WriteTo(board_);
  const ProcessResult checked = board_.Run({"--check", "--report", "-", "ZORVI.CFG"});
  const json report = json::parse(checked.out);
  const json& first = report["areas"][0]["lists"];
  EXPECT_EQ(first[0]["collisions"],
            json({"its colour list is the list C:\\UTILS\\DOSG of area 1"}));
  EXPECT_EQ(first[1]["collisions"], json::array());
  EXPECT_EQ(first[2]["collisions"],
            json({"the same file as the list C:\\UTILS\\UPLOADS of area 2: the run takes it "
                  "twice"}));
  const json& second = report["areas"][1]["lists"];
  EXPECT_EQ(second[0]["outcome"], "missing");
  EXPECT_EQ(second[0]["collisions"], json::array());
  EXPECT_EQ(second[1]["collisions"],
            json({"the same file as the list C:\\UTILS\\UPLOADS of area 1: the run takes it "
                  "twice"}));
  const ProcessResult text = board_.Run({"--check", "ZORVI.CFG"});
  EXPECT_NE(
      text.out.find("    collision    its colour list is the list C:\\UTILS\\DOSG of area 1\n"),
      std::string::npos)
      << text.out;
}

TEST_F(CheckReportTest, FatalStopIsReportedWithTheRunsLineAndDetail) {
  board_.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nMISSING.DAT\r\nSCAN:X\r\n");
  const ProcessResult checked = board_.Run({"--check", "ZORVI.CFG"});
  EXPECT_FALSE(board_.Exists("ZORVI.LCK"));
  const ProcessResult ran = board_.Run({"--report", "run.json", "ZORVI.CFG"});
  ASSERT_EQ(ran.status, 1);
  const json run = json::parse(board_.Read("run.json"));
  const std::string line = "File not found in module ZORVI21  at address 0101:0005";
  EXPECT_NE(ran.out.find(line), std::string::npos) << ran.out;
  EXPECT_EQ(run["stop"]["line"], line);
  EXPECT_EQ("zorvi: " + run["stop"]["detail"].get<std::string>() + "\n", ran.err);
  EXPECT_EQ(run["exit_status"], 1);
  EXPECT_EQ(run["interrupted"], false);

  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.err, "");
  EXPECT_NE(checked.out.find("A run would stop here:\n  " + line + "\n  " +
                             run["stop"]["detail"].get<std::string>() + "\n"),
            std::string::npos)
      << checked.out;
}

TEST_F(CheckReportTest, CheckWaitsForNoRunAndCreatesNoLock) {
  WriteSmallBoard(board_);
  board_.Write("ZORVI.LCK", "");
  PosixFileSystem host;
  std::unique_ptr<FileLock> held;
  ASSERT_FALSE(host.Lock((board_.root() / "ZORVI.LCK").string(), LockMode::kCreate, &held));
  const ProcessResult busy = board_.Run({"--check", "--report", "-", "ZORVI.CFG"});
  EXPECT_EQ(busy.status, 75) << busy.err;
  EXPECT_EQ(json::parse(busy.out)["exit_status"], 75);
  const ProcessResult busy_text = board_.Run({"--check", "ZORVI.CFG"});
  EXPECT_NE(busy_text.out.find("Another run holds the board"), std::string::npos) << busy_text.out;
  held.reset();
  // A lock file that nobody holds (a killed run left it) is only looked at by
  // the check, which holds no lock itself.
  EXPECT_EQ(board_.Run({"--check", "ZORVI.CFG"}).status, 3);
}

TEST_F(CheckReportTest, ReportThatCannotBeWrittenFailsTheRunAndNeverReplacesABoardFile) {
  WriteSmallBoard(board_);
  // A directory that is not there is found before anything changes, as a
  // pages directory is.
  const std::vector<std::string> files_before = board_.Files();
  const ProcessResult ran = board_.Run({"--report", "no/such/dir/run.json", "ZORVI.CFG"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.err, "zorvi: --report cannot use 'no/such/dir/run.json': its directory '" +
                         (board_.root() / "no/such/dir").string() + "' is not there\n");
  EXPECT_EQ(board_.Files(), files_before);
  // A report path mistyped as one of the board's files.
  for (const char* file :
       {"utils/DOS", "utils/NOTES", "utils/DOS.BAK", "utils/DOSG", "ZORVI.CFG"}) {
    const std::string before = board_.Read(file);
    const ProcessResult checked = board_.Run({"--check", "--report", file, "ZORVI.CFG"});
    EXPECT_EQ(checked.status, 1) << file;
    EXPECT_NE(checked.err.find("it is the board's file"), std::string::npos) << checked.err;
    EXPECT_EQ(board_.Read(file), before) << file;
  }
  // Any other file that is no report, also one the run never reached.
  board_.Write("notes.txt", "the sysop's notes\r\n");
  const ProcessResult other = board_.Run({"--report", "notes.txt", "ZORVI.CFG"});
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("a file is there that is no report"), std::string::npos) << other.err;
  EXPECT_EQ(board_.Read("notes.txt"), "the sysop's notes\r\n");
  // A FIFO that something reads the reports from is no report file either.
  const std::filesystem::path fifo = board_.root() / "reports.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const ProcessResult piped = board_.Run({"--report", "reports.fifo", "ZORVI.CFG"});
  EXPECT_EQ(piped.status, 1);
  EXPECT_NE(piped.err.find("is a FIFO (not a regular file); it is kept"), std::string::npos)
      << piped.err;
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // An earlier report is replaced.
  ASSERT_EQ(board_.Run({"--report", "run.json", "ZORVI.CFG"}).status, 3);
  EXPECT_EQ(board_.Run({"--report", "run.json", "ZORVI.CFG"}).status, 3);
  EXPECT_EQ(json::parse(board_.Read("run.json"))["exit_status"], 3);
}

// A run that did nothing says why in its report, also when the board was
// busy or the command line wrong, so that a monitoring script never reads
// an older run's report as the last one.
TEST_F(CheckReportTest, ARunThatDidNothingLeavesAReportThatSaysWhy) {
  WriteSmallBoard(board_);
  ASSERT_EQ(board_.Run({"--report", "run.json", "ZORVI.CFG"}).status, 3);
  {
    board_.Write("ZORVI.LCK", "");
    PosixFileSystem host;
    std::unique_ptr<FileLock> held;
    ASSERT_FALSE(host.Lock((board_.root() / "ZORVI.LCK").string(), LockMode::kCreate, &held));
    EXPECT_EQ(board_.Run({"--report", "run.json", "ZORVI.CFG"}).status, 75);
    const json busy = json::parse(board_.Read("run.json"));
    EXPECT_EQ(busy["exit_status"], 75);
    EXPECT_EQ(busy["stop"]["detail"], "another run holds the board (lock file " +
                                          (board_.root() / "ZORVI.LCK").string() +
                                          "); nothing was changed, try again later");
  }
  const json zero = json::parse(R"({"regenerated": 0, "untouched": 0, "unreachable": 0,
                                    "missing": 0, "warnings": 0})");
  struct Case {
    std::vector<std::string> arguments;
    std::string mode;
    std::string detail;
  } cases[] = {
      {{"--bogus", "--report", "run.json", "ZORVI.CFG"}, "run", "unknown option '--bogus'"},
      {{"--report=run.json", "--drive", "Q:=/no/such/drive", "ZORVI.CFG"},
       "run",
       "drive Q: cannot be '/no/such/drive': no such file"},
      {{"--check", "--report", "-", "ZORVI.CFG", "OTHER.CFG"},
       "check",
       "more than one configuration file given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    const ProcessResult wrong = board_.Run(c.arguments);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err.substr(0, wrong.err.find('\n')), "zorvi: " + c.detail);
    const json report = json::parse(c.mode == "check" ? wrong.out : board_.Read("run.json"));
    EXPECT_EQ(report["exit_status"], 2);
    EXPECT_EQ(report["mode"], c.mode);
    EXPECT_EQ(report["stop"]["line"], "");
    EXPECT_EQ(report["stop"]["detail"], c.detail);
    EXPECT_EQ(report["counts"], zero);
    EXPECT_EQ(report["areas"], json::array());
  }
  // A file there that is no report is kept, as a run keeps it.
  board_.Write("notes.txt", "the sysop's notes\r\n");
  const ProcessResult kept = board_.Run({"--bogus", "--report", "notes.txt", "ZORVI.CFG"});
  EXPECT_EQ(kept.status, 2);
  EXPECT_NE(kept.err.find("zorvi: cannot write the report 'notes.txt'"), std::string::npos)
      << kept.err;
  EXPECT_EQ(board_.Read("notes.txt"), "the sysop's notes\r\n");
}

// A configuration that selects nothing is no failure (status 0), but the
// report holds the warning and the check's summary begins with it.
TEST_F(CheckReportTest, NoAreaSelectedIsTheRunsOwnWarning) {
  WriteSmallBoard(board_);
  board_.Write("ZORVI.CFG", "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:x\r\n");
  const std::string said =
      "no area is selected: the area selection flags are characters 6 to 44 of counted item 4 "
      "of 'ZORVI.CFG', 'SCAN:x', and only an upper-case X there selects an area";
  const ProcessResult checked = board_.Run({"--check", "--report", "-", "ZORVI.CFG"});
  EXPECT_EQ(checked.status, 0);
  const json check = json::parse(checked.out);
  EXPECT_EQ(check["warnings"], json::array({said}));
  EXPECT_EQ(check["counts"]["warnings"], 1);
  // The summary follows the files on disk.
  const ProcessResult text = board_.Run({"--check", "ZORVI.CFG"});
  const std::size_t files = text.out.find("\nFiles on disk: ");
  ASSERT_NE(files, std::string::npos) << text.out;
  const std::size_t summary = text.out.find("\n\n", files) + 2;
  EXPECT_EQ(text.out.substr(summary, text.out.find('\n', summary) - summary),
            "warning      no area is selected: the area selection flags are characters 6 to")
      << text.out;
  const ProcessResult ran = board_.Run({"--report", "run.json", "ZORVI.CFG"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(json::parse(board_.Read("run.json"))["warnings"], json::array({said}));
}

// A list big enough that the interrupt meets the run inside it.
std::string BigList() {
  std::string list;
  for (int i = 0; i < 200000; ++i) list += Entry("F" + std::to_string(i) + ".ZIP", 1000 + i);
  return list;
}

TEST_F(CheckReportTest, InterruptedRunStillWritesAWholeReportThatSaysSo) {
  const std::string list = BigList();
  SmallBoard()
      .HostFolder("UTILS", "utils")
      .Area("Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
      .List("UTILS\\DOS", "DOS Tools", list)
      .WriteTo(board_);
  for (int attempt = 0; attempt < 5; ++attempt) {
    ChildProcess child({ZORVI_BINARY, "--report", "run.json", "ZORVI.CFG"}, board_.root(),
                       board_.root() / "out", board_.root() / "err");
    // Interrupt once the backup list is being made or read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(board_.root() / "utils" / "DOS.BAK") &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    child.Signal(SIGTERM);
    const ChildStatus status = child.Wait();
    const json run = json::parse(board_.Read("run.json"));
    EXPECT_EQ(run["exit_status"], status.Combined());
    if (status.Combined() != 130) continue;  // it had finished; try again
    EXPECT_EQ(run["interrupted"], true);
    EXPECT_EQ(run["stop"]["line"], "*Break*");
    const json& dos = run["areas"][0]["lists"][0];
    EXPECT_EQ(dos["outcome"], "untouched");
    EXPECT_EQ(dos["reason"], "the run was interrupted here");
    EXPECT_EQ(board_.Read("utils/DOS"), list);
    return;
  }
  GTEST_SKIP() << "every run finished before the interrupt reached it";
}

}  // namespace
}  // namespace zorvi
