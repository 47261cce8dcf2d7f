// A check against the run, on one list of arbitrary bytes under a site name
// of arbitrary bytes: the check changes no file, and says what the run then
// does (the same lock verdict, outcome, reason, totals, sizes, anomalies and
// names offered twice in the list);
// the report is valid JSON and the check's printout holds no control byte.
//
// The first input bytes choose the board's lock file (none, one a killed run
// left, a directory, one a live run holds, a directory that takes no new
// file), whether the list is taken twice (so that the check reads back what
// it wrote) and as the uploads list, and a small scratch directory with
// little memory: a check that runs out of room there may name that as its
// own failure instead of the run's verdict, and only then.
#include <nlohmann/json.hpp>

#include "driver/board_lock.h"
#include "driver/exit_status.h"
#include "driver/list_regeneration.h"
#include "driver/run.h"
#include "driver/run_record.h"
#include "env/dry_file_system.h"
#include "env/error.h"
#include "fuzz_board.h"
#include "report/check_text.h"
#include "report/report_json.h"
#include "testing/captured_streams.h"
#include "testing/faulty_file_system.h"
#include "testing/fixed_clock.h"

namespace zorvi {
namespace {

enum class LockFile { kNone, kLeftBehind, kDirectory, kHeld, kReadOnlyBoard, kCount };

struct Choices {
  LockFile lock = LockFile::kNone;
  bool twice = false;
  bool uploads_list = false;
  bool small_scratch = false;
  std::uint64_t scratch_bytes = 0;
};

// Every file with its bytes and its modification time.
std::string Snapshot(MemoryFileSystem& fs) {
  std::string all;
  for (const std::string& file : fs.Files()) {
    all += file + "\n" + fs.Contents(file) + "\n" + std::to_string(fs.Info(file).modified.seconds) +
           "\n";
  }
  return all;
}

void MakeBoard(FuzzBoard& board, const Choices& c, const std::string& list) {
  board.fs.AddFile("/board/LIST", list, FileTime{683000000, 0});
  if (c.lock == LockFile::kLeftBehind) board.fs.AddFile("/board/ZORVI.LCK", "");
  if (c.lock == LockFile::kDirectory) board.fs.AddDirectory("/board/ZORVI.LCK");
  if (c.lock == LockFile::kReadOnlyBoard) board.fs.SetReadOnly("/board");
}

// The report of one regeneration, on the host's file system or a check's.
RunReport Regenerate(FileSystem& fs, DryFileSystem* check, const Choices& c,
                     const std::string& site) {
  FixedClock clock;
  CapturedStreams streams;
  Run run{Host{fs, clock, streams, nullptr}, DriveMap{{'C', "/board"}}, "ZORVI.CFG"};
  run.check = check;
  run.site.site_name = site;
  run.area.area_name = "Utilities";
  run.caption_colour = "\x1B[37;40m";
  run.rule_colour = "\x1B[32;40m";
  if (check != nullptr) run.takes_left["C:\\LIST"] = c.twice ? 2 : 1;
  run.report = std::make_unique<RunReport>();
  run.report->check = check != nullptr;
  run.report->site_name = site;
  run.report->areas.emplace_back();
  run.audit = std::make_unique<BoardAudit>(FileDirectories{});
  const std::error_code refused = TakeBoardLocks(run);
  const int status = refused ? LockExitStatus(refused) : kExitNormal;
  try {
    for (int take = 0; status == kExitNormal && take < (c.twice ? 2 : 1); ++take) {
      RegenerateList(run, ListJob{"LIST", "Utilities", "list 1 of the directory index DIR.IDX"},
                     c.uploads_list);
    }
    run.channels.CloseAll();
  } catch (const RunError& error) {
    run.channels.DiscardAll();
    run.stop_text = FatalStopLine(error.number(), error.site());
  } catch (const CheckLimitReached&) {
    run.channels.DiscardAll();
  }
  FinishAudit(run);
  if (check != nullptr && !check->OwnFailure().empty()) {
    run.report->check_failure = check->OwnFailure();
  }
  RecordEnd(run, status);
  return std::move(*run.report);
}

}  // namespace
}  // namespace zorvi

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorvi::FuzzInput input(data, size);
  zorvi::Choices c;
  const std::uint8_t board = input.Byte();
  c.lock = static_cast<zorvi::LockFile>(board % static_cast<int>(zorvi::LockFile::kCount));
  c.twice = (board & 0x10) != 0;
  c.small_scratch = (board & 0x20) != 0;
  c.scratch_bytes = static_cast<std::uint64_t>(input.Byte()) * 16;
  const std::uint8_t choice = input.Byte();
  c.uploads_list = (choice & 1) != 0;
  const std::string site = input.Take(choice >> 1);
  const std::string list = input.Rest();

  zorvi::FuzzBoard checked;
  zorvi::MakeBoard(checked, c, list);
  checked.fs.AddDirectory("/scratch");
  zorvi::FaultyFileSystem scratch(checked.fs);
  if (c.small_scratch) scratch.SetSpaceLimit(c.scratch_bytes);
  zorvi::DryFileSystem::Limits limits;
  if (c.small_scratch) {
    limits.read_back_file_bytes = 64;
    limits.other_file_bytes = 64;
    limits.other_bytes = 256;
    limits.memory_bytes = 512;
  }
  std::unique_ptr<zorvi::FileLock> held;
  if (c.lock == zorvi::LockFile::kHeld)
    checked.fs.Lock("/board/ZORVI.LCK", zorvi::LockMode::kCreate, &held);
  const std::string before = zorvi::Snapshot(checked.fs);
  zorvi::RunReport check;
  {
    zorvi::DryFileSystem dry(scratch, "/scratch", "", limits);
    check = zorvi::Regenerate(dry, &dry, c, site);
  }
  if (zorvi::Snapshot(checked.fs) != before) zorvi::FuzzFinding("a check changed a file");
  held.reset();

  zorvi::FuzzBoard ran;
  zorvi::MakeBoard(ran, c, list);
  if (c.lock == zorvi::LockFile::kHeld)
    ran.fs.Lock("/board/ZORVI.LCK", zorvi::LockMode::kCreate, &held);
  const zorvi::RunReport run = zorvi::Regenerate(ran.fs, nullptr, c, site);
  held.reset();

  const nlohmann::json check_json = nlohmann::json::parse(zorvi::ReportJson(check), nullptr, false);
  const nlohmann::json run_json = nlohmann::json::parse(zorvi::ReportJson(run), nullptr, false);
  if (check_json.is_discarded() || run_json.is_discarded()) {
    zorvi::FuzzFinding("a report is not valid JSON");
  }
  for (unsigned char byte : zorvi::CheckText(check)) {
    if (byte < 0x20 && byte != '\n') zorvi::FuzzFinding("a control byte in the check's printout");
  }
  // A check that ran out of room names that, and only a small one may.
  if (!check.check_failure.empty()) {
    if (!c.small_scratch) zorvi::FuzzFinding("a check with room named a failure of its own");
    return 0;
  }
  if (check_json["exit_status"] != run_json["exit_status"] ||
      check_json["stop"] != run_json["stop"]) {
    zorvi::FuzzFinding("the check and the run end apart");
  }
  if (check_json["areas"][0]["lists"].size() != run_json["areas"][0]["lists"].size()) {
    zorvi::FuzzFinding("the check and the run took other lists");
  }
  for (std::size_t i = 0; i < run_json["areas"][0]["lists"].size(); ++i) {
    const nlohmann::json& ch = check_json["areas"][0]["lists"][i];
    const nlohmann::json& r = run_json["areas"][0]["lists"][i];
    for (const char* field : {"outcome", "reason", "totals", "bytes_before", "bytes_after",
                              "colour_bytes_after", "lines_read", "anomalies"}) {
      if (ch[field] != r[field]) zorvi::FuzzFinding("the check and the run differ");
    }
  }
  if (check_json["duplicates"] != run_json["duplicates"]) {
    zorvi::FuzzFinding("the check and the run find other duplicates");
  }
  return 0;
}
