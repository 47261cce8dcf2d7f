// Random boards of ordinary but awkward layouts (shared indexes, uploads
// lists inside indexes, lists named twice, names that differ only in letter
// case, lists that are other areas' indexes), each run twice on the host's
// own file system and on an in-memory one that hands freed inode numbers out
// again. Every list named by a selected area must end regenerated with all
// its entries, or left as it was with a reason that is true of the files at
// the end; no other file of the board may change.
//
// ZORVI_GENERATED_BOARDS sets how many boards each test tries (a soak run
// takes thousands); ZORVI_GENERATED_SEED the first seed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "driver/report_output.h"
#include "driver/run.h"
#include "driver/run_driver.h"
#include "env/dry_file_system.h"
#include "host/posix_file_system.h"
#include "posix/testing/random_board.h"
#include "testing/board_dir.h"
#include "testing/captured_streams.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"

namespace zorvi {
namespace {

namespace stdfs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;

int EnvNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::set<std::string> EntrySet(const std::string& list) {
  const std::vector<std::string> lines = EntryLinesOf(list);
  return {lines.begin(), lines.end()};
}

bool IsColourList(const std::string& bytes) { return bytes.starts_with("\x1B[0;32;40;1m\xC9"); }

// A text field of the report, empty when it is null or absent.
std::string Text(const nlohmann::json& object, const char* key) {
  const auto field = object.find(key);
  return field != object.end() && field->is_string() ? field->get<std::string>() : "";
}

// The report goes beside the board's files and is no file of the board's.
constexpr std::string_view kReportName = ".report.json";

// A board on one file system: its root, the files below it as they are, and
// a run of zorvi there with its report.
class Board {
 public:
  virtual ~Board() = default;
  virtual FileSystem& fs() = 0;
  virtual const std::string& root() const = 0;
  virtual Snapshot Files() = 0;

  struct Outcome {
    int status = -1;
    std::string err;
    nlohmann::json report;
  };
  // A run, or with check a check, which writes nothing.
  Outcome RunZorvi(bool check = false) {
    FixedClock clock;
    CapturedStreams streams;
    volatile std::sig_atomic_t interrupt = 0;
    DryFileSystem dry(fs());
    FileSystem& run_fs = check ? static_cast<FileSystem&>(dry) : fs();
    zorvi::Run run(Host{run_fs, clock, streams, &interrupt}, DriveMap{{'C', root()}}, "ZORVI.CFG");
    if (check) run.check = &dry;
    run.report = std::make_unique<RunReport>();
    Outcome outcome;
    const std::string report = root() + "/" + std::string(kReportName);
    outcome.status = DeliverReport(run, fs(), report, RunDriver(run));
    outcome.err = streams.ErrText();
    std::unique_ptr<ReadableFile> file;
    std::string text(1 << 20, '\0');
    std::size_t read = 0;
    if (!fs().OpenForReading(report, &file)) file->Read(text.data(), text.size(), &read);
    text.resize(read);
    outcome.report = nlohmann::json::parse(text, nullptr, false);
    return outcome;
  }
};

class MemoryBoard : public Board {
 public:
  explicit MemoryBoard(const RandomBoard& board) {
    fs_.ReuseFreedInodes();
    fs_.AddDirectory(root_);
    for (const std::string& dir : board.directories) fs_.AddDirectory(root_ + "/" + dir);
    for (const auto& [path, bytes] : board.files) fs_.AddFile(root_ + "/" + path, bytes);
    fs_.SetCurrentDirectory(root_);
  }
  FileSystem& fs() override { return fs_; }
  const std::string& root() const override { return root_; }
  Snapshot Files() override {
    Snapshot files;
    for (const std::string& path : fs_.Files()) {
      if (path.starts_with(root_ + "/")) files[path] = fs_.Contents(path);
    }
    return files;
  }

 private:
  MemoryFileSystem fs_;
  std::string root_ = "/board";
};

// The host's own file system (ext4 and the like in the tests' temporary
// directory), with the board's root as the current directory.
class HostBoard : public Board {
 public:
  explicit HostBoard(const RandomBoard& board) {
    root_ = dir_.root().string();
    for (const std::string& dir : board.directories) stdfs::create_directories(dir_.root() / dir);
    for (const auto& [path, bytes] : board.files) dir_.Write(path, bytes);
    previous_ = stdfs::current_path();
    stdfs::current_path(dir_.root());
  }
  ~HostBoard() override { stdfs::current_path(previous_); }
  FileSystem& fs() override { return fs_; }
  const std::string& root() const override { return root_; }
  Snapshot Files() override {
    Snapshot files;
    for (const std::string& path : dir_.Files()) files[root_ + "/" + path] = dir_.Read(path);
    return files;
  }

 private:
  BoardDir dir_;
  std::string root_;
  stdfs::path previous_;
  PosixFileSystem fs_;
};

// Whether a refusal's reason is true of the files at the end; *why says
// what was false.
bool ReasonIsTrue(const nlohmann::json& list, const std::set<std::string>& list_names,
                  const Snapshot& before, const Snapshot& after, std::string* why) {
  const std::string reason = Text(list, "reason");
  const std::string dos = Upper(Text(list, "dos_path"));
  const std::string host = Text(list, "host_path");
  const auto quoted = [&](std::string_view after_text) {
    const std::size_t at = reason.find(after_text);
    if (at == std::string::npos) return std::string();
    const std::size_t start = at + after_text.size();
    return reason.substr(start, reason.find('\'', start) - start);
  };
  for (std::string_view read :
       {"it is the directory index '", "it is the work file '", "it is the area file '"}) {
    if (reason.starts_with(read)) {
      if (Upper(quoted(read)) == dos) return true;
      *why = "the list is not that file";
      return false;
    }
  }
  for (std::string_view what : {"its backup list '", "its colour list '"}) {
    if (reason.starts_with(what) && reason.find("would overwrite the list") != std::string::npos) {
      if (list_names.contains(Upper(quoted(what)))) return true;
      *why = "that name is no list of the run";
      return false;
    }
  }
  if (reason.find("holds some other file") != std::string::npos) {
    const auto colour = after.find(Text(list, "colour_host_path"));
    if (colour != after.end() && !IsColourList(colour->second)) return true;
    *why = "the colour list's name holds a colour list or nothing";
    return false;
  }
  // An index's name has an extension already: its backup has no DOS name.
  if (reason.find("holds two dots") != std::string::npos) {
    if (std::count(dos.begin(), dos.end(), '.') == 1) return true;
    *why = "the list's name has no extension";
    return false;
  }
  if (reason.find("entry line") != std::string::npos) {
    const auto old = before.find(host);
    if (old == before.end() || EntrySet(old->second).empty()) return true;
    *why = "the list has entry lines";
    return false;
  }
  *why = "no such refusal is true of a board without links";
  return false;
}

// Checks one run of a board against the files before and after it.
void ExpectTrueRun(const std::string& what, const Board::Outcome& outcome, const Snapshot& before,
                   const Snapshot& after) {
  ASSERT_TRUE(outcome.status == 0 || outcome.status == 3) << what << outcome.err;
  ASSERT_TRUE(outcome.report.is_object()) << what << outcome.err;
  std::set<std::string> list_names;
  std::set<std::string> written;  // the lists regenerated, their backups and colour lists
  for (const auto& area : outcome.report["areas"]) {
    for (const auto& list : area["lists"]) {
      list_names.insert(Upper(Text(list, "dos_path")));
      if (list["outcome"] == "regenerated") {
        for (const char* key : {"host_path", "backup_host_path", "colour_host_path"}) {
          written.insert(Text(list, key));
        }
      }
    }
  }
  bool untouched = false;
  std::set<std::string> missing_indexes;
  std::set<std::string> named_indexes;
  for (const auto& area : outcome.report["areas"]) {
    // An index that is not there is created empty and named: the area has
    // lost its lists, and the status says so.
    // Two areas may share it: the first finds it missing.
    const std::string index = Text(area, "index_host_path");
    if (!index.empty() && !before.contains(index) && after.contains(index)) {
      missing_indexes.insert(index);
      for (const auto& warning : area["warnings"]) {
        if (warning.get<std::string>().find("(" + index + ") did not exist; created empty") !=
            std::string::npos) {
          named_indexes.insert(index);
        }
      }
    }
    for (const auto& list : area["lists"]) {
      const std::string name = what + Text(list, "dos_path") + " (area " +
                               std::to_string(area.value("number", 0)) + "): ";
      const std::string host = Text(list, "host_path");
      const std::string result = list["outcome"];
      const auto old = before.find(host);
      const auto now = after.find(host);
      if (result == "regenerated") {
        ASSERT_NE(old, before.end()) << name << "regenerated a list that was not there";
        ASSERT_NE(now, after.end()) << name << "the list is gone";
        EXPECT_TRUE(now->second.starts_with("\xC9\xCD\xCD")) << name << now->second;
        EXPECT_EQ(EntrySet(now->second), EntrySet(old->second)) << name << "entries lost";
      } else if (result == "untouched") {
        untouched = true;
        std::string why;
        EXPECT_TRUE(ReasonIsTrue(list, list_names, before, after, &why))
            << name << Text(list, "reason") << ": " << why;
      } else if (result == "missing") {
        EXPECT_EQ(old, before.end()) << name << "a list that is there was skipped as missing";
      } else {
        ADD_FAILURE() << name << result << ": " << Text(list, "reason");
      }
    }
  }
  EXPECT_EQ(named_indexes, missing_indexes) << what << outcome.err;
  EXPECT_EQ(outcome.status, untouched || !missing_indexes.empty() ? 3 : 0) << what << outcome.err;
  // Nothing else of the board changes.
  for (const auto& [path, bytes] : before) {
    if (written.contains(path) || path.ends_with(kReportName)) continue;
    const auto now = after.find(path);
    ASSERT_NE(now, after.end()) << what << path << " is gone";
    EXPECT_EQ(now->second, bytes) << what << path << " changed";
  }
}

// Each list's outcome and reason, in the order of the run.
std::vector<std::string> Outcomes(const nlohmann::json& report) {
  std::vector<std::string> outcomes;
  if (!report.is_object()) return outcomes;
  for (const auto& area : report["areas"]) {
    for (const auto& list : area["lists"]) {
      outcomes.push_back(Text(list, "dos_path") + " " + Text(list, "outcome") + " " +
                         Text(list, "reason"));
    }
  }
  return outcomes;
}

void RunGeneratedBoards(const std::function<std::unique_ptr<Board>(const RandomBoard&)>& make) {
  const int count = EnvNumber("ZORVI_GENERATED_BOARDS", 150);
  const int first = EnvNumber("ZORVI_GENERATED_SEED", 1);
  for (int seed = first; seed < first + count; ++seed) {
    const std::unique_ptr<Board> board = make(MakeRandomBoard(static_cast<std::uint32_t>(seed)));
    for (int run = 1; run <= 2; ++run) {
      const Snapshot before = board->Files();
      const Board::Outcome check = board->RunZorvi(true);
      const Board::Outcome outcome = board->RunZorvi();
      const std::string what =
          "seed " + std::to_string(seed) + ", run " + std::to_string(run) + ": ";
      ExpectTrueRun(what, outcome, before, board->Files());
      // The check said beforehand what the run did.
      EXPECT_EQ(check.report["exit_status"], outcome.status) << what << check.err;
      EXPECT_EQ(Outcomes(check.report), Outcomes(outcome.report)) << what;
      if (::testing::Test::HasFailure()) return;  // one board's story is enough
    }
  }
}

TEST(GeneratedBoardTest, EveryListEndsRegeneratedOrTrulyRefusedInMemory) {
  RunGeneratedBoards([](const RandomBoard& board) { return std::make_unique<MemoryBoard>(board); });
}

TEST(GeneratedBoardTest, EveryListEndsRegeneratedOrTrulyRefusedOnTheHost) {
  RunGeneratedBoards([](const RandomBoard& board) { return std::make_unique<HostBoard>(board); });
}

}  // namespace
}  // namespace zorvi
